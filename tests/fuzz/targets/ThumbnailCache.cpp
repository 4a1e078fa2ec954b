// A PNG of the desktop's thumbnail cache as the media browser reads it: the picture under the cache's size
// limit, its "Thumb::URI" and "Thumb::MTime" tags compared with the file it stands for, as a thumbnail of
// either size and as a noted failure, then the lookup that takes a current one rather than making one.
//
// The file the thumbnails stand for has a fixed path and modification time, so that seeds can carry tags
// that match it (tests/fuzz/SeedWriter.cpp writes them); the cache lies in the process's own temporary
// folder.
#include "FuzzSupport.h"

#include "platform/mediabrowser/ThumbnailCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

using platform::mediabrowser::ThumbnailCache;

// The file the thumbnails stand for.
QString mediaFile()
{
    return fuzzsupport::fixedFile(QStringLiteral("picture.jpg"), "not decoded", 1700000000);
}

void place(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// No single allocation may pass 256 MB (libFuzzer's own bound is the whole memory limit): the cache's
// pictures are of 1024 pixels at most and its files of 8 MB, so anything more is what a file's claims
// cost. Put first, so that a limit given by hand still wins.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> arguments;
    static char limit[] = "-malloc_limit_mb=256";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), limit);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const ThumbnailCache cache(fuzzsupport::temporaryFolder() + QStringLiteral("/thumbnails"));
    const QString file = mediaFile();
    for (const ThumbnailCache::Size size : {ThumbnailCache::Size::normal, ThumbnailCache::Size::large})
        place(cache.pathFor(file, size), bytes);
    place(cache.failurePathFor(file), bytes);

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
