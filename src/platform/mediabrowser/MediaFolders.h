#pragma once

#include "Container.h"
#include "Source.h"
#include "ThumbnailCache.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace platform::mediabrowser {

// The kinds of media a local folder is browsed for: which files it lists and what picture its cells show.
enum class MediaKind { image, video, audio };

// The kind of a file by its name (the MIME database's guess from the extension, no contents read); none
// for a file of no listed kind.
std::optional<MediaKind> mediaKindOf(const QString &path);
QString mediaTypeOf(MediaKind kind);

// One picture, movie or sound of a folder. Its thumbnail comes from the desktop's thumbnail cache, or is
// decoded (a picture under the image reader's limits, a movie's first frame) and stored there.
class MediaFileObject : public FolderObject {
public:
    MediaFileObject(const QUrl &url, MediaKind kind, QSize thumbnailSize = QSize(150, 150));

    MediaKind kind() const { return m_kind; }
    std::optional<QString> comment() const override { return path(); }

    // Throws ObjectError (thumbnailFailed) for a sound or a file that yields no picture.
    QImage loadThumbnail() const override;

    // The cache that thumbnails are kept in; the user's unless set (tests set a folder of their own).
    static ThumbnailCache &cache();
    static void setCache(std::optional<QString> root);

private:
    MediaKind m_kind;
    QSize m_thumbnailSize;
};

// A folder browsed for one kind of media: its files of that kind, one level, hidden files and links out
// left out (FolderListing).
class MediaFolderContainer : public FolderContainer {
public:
    MediaFolderContainer(MediaKind kind, const QUrl &url, const std::optional<QString> &name,
                         std::shared_ptr<FolderFilter> filter, RemoveHandler removeHandler = {});

    MediaKind kind() const { return m_kind; }
    std::optional<QUrl> filter(const QUrl &url, const FolderFilter &filter) const override;
    std::shared_ptr<Object> createObject(const QUrl &url, const FolderFilter &filter) const override;
    QStringList mediaTypes() const override { return {mediaTypeOf(m_kind)}; }
    QStringList allowedSortTypes() const override;

private:
    MediaKind m_kind;
};

class ImageFolderContainer : public MediaFolderContainer {
public:
    ImageFolderContainer(const QUrl &url, const std::optional<QString> &name, std::shared_ptr<FolderFilter> filter,
                         RemoveHandler removeHandler = {})
        : MediaFolderContainer(MediaKind::image, url, name, std::move(filter), std::move(removeHandler))
    {
    }
};

class VideoFolderContainer : public MediaFolderContainer {
public:
    VideoFolderContainer(const QUrl &url, const std::optional<QString> &name, std::shared_ptr<FolderFilter> filter,
                         RemoveHandler removeHandler = {})
        : MediaFolderContainer(MediaKind::video, url, name, std::move(filter), std::move(removeHandler))
    {
    }
};

class AudioFolderContainer : public MediaFolderContainer {
public:
    AudioFolderContainer(const QUrl &url, const std::optional<QString> &name, std::shared_ptr<FolderFilter> filter,
                         RemoveHandler removeHandler = {})
        : MediaFolderContainer(MediaKind::audio, url, name, std::move(filter), std::move(removeHandler))
    {
    }
};

// A source of folders of one kind of media. Its containers are the folders named in the library's saved
// state under `stateKey` (a list of paths), each that is still a plain folder, in the stored order: a folder
// that vanished is left out of the list and stays in the state, so it shows again when it is back.
class MediaFolderSource : public FolderSource {
public:
    MediaFolderSource(MediaKind kind, std::shared_ptr<FolderFilter> filter = nullptr);

    MediaKind kind() const { return m_kind; }
    static const QString stateKey;
    // The container of one folder; any thread.
    std::function<std::shared_ptr<Container>(const QUrl &folder, const std::shared_ptr<FolderFilter> &filter)>
        makeContainer;
    // The paths stored in a state.
    static QStringList folders(const std::optional<QVariantMap> &state);

private:
    MediaKind m_kind;
};

class ImageFolderSource : public MediaFolderSource {
public:
    explicit ImageFolderSource(std::shared_ptr<FolderFilter> filter = nullptr)
        : MediaFolderSource(MediaKind::image, std::move(filter))
    {
    }
};

class VideoFolderSource : public MediaFolderSource {
public:
    explicit VideoFolderSource(std::shared_ptr<FolderFilter> filter = nullptr)
        : MediaFolderSource(MediaKind::video, std::move(filter))
    {
    }
};

class AudioFolderSource : public MediaFolderSource {
public:
    explicit AudioFolderSource(std::shared_ptr<FolderFilter> filter = nullptr)
        : MediaFolderSource(MediaKind::audio, std::move(filter))
    {
    }
};

// A source of one fixed folder of the desktop (the user's Pictures, Videos or Music folder), listed while
// it exists; the folder is asked for at every load.
class StandardFolderSource : public FolderSource {
public:
    StandardFolderSource(MediaKind kind, std::function<std::optional<QString>()> folder,
                         std::shared_ptr<FolderFilter> filter = nullptr);
};

} // namespace platform::mediabrowser
