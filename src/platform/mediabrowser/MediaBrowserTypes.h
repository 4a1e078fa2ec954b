#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

namespace platform::mediabrowser {

// The kinds of media a container shows; a container names the ones it lists.
namespace MediaType {
inline const QString image = QStringLiteral("image");
inline const QString video = QStringLiteral("video");
inline const QString audio = QStringLiteral("audio");
inline const QString snippet = QStringLiteral("com.halvorn.slidovia");
} // namespace MediaType

// The orders a container may offer; `never` keeps the order the filter's own comparator gives.
namespace SortType {
inline const QString never = QStringLiteral("never");
inline const QString alphabetical = QStringLiteral("alphabetical");
inline const QString rating = QStringLiteral("rating");
inline const QString duration = QStringLiteral("duration");
} // namespace SortType

enum class SortDirection { ascending, descending };

// Posted on the default centre: the info view is asked for (object: the browser view), and the browser's
// selection changed (user info "objects": the identifiers of the selected objects).
inline const QString getInfoNotification = QStringLiteral("HVMediaBrowser.getInfo");
inline const QString didSelectObjectsNotification = QStringLiteral("HVMediaBrowser.didSelectObjects");

// An object's facts by key (the keys of platform/foundation/MetadataKeys.h and the loaders' own): integers
// as qint64, reals as double, flags as bool, texts, lists of texts.
using Metadata = QVariantMap;

// One row of an object's info view.
struct ObjectMetadataEntry {
    QString identifier;
    QString label;
    QString value;
    // Runs when the row's value is clicked; empty for a row without action.
    std::function<void()> action;
};

// What goes wrong while sources and containers load their contents.
class ContainerError : public std::runtime_error {
public:
    enum class Code {
        unsupportedFilter, // the filter is not of the kind the source or container works with
        listingFailed,     // the folder could not be listed
        cancelled,         // the load was left before it ended
    };
    ContainerError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}
    Code code() const { return m_code; }

private:
    Code m_code;
};

// What goes wrong while one object is made or its thumbnail and metadata load.
class ObjectError : public std::runtime_error {
public:
    enum class Code {
        fileMissing,     // the file is gone
        thumbnailFailed, // no picture could be made of the file
        metadataFailed,  // the file's facts could not be read
    };
    ObjectError(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}
    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace platform::mediabrowser
