#pragma once

#include "MediaBrowserTypes.h"

#include <QCollator>
#include <QImage>
#include <QString>
#include <QUrl>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::mediabrowser {

// One item of a container, shown in a cell: a picture, a movie, a sound or a snippet. Its state (enabled,
// metadata, thumbnail) is read and written on the main thread; loadThumbnail() and loadMetadata() run on
// the library's worker threads and only read the file.
class Object : public std::enable_shared_from_this<Object> {
public:
    // Which objects of a container are shown, and in which order.
    class Filter {
    public:
        using Comparator = std::function<bool(const Object &, const Object &)>;

        virtual ~Filter() = default;

        QString searchString;
        qint64 rating = 0;
        QString sortType = SortType::alphabetical;
        SortDirection sortDirection = SortDirection::ascending;

        // How two objects compare under the sort type: true when the first goes before the second. None
        // leaves the order to sort(): by name for `alphabetical`, by length for `duration`.
        virtual std::optional<Comparator> objectComparator() const;
        // Orders the list in place, stably; the base drops nothing.
        virtual void sort(std::vector<std::shared_ptr<Object>> &objects) const;
        // Higher rating first.
        static bool compareRating(const Object &first, const Object &second);
    };

    Object(QString identifier, QString name);
    virtual ~Object() = default;

    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    const QString &identifier() const { return m_identifier; }
    const QString &name() const { return m_name; }

    // Atomic: an object made on a worker is told its state while its stage-size subscription may already run.
    bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }

    const std::optional<Metadata> &metadata() const { return m_metadata; }
    void setMetadata(std::optional<Metadata> metadata) { m_metadata = std::move(metadata); }
    const std::optional<QImage> &thumbnail() const { return m_thumbnail; }
    void setThumbnail(std::optional<QImage> thumbnail) { m_thumbnail = std::move(thumbnail); }
    // The "rating" entry of the metadata; 0 without one.
    qint64 rating() const;
    // How often the front document uses the file (StatisticsController).
    qint64 useCount() const;

    // The tooltip of the object's cell.
    virtual std::optional<QString> comment() const { return std::nullopt; }
    // The rows of the info view.
    virtual std::vector<ObjectMetadataEntry> localizedMetadata() const { return {}; }
    virtual std::optional<QString> localFileUTI() const { return std::nullopt; }
    virtual std::optional<QUrl> localFileURL() const { return std::nullopt; }
    // What the preview window shows, under which title.
    virtual std::optional<QUrl> previewItemURL() const { return localFileURL(); }
    virtual QString previewItemTitle() const { return m_name; }

    // Worker threads. Throw ObjectError.
    virtual QImage loadThumbnail() const;
    virtual Metadata loadMetadata() const;

    // Load on the library's worker threads unless loaded already, and land on the main thread, where `done`
    // runs. A failed load leaves nothing and keeps its error.
    void loadMetadataAsync(std::function<void()> done = {});
    void loadThumbnailAsync(std::function<void()> done = {});
    std::exception_ptr metadataError() const { return m_metadataError; }
    std::exception_ptr thumbnailError() const { return m_thumbnailError; }

private:
    QString m_identifier;
    QString m_name;
    std::atomic_bool m_enabled = true;
    std::optional<Metadata> m_metadata;
    std::optional<QImage> m_thumbnail;
    std::exception_ptr m_metadataError;
    std::exception_ptr m_thumbnailError;
};

// How the browser orders names, as the desktop does: case aside, numbers by value ("2" before "10"), by the
// user's language. The C locale's collation knows no numbers, so it orders as American English does.
QCollator nameCollator();

// An object for one local file, named by its path.
class FolderObject : public Object {
public:
    // No name: the file's name.
    FolderObject(const QUrl &url, const std::optional<QString> &name = std::nullopt);

    const QUrl &url() const { return m_url; }
    QString path() const { return m_url.toLocalFile(); }
    std::optional<QUrl> localFileURL() const override { return m_url; }

    // The file's size under the file-size key (a package's: the sum of its files, links inside not followed).
    // Throws ObjectError (fileMissing) when the file is gone.
    Metadata loadMetadata() const override;

    // The size of a file, or of every file inside a folder without following links; none when nothing is there.
    static std::optional<qint64> fileSize(const QString &path);

private:
    QUrl m_url;
};

// The filter of folder containers; the kinds of media differ only in which files they take.
class FolderFilter : public Object::Filter {};

} // namespace platform::mediabrowser
