// A PNG of the desktop's thumbnail cache as the media browser reads it: the picture under the cache's size
// limit, its "Thumb::URI" and "Thumb::MTime" tags compared with the file it stands for, as a thumbnail of
// either size and as a noted failure, then the lookup that takes a current one rather than making one.
//
// The file the thumbnails stand for has a fixed path and modification time, so that seeds can carry tags
// that match it (tests/fuzz/SeedWriter.cpp writes them); the cache lies in the process's own temporary
// folder.
#include "FuzzSupport.h"

#include "platform/mediabrowser/ThumbnailCache.h"

namespace {

using platform::mediabrowser::ThumbnailCache;

// The file the thumbnails stand for.
QString mediaFile()
{
    return fuzzsupport::fixedFile(QStringLiteral("picture.jpg"), "not decoded", 1700000000);
}

} // namespace

// No single allocation may pass 256 MB: the cache's pictures are of 1024 pixels at most and its files of
// 8 MB, so anything more is what a file's claims cost.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::boundEachAllocation(argc, argv, 256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const ThumbnailCache cache(fuzzsupport::temporaryFolder() + QStringLiteral("/thumbnails"));
    const QString file = mediaFile();
    for (const ThumbnailCache::Size size : {ThumbnailCache::Size::normal, ThumbnailCache::Size::large})
        fuzzsupport::placeFile(cache.pathFor(file, size), bytes);
    fuzzsupport::placeFile(cache.failurePathFor(file), bytes);

    for (const ThumbnailCache::Size size : {ThumbnailCache::Size::normal, ThumbnailCache::Size::large}) {
        const std::optional<QImage> picture = cache.lookup(file, size);
        // A picture handed out is one the reader decoded within the cache's limit.
        if (picture && (picture->isNull() || picture->width() > 1024 || picture->height() > 1024))
            __builtin_trap();
    }
    const std::optional<QImage> normal = cache.lookup(file, ThumbnailCache::Size::normal);
    const bool failed = cache.hasFailed(file);
    // The lookup that makes a picture when the cache has none takes the cached one or the noted failure
    // without making anything. A run goes no further: storing a picture syncs the disk, and fuzzing would
    // go at a few runs a second.
    if (normal || failed) {
        bool made = false;
        const std::optional<QImage> thumbnail =
            cache.thumbnail(file, ThumbnailCache::Size::normal, [&made](int) -> std::optional<QImage> {
                made = true;
                return std::nullopt;
            });
        if (made || thumbnail.has_value() != normal.has_value())
            __builtin_trap();
    }
    return 0;
}
