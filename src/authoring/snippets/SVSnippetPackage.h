#pragma once

#include "platform/coding/PlistDictionary.h"
#include "platform/mediabrowser/MediaBrowserTypes.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class SVSettings;

// Reads what the snippet browser shows of a snippet package without opening it as a document: its
// "Slideshow.plist" (one read, under a size cap, never through a link) and the facts counted from it.
// Any thread: it only reads files and builds objects of its own.
class SVSnippetPackage {
public:
    static const QString propertyListName; // "Slideshow.plist"
    // No snippet's property list comes near this; a larger one is refused before it is read.
    static constexpr qint64 largestPropertyList = qint64(64) << 20;

    // The property list's top dictionary; none when it is missing, a link, too large, malformed or not a
    // dictionary.
    static std::optional<platform::PlistDictionary> propertyList(const QUrl &packageURL);
    // The same from bytes already read.
    static std::optional<platform::PlistDictionary> propertyList(const QByteArray &bytes);
    // The settings of the package's property list, attached to no document; null when unreadable.
    static std::shared_ptr<SVSettings> settings(const QUrl &packageURL);
    static std::shared_ptr<SVSettings> settings(const platform::PlistDictionary &document);

    // The snippet's facts ("slideCount", "visualItemCount" and the others, the stage size, "universal",
    // "creatorURL") added to `metadata`. Throws ObjectError (metadataFailed) when the property list holds
    // no list of slide dictionaries.
    static void addSnippetMetadata(platform::mediabrowser::Metadata &metadata,
                                   const platform::PlistDictionary &document, const SVSettings &settings);
    // The facts of a whole property list as bytes: what the browser would show for a package holding it.
    // Throws ObjectError (metadataFailed).
    static platform::mediabrowser::Metadata snippetMetadata(const QByteArray &propertyListBytes);

    // "QuickLook/Thumbnail.jpg" of the package when it is a real file inside it (no link on the way); none
    // otherwise.
    static std::optional<QString> thumbnailPath(const QUrl &packageURL);
    // Whether the path is a real file or folder, reached through no link below `package`.
    static bool isInsidePackage(const QString &package, const QString &relativePath);
};
