/*
 * Tells a file's kind of media by its name, and builds on that the objects, containers and sources
 * that show local folders of one kind. A load starts in a source's load handler, which turns
 * folder paths into containers; a container keeps the files whose kind matches its own and makes
 * an object for each; an object fetches its picture through the shared thumbnail cache. Two pieces
 * of state are shared between threads, the table of kinds by extension and the current cache, and
 * each has its own mutex.
 */
#include "MediaFolders.h"

#include "platform/media/FrameGrabber.h"
#include "platform/media/ImageFactsReader.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <mutex>

namespace platform::mediabrowser {

namespace {

// Goes by the part before the slash: "image/png" gives image, while "application/pdf" gives none.
std::optional<MediaKind> kindOfMimeType(const QString &name)
{
    if (name.startsWith(QLatin1String("image/")))
        return MediaKind::image;
    if (name.startsWith(QLatin1String("video/")))
        return MediaKind::video;
    if (name.startsWith(QLatin1String("audio/")))
        return MediaKind::audio;
    return std::nullopt;
}

} // namespace

std::optional<MediaKind> mediaKindOf(const QString &path)
{
    // The database's guess goes by the name's extension alone; a folder of thousands of photos asks it once
    // per extension. Names with no extension or with several dots (whose compound extensions the database
    // may know) are asked each time.
    static std::mutex mutex;
    // Holds the misses too: an extension of no listed kind is stored as an empty optional, so it
    // is looked up in the database once as well.
    static QHash<QString, std::optional<MediaKind>> byExtension;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must lie inside the file name, neither first nor last, and be its only one. For
    // "/p/IMG.JPG" the slash is at 2 and the dot at 6 of 10 characters, so the extension is "jpg";
    // ".profile", "name." and "a.tar.gz" all fail.
    const bool hasExtension =
        dot > slash + 1 && dot < path.size() - 1 && QStringView(path).mid(slash + 1).count(QLatin1Char('.')) == 1;
    const QString extension = hasExtension ? path.mid(dot + 1).toLower() : QString();
    if (hasExtension) {
        // The lock covers the table alone and is released before the database is asked. Two
        // threads may then both look up a new extension, which does no harm, since both insert the
        // same kind.
        const std::lock_guard lock(mutex);
        if (const auto found = byExtension.constFind(extension); found != byExtension.cend())
            return *found;
    }
    static const QMimeDatabase database;
    const std::optional<MediaKind> kind =
        kindOfMimeType(database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
    if (hasExtension) {
        const std::lock_guard lock(mutex);
        byExtension.insert(extension, kind);
    }
    return kind;
}

QString mediaTypeOf(MediaKind kind)
{
    switch (kind) {
    case MediaKind::image:
        return MediaType::image;
    case MediaKind::video:
        return MediaType::video;
    case MediaKind::audio:
        return MediaType::audio;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

namespace {

// The mutex guards the pointer, not the work done with the cache: callers copy the pointer under
// the lock and use the cache after releasing it.
struct CacheHolder {
    std::mutex mutex;
    std::shared_ptr<ThumbnailCache> cache = std::make_shared<ThumbnailCache>();
};

CacheHolder &cacheHolder()
{
    static CacheHolder holder;
    return holder;
}

// Returns a share in the cache, so a caller that keeps it can go on using that cache after
// setCache() has put another in its place.
std::shared_ptr<ThumbnailCache> currentCache()
{
    CacheHolder &holder = cacheHolder();
    const std::lock_guard lock(holder.mutex);
    return holder.cache;
}

} // namespace

MediaFileObject::MediaFileObject(const QUrl &url, MediaKind kind, QSize thumbnailSize)
    : FolderObject(url), m_kind(kind), m_thumbnailSize(thumbnailSize)
{
}

ThumbnailCache &MediaFileObject::cache()
{
    return *currentCache();
}

// Loads that already took the earlier cache finish with it; those that start afterwards get the
// new one.
void MediaFileObject::setCache(std::optional<QString> root)
{
    CacheHolder &holder = cacheHolder();
    const std::lock_guard lock(holder.mutex);
    holder.cache = std::make_shared<ThumbnailCache>(std::move(root));
}

QImage MediaFileObject::loadThumbnail() const
{
    const QString file = path();
    // A sound is turned away before the cache is asked, and so is a path that is gone or is a
    // folder.
    if (m_kind == MediaKind::audio || !QFileInfo(file).isFile())
        throw ObjectError(ObjectError::Code::thumbnailFailed, QStringLiteral("No picture for %1").arg(file));
    const MediaKind kind = m_kind;
    // Kept in a local for the whole call, so that a setCache() on another thread cannot destroy
    // the cache during the load.
    const std::shared_ptr<ThumbnailCache> thumbnails = currentCache();
    // The longer side picks the cache size, so the default 150 by 150 asks for the size that fits
    // 150. The lambda makes the picture at the pixel limit the cache passes to it.
    const std::optional<QImage> picture = thumbnails->thumbnail(
        file, ThumbnailCache::sizeFor(std::max(m_thumbnailSize.width(), m_thumbnailSize.height())),
        [&](int maxPixels) -> std::optional<QImage> {
            if (kind == MediaKind::image)
                return media::ImageFactsReader::thumbnail(file, maxPixels);
            return media::FrameGrabber::frameAt(file, 0.0, maxPixels).image;
        });
    if (!picture)
        throw ObjectError(ObjectError::Code::thumbnailFailed, QStringLiteral("No picture for %1").arg(file));
    return *picture;
}

MediaFolderContainer::MediaFolderContainer(MediaKind kind, const QUrl &url, const std::optional<QString> &name,
                                           std::shared_ptr<FolderFilter> filter, RemoveHandler removeHandler)
    : FolderContainer(url, name, std::move(filter), std::move(removeHandler)), m_kind(kind)
{
}

std::optional<QUrl> MediaFolderContainer::filter(const QUrl &url, const FolderFilter &filter) const
{
    // A file of no known kind is dropped here too, because an empty optional never equals a kind.
    // The base filter sees only files of the right kind.
    if (mediaKindOf(url.toLocalFile()) != m_kind)
        return std::nullopt;
    return FolderContainer::filter(url, filter);
}

std::shared_ptr<Object> MediaFolderContainer::createObject(const QUrl &url, const FolderFilter &) const
{
    return std::make_shared<MediaFileObject>(url, m_kind);
}

QStringList MediaFolderContainer::allowedSortTypes() const
{
    // Pictures have no running time, so sorting by duration is offered for movies and sounds
    // alone.
    if (m_kind == MediaKind::image)
        return {SortType::alphabetical};
    return {SortType::alphabetical, SortType::duration};
}

namespace {

std::shared_ptr<FolderFilter> asFolderFilter(const std::shared_ptr<Object::Filter> &filter)
{
    // The cast also gives null for a null filter, so a load without a filter throws just as one
    // with a filter of another kind does.
    auto folderFilter = std::dynamic_pointer_cast<FolderFilter>(filter);
    if (!folderFilter)
        throw ContainerError(ContainerError::Code::unsupportedFilter, QStringLiteral("Not a folder filter"));
    return folderFilter;
}

std::shared_ptr<Container> plainContainer(MediaKind kind, const QUrl &folder,
                                          const std::shared_ptr<FolderFilter> &filter)
{
    return std::make_shared<MediaFolderContainer>(kind, folder, std::nullopt, filter);
}

} // namespace

const QString MediaFolderSource::stateKey = QStringLiteral("folders");

QStringList MediaFolderSource::folders(const std::optional<QVariantMap> &state)
{
    if (!state)
        return {};
    return state->value(stateKey).toStringList();
}

MediaFolderSource::MediaFolderSource(MediaKind kind, std::shared_ptr<FolderFilter> filter)
    : FolderSource(std::move(filter)), m_kind(kind)
{
    // The handler reads makeContainer at each load, not here, so it can be set after the source is
    // constructed.
    loader.loadHandler = [this](const std::optional<QVariantMap> &state,
                                const std::shared_ptr<Object::Filter> &filter) {
        // The source is held by the load that calls this (Source::load), so `this` lives.
        const std::shared_ptr<FolderFilter> folderFilter = asFolderFilter(filter);
        std::vector<std::shared_ptr<Container>> containers;
        for (const QString &path : folders(state)) {
            // Checked at each load, and only the result is affected: the state is passed as const
            // and keeps the path.
            if (!FolderListing::isPlainFolder(path))
                continue;
            const QUrl url = QUrl::fromLocalFile(path);
            // A makeContainer that returns null leaves its folder out of the list.
            if (auto container =
                    makeContainer ? makeContainer(url, folderFilter) : plainContainer(m_kind, url, folderFilter))
                containers.push_back(std::move(container));
        }
        return containers;
    };
}

StandardFolderSource::StandardFolderSource(MediaKind kind, std::function<std::optional<QString>()> folder,
                                           std::shared_ptr<FolderFilter> filter)
    : FolderSource(std::move(filter))
{
    // Takes copies of the kind and the folder function instead of `this`, so the handler does not
    // depend on the source's lifetime. The saved state is ignored.
    loader.loadHandler = [kind, folder = std::move(folder)](const std::optional<QVariantMap> &,
                                                            const std::shared_ptr<Object::Filter> &filter) {
        const std::shared_ptr<FolderFilter> folderFilter = asFolderFilter(filter);
        std::vector<std::shared_ptr<Container>> containers;
        // An empty function counts as no folder, and the load then succeeds with an empty list.
        const std::optional<QString> path = folder ? folder() : std::nullopt;
        if (path && QFileInfo(*path).isDir())
            containers.push_back(plainContainer(kind, QUrl::fromLocalFile(*path), folderFilter));
        return containers;
    };
}

} // namespace platform::mediabrowser
