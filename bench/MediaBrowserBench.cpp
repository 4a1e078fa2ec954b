// The media browser's costs, each against a baseline of the same run:
// - a folder of 2,000 photos listed as the grid's first screen of placeholders (the folder container's load,
//   its objects made and ordered by name) against a plain QDir listing with sizes of the same folder;
// - 200 thumbnails from a warm desktop thumbnail cache against the cold run that decodes and stores them;
// - the metadata of 300 snippet packages (property list, settings and counts, one read each) against reading
//   their "Slideshow.plist" with libplist alone.
#include "BenchPhoto.h"
#include "RatioReporter.h"

#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"
#include "snippets/SVSnippetObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/mediabrowser/MediaFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <plist/plist.h>

namespace {

// The quick run leaves this count as it is; only the two photo counts below depend on it.
constexpr int snippetCount = 300;
// CTest's quick run (which sets SLIDOVIA_BENCH_SLIDES) only proves that the benchmark works: a tenth of the files.
const bool quickRun = qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES");
// Set during static initialisation, after quickRun above it, so the variable must be in the
// environment before the process starts.
const int listedPhotoCount = quickRun ? 200 : 2000;
const int thumbnailCount = quickRun ? 20 : 200;

using namespace platform::mediabrowser;

// 2,000 small photos in one folder: the listing reads names and sizes, never pictures.
struct ListedPhotos {
    QTemporaryDir folder;

    // Encodes one photo and copies its file for the rest, which keeps the setup cheap. The loop
    // starts at 1 because photo 0 is the source.
    ListedPhotos()
    {
        const QString first = folder.filePath(QStringLiteral("Photo 0.jpg"));
        benchphoto::writePhoto(first, QSize(64, 48));
        for (int index = 1; index < listedPhotoCount; ++index)
            QFile::copy(first, folder.filePath(QStringLiteral("Photo %1.jpg").arg(index)));
    }
};

// Made once and then shared by the listing and its baseline, so both read the same folder.
const ListedPhotos &listedPhotos()
{
    static const ListedPhotos made;
    return made;
}

// The baseline for the folder container. Adding up the sizes forces each entry's file information
// to be read, and DoNotOptimize keeps the compiler from dropping the sum.
void BM_QDirListingWithSizes(benchmark::State &state)
{
    for (auto _ : state) {
        qint64 total = 0;
        const QFileInfoList entries =
            QDir(listedPhotos().folder.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries)
            total += entry.size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_QDirListingWithSizes)->Unit(benchmark::kMillisecond);

// The first screen of the grid: every object of the folder made and ordered, landed on the main thread.
void BM_FolderContainerFirstScreen(benchmark::State &state)
{
    // A new container for each iteration, so no objects are carried over from the one before.
    for (auto _ : state) {
        auto container = std::make_shared<ImageFolderContainer>(QUrl::fromLocalFile(listedPhotos().folder.path()),
                                                                std::nullopt, std::make_shared<FolderFilter>());
        container->load();
        // The result lands through the event loop, so events must be processed here or the state
        // would stay at loading. The wait flag lets the thread sleep while nothing is pending.
        while (container->loadState() == Container::LoadState::loading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The wait ends on any state other than loading, a failed one too. The count catches a
        // load that ended without all the photos, which would otherwise pass as a fast one.
        if (container->objects().size() != size_t(listedPhotoCount))
            state.SkipWithError("the folder did not list its photos");
    }
}
BENCHMARK(BM_FolderContainerFirstScreen)->Unit(benchmark::kMillisecond);

// 200 photos of 1600 x 1200, and a thumbnail cache of the benchmark's own.
struct ThumbnailPhotos {
    QTemporaryDir folder;
    QTemporaryDir cache;
    std::vector<std::shared_ptr<MediaFileObject>> objects;

    // Objects are made for all photos, the first included, while copying skips index 0 because
    // that file is already there as the source.
    ThumbnailPhotos()
    {
        const QString first = folder.filePath(QStringLiteral("Photo 0.jpg"));
        benchphoto::writePhoto(first, QSize(1600, 1200));
        for (int index = 0; index < thumbnailCount; ++index) {
            const QString path = folder.filePath(QStringLiteral("Photo %1.jpg").arg(index));
            if (index > 0)
                QFile::copy(first, path);
            objects.push_back(std::make_shared<MediaFileObject>(QUrl::fromLocalFile(path), MediaKind::image));
        }
        // The setting belongs to the class, not to one object. It must come before any thumbnail
        // is loaded, so that the benchmark fills its own temporary folder, the one clearCache
        // deletes.
        MediaFileObject::setCache(cache.path());
    }

    // Removes the cache folder itself along with its contents. It is const because only the disk
    // changes, not the members, and the accessor hands out a const object.
    void clearCache() const { QDir(cache.path()).removeRecursively(); }
    void loadAll() const
    {
        for (const auto &object : objects)
            benchmark::DoNotOptimize(object->loadThumbnail());
    }
};

const ThumbnailPhotos &thumbnailPhotos()
{
    static const ThumbnailPhotos made;
    return made;
}

// Each iteration must start with an empty cache, or from the second one on it would measure the
// warm case. The deletion happens while timing is paused.
void BM_ThumbnailsCold(benchmark::State &state)
{
    const ThumbnailPhotos &photos = thumbnailPhotos();
    for (auto _ : state) {
        state.PauseTiming();
        photos.clearCache();
        state.ResumeTiming();
        photos.loadAll();
    }
}
BENCHMARK(BM_ThumbnailsCold)->Unit(benchmark::kMillisecond);

// Clears and fills the cache itself before the loop, so the result does not depend on whether the
// cold benchmark ran earlier.
void BM_ThumbnailsWarm(benchmark::State &state)
{
    const ThumbnailPhotos &photos = thumbnailPhotos();
    photos.clearCache();
    photos.loadAll();
    for (auto _ : state)
        photos.loadAll();
}
BENCHMARK(BM_ThumbnailsWarm)->Unit(benchmark::kMillisecond);

// A snippet as the program saves one: settings on the structured road with the snippet info, and a few slides
// of several layers.
QByteArray snippetPropertyList(int index)
{
    // Indexes 0, 3, 6 and so on give 1080 x 1080, the others 1920 x 1080, so the packages do not
    // all share one size.
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(index % 3 == 0 ? 1080 : 1920);
    settings->setHeight(1080);
    auto info = std::make_shared<SVSnippetInfo>();
    info->setIdentifier(QStringLiteral("com.example.snippet.%1").arg(index));
    info->setDisplayNames({{QStringLiteral("en"), QStringLiteral("Snippet %1").arg(index)}});
    settings->setSnippetInfo(info);
    platform::PlistArray slides;
    for (int slide = 0; slide < 6; ++slide) {
        platform::PlistArray layers;
        for (int layer = 0; layer < 5; ++layer) {
            // Each layer holds 24 numbered values and three named ones. With 6 slides of 5 layers
            // that makes 30 layers, of which layer 1 of each slide is discardable and layer 2 a
            // placeholder: 6 of each in a snippet.
            platform::PlistDictionary values;
            for (int key = 0; key < 24; ++key)
                values.insert(QStringLiteral("key%1").arg(key), qint64(key * layer));
            values.insert(QStringLiteral("discardable"), layer == 1);
            values.insert(QStringLiteral("placeholder"), layer == 2);
            values.insert(QStringLiteral("name"), QStringLiteral("Layer %1 of slide %2").arg(layer).arg(slide));
            layers.push_back(platform::PlistValue(values));
        }
        platform::PlistDictionary sound{{QStringLiteral("duration"), 4.5}, {QStringLiteral("lifetime"), qint64(1)}};
        slides.push_back(platform::PlistValue(platform::PlistDictionary{
            {QStringLiteral("visualItems"), layers},
            {QStringLiteral("audioItems"), platform::PlistArray{platform::PlistValue(sound)}}}));
    }
    // Only the settings pass through the structured encoder; the slides are plain dictionaries put
    // together by hand.
    return platform::PropertyList::writeXML(platform::PlistValue(
        platform::PlistDictionary{{QStringLiteral("settings"), platform::StructuredEncoder::encodeToValue(*settings)},
                                  {QStringLiteral("slides"), slides}}));
}

// Packages are directories, each with a property list and an empty QuickLook folder. The paths
// stay valid as long as the temporary folder held beside them.
struct Snippets {
    QTemporaryDir folder;
    std::vector<QString> packages;

    Snippets()
    {
        for (int index = 0; index < snippetCount; ++index) {
            const QString package = folder.filePath(QStringLiteral("Snippet %1.svs").arg(index));
            // mkpath also creates the package directory above QuickLook, without which the file
            // below could not be opened for writing.
            QDir().mkpath(package + QStringLiteral("/QuickLook"));
            QFile file(package + QStringLiteral("/Slideshow.plist"));
            file.open(QIODevice::WriteOnly);
            file.write(snippetPropertyList(index));
            packages.push_back(package);
        }
    }
};

const Snippets &snippets()
{
    static const Snippets made;
    return made;
}

// The baseline for the metadata: opening, reading, parsing and freeing each list, with nothing
// looked up in it.
void BM_LibplistReadPropertyLists(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &package : snippets().packages) {
            QFile file(package + QStringLiteral("/Slideshow.plist"));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            plist_t root = nullptr;
            plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
            benchmark::DoNotOptimize(root);
            // The parsed tree belongs to the caller. Without this, every iteration would leave 300
            // trees in memory.
            plist_free(root);
        }
    }
}
BENCHMARK(BM_LibplistReadPropertyLists)->Unit(benchmark::kMillisecond);

// Makes a new object for each package, so no metadata kept in an object from an earlier iteration
// can shorten the time.
void BM_SnippetMetadata(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &package : snippets().packages) {
            const platform::mediabrowser::Metadata metadata =
                SVSnippetObject(QUrl::fromLocalFile(package)).loadMetadata();
            benchmark::DoNotOptimize(metadata);
        }
    }
}
BENCHMARK(BM_SnippetMetadata)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Snippet 1 stands for the rest, which differ only in the digits of their index and in the
    // width.
    std::printf("%d snippets of %lld bytes of XML each\n", snippetCount,
                static_cast<long long>(snippetPropertyList(1).size()));
    // The folders are written before any timing starts.
    listedPhotos();
    thumbnailPhotos();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each ratio is printed only if its baseline has a positive time, which avoids a division by
    // zero. A listing of 20 ms and a first screen of 28 ms give 1.4, within the aim of 1.5.
    if (const double baseline = reporter.time("BM_QDirListingWithSizes"); baseline > 0)
        RatioReporter::printRatio(RatioReporter::format("first screen of a folder of %d photos / a QDir listing with "
                                                        "sizes",
                                                        listedPhotoCount),
                                  reporter.time("BM_FolderContainerFirstScreen") / baseline,
                                  RatioReporter::Aim::atMost(1.5));
    // Here the cold run is the divisor: 400 ms cold and 20 ms warm give 0.05, within the aim of
    // 0.1.
    if (const double cold = reporter.time("BM_ThumbnailsCold"); cold > 0)
        RatioReporter::printRatio(
            RatioReporter::format("%d thumbnails from a warm cache / the cold run", thumbnailCount),
            reporter.time("BM_ThumbnailsWarm") / cold, RatioReporter::Aim::atMost(0.1), {}, 3);
    if (const double baseline = reporter.time("BM_LibplistReadPropertyLists"); baseline > 0)
        RatioReporter::printRatio(
            RatioReporter::format("metadata of %d snippets / reading their property lists with libplist alone",
                                  snippetCount),
            reporter.time("BM_SnippetMetadata") / baseline, RatioReporter::Aim::atMost(1.3));
    benchmark::Shutdown();
    return 0;
}
