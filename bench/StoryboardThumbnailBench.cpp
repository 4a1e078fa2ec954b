// The storyboard's layer cells of a show of 200 slides, each with a 12-megapixel JPEG photo that the benchmark
// writes: opening the show until every cell shows its thumbnail, without cache files, against QImageReader
// decoding the same files to 256 pixels on as many threads as make the thumbnails at once (aim: 1.5);
// reopening it with the thumbnails' cache files (aim: 0.25 of the same baseline); and painting the visible
// cells afterwards, which must read no file (the paint fails when it names one of the show's files). Under
// CTest (SLIDOVIA_BENCH_SLIDES set) the show has 8 slides.
#include "BenchPhoto.h"
#include "WidgetBenchMain.h"

#include "core/document/FileLookupRecorder.h"

#include "shell/SVMacWindowedAuthoringDocument.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "document/SVCacheFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVThumbnailCache.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SharedQueues.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Storyboard = SVMacStoryboardViewController;

// Every file the benchmark's shows read lies below a folder of this name: the photos and the kept cache files.
const QString filesFolderName = QStringLiteral("StoryboardThumbnailBench-files");

int photoCount()
{
    return std::getenv("SLIDOVIA_BENCH_SLIDES") ? 8 : 200;
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QDir filesFolder()
{
    QDir folder(workFolder().path());
    folder.mkpath(filesFolderName + QStringLiteral("/cache"));
    return QDir(folder.filePath(filesFolderName));
}

// One 12-megapixel JPEG (4000 × 3000) in as many files as the show has slides, written once per process.
const QStringList &photoPaths()
{
    static const QStringList paths = [] {
        const QDir folder = filesFolder();
        const QString first = folder.filePath(QStringLiteral("photo-0.jpg"));
        benchphoto::writePhoto(first, QSize(4000, 3000));
        QStringList written{first};
        for (int index = 1; index < photoCount(); ++index) {
            const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(index));
            QFile::copy(first, path);
            written << path;
        }
        return written;
    }();
    return paths;
}

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Waits for the main loop's next event, or a millisecond, as the program's own loop waits between events. The
// worker pool is not waited for: waiting for it to go idle also ends its threads, which every later opening
// would then start anew on the main thread, as the program never has to.
void waitForEvents()
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(1);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A working directory of its own below the benchmark's files folder, holding copies of the cache files (a
// reopened show finds its cache files in its working directory, as it does after reading its package).
struct WorkingDirectory {
    QString path;
    QStringList cacheNames;

    explicit WorkingDirectory(const QStringList &cacheFiles = {})
    {
        static int made = 0;
        QDir folder = filesFolder();
        const QString name = QStringLiteral("work-%1").arg(++made);
        folder.mkpath(name + QStringLiteral("/Cache"));
        path = folder.filePath(name);
        for (qsizetype index = 0; index < cacheFiles.size(); ++index) {
            const QString cacheName = QStringLiteral("thumbnail-%1.png").arg(index);
            QFile::copy(cacheFiles[index], path + QStringLiteral("/Cache/") + cacheName);
            cacheNames << cacheName;
        }
    }
};

// A document window of a show of one photo layer per slide, its storyboard pane wide enough to show every
// cell, so that each cell takes its thumbnail as soon as the show is laid out. Each layer's thumbnail file is
// the working directory's cache file of its photo, where it has one.
struct Window {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;
    std::shared_ptr<Storyboard> storyboard;
    std::vector<std::shared_ptr<SVImageObject>> layers;

    explicit Window(const WorkingDirectory &workingDirectory)
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(workingDirectory.path));
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        const QStringList &photos = photoPaths();
        for (qsizetype index = 0; index < photos.size(); ++index) {
            auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            layer->setWorkingFileRef(SVModelObject::make<SVMediaFileRef>(
                SVMediaFileRef::Values{QUrl::fromLocalFile(photos[index]), {}, {}}));
            if (index < workingDirectory.cacheNames.size()) {
                const QString &name = workingDirectory.cacheNames[index];
                auto fileRef = SVCacheFileRef::make(QUrl::fromLocalFile(workingDirectory.path + u'/' + name));
                fileRef->didCreateCacheFile(document, name);
                layer->setThumbnailFileRef(fileRef);
            }
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->insertObjectInVisualObjects(layer, 0);
            slides.push_back(slide);
            layers.push_back(layer);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->makeWindowControllers();
        document->windowController()->window()->show();
        storyboard = document->windowController()->storyboardViewController();
        storyboard->setViewMode(SVMacStoryboardViewMode::storyboard);
        storyboard->setStoryboardScale(1.0);
        storyboard->scrollView()->setFixedSize(1280, 260);
        turn();
        // The whole strip in sight: every cell is placed, and so takes its thumbnail.
        const QRectF last = storyboard->layoutRect(qsizetype(photos.size()) - 1);
        storyboard->scrollView()->setFixedSize(int(last.right() + 200.0), 260);
        storyboard->_updateSubviewLayout(false);
    }
    ~Window()
    {
        document->close();
        for (int i = 0; i < 5; ++i)
            turn();
        runDeferredDeletes();
        storyboard.reset();
        layers.clear();
        document.reset();
        turn();
    }
    // The number of layer cells showing a thumbnail.
    int cellsWithThumbnails() const
    {
        int count = 0;
        for (SVMacStoryboardObjectView *view : storyboard->objectViews())
            if (const auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(view); cell && cell->thumbnail())
                ++count;
        return count;
    }
    // Runs the main loop until every cell shows its thumbnail; false after a minute without.
    bool waitForThumbnails() const
    {
        QElapsedTimer clock;
        clock.start();
        while (cellsWithThumbnails() < int(layers.size())) {
            if (clock.elapsed() > 60000)
                return false;
            turn();
            waitForEvents();
        }
        return true;
    }
    void paint() const { benchmark::DoNotOptimize(storyboard->scrollView()->viewport()->grab(QRect(0, 0, 1280, 260))); }
};

// The thumbnails come from the files, not from the memory of an earlier run.
void forgetThumbnails()
{
    SVThumbnailCache::shared().purge();
    SVTextureTileCache::shared().purge();
}

void BM_DecodeWithImageReader(benchmark::State &state)
{
    const QStringList &photos = photoPaths();
    QThreadPool pool;
    // As many threads as the thumbnails are made on at once: the shared queues' thread limit.
    pool.setMaxThreadCount(platform::SharedQueues::threadLimit(QThread::idealThreadCount()));
    for (auto _ : state) {
        std::atomic<int> decoded = 0;
        for (const QString &path : photos) {
            pool.start([&decoded, path] {
                QImageReader reader(path);
                reader.setScaledSize(reader.size().scaled(256, 256, Qt::KeepAspectRatio));
                if (!reader.read().isNull())
                    ++decoded;
            });
        }
        pool.waitForDone();
        if (decoded != photos.size()) {
            state.SkipWithError("a photo could not be decoded");
            break;
        }
    }
}
// Each measurement starts after an untimed run: the first opening of a process also starts what every later
// one finds running (the GL driver and its first context, the stage's shaders, the fonts), and the first
// decode loads the JPEG reader.
constexpr double warmUp = 0.001;
// An opening, and the baseline's decoding, move by a fifth or more from one run to the next, so each figure is
// the mean of those of a few seconds (the quick run under CTest runs each once).
double openingTime()
{
    return std::getenv("SLIDOVIA_BENCH_SLIDES") ? 0.001 : 3.0;
}
BENCHMARK(BM_DecodeWithImageReader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(warmUp)
    ->MinTime(openingTime());

// Each iteration opens the show in a fresh working directory holding copies of the cache files, until every
// cell shows its thumbnail; the working directory is made before the clock starts.
void timeOpenings(benchmark::State &state, const QStringList &cacheFiles)
{
    for (auto _ : state) {
        forgetThumbnails();
        const WorkingDirectory folder(cacheFiles);
        const auto start = std::chrono::steady_clock::now();
        const Window window(folder);
        const bool shown = window.waitForThumbnails();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!shown) {
            state.SkipWithError("not every cell showed its thumbnail");
            break;
        }
    }
}

void BM_OpenWithoutCacheFiles(benchmark::State &state)
{
    photoPaths();
    timeOpenings(state, {});
}
BENCHMARK(BM_OpenWithoutCacheFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinWarmUpTime(warmUp)
    ->MinTime(openingTime());

// The thumbnails' cache files of a first opening, kept beside the photos once that show has closed.
const QStringList &keptCacheFiles()
{
    static const QStringList files = [] {
        forgetThumbnails();
        QStringList kept;
        const Window window{WorkingDirectory()};
        if (!window.waitForThumbnails())
            return kept;
        // The cache files are written after the thumbnails are shown, and their references set on the main queue.
        const auto allSaved = [&window] {
            return std::all_of(window.layers.begin(), window.layers.end(),
                               [](const auto &layer) { return layer->thumbnailFileRef() != nullptr; });
        };
        for (int round = 0; round < 3000 && !allSaved(); ++round) {
            platform::DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds(20));
            turn();
        }
        const QDir cache = filesFolder().filePath(QStringLiteral("cache"));
        for (qsizetype index = 0; index < qsizetype(window.layers.size()); ++index) {
            const auto &fileRef = window.layers[size_t(index)]->thumbnailFileRef();
            const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
            const QString target = cache.filePath(QStringLiteral("thumbnail-%1.png").arg(index));
            if (!url || !QFile::copy(url->toLocalFile(), target))
                return QStringList();
            kept << target;
        }
        return kept;
    }();
    return files;
}

void BM_ReopenWithCacheFiles(benchmark::State &state)
{
    const QStringList &cacheFiles = keptCacheFiles();
    if (cacheFiles.isEmpty()) {
        state.SkipWithError("the first opening left no cache files");
        return;
    }
    timeOpenings(state, cacheFiles);
}
BENCHMARK(BM_ReopenWithCacheFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinWarmUpTime(warmUp)
    ->MinTime(openingTime());

void BM_PaintVisibleCells(benchmark::State &state)
{
    const Window window{WorkingDirectory(keptCacheFiles())};
    if (!window.waitForThumbnails()) {
        state.SkipWithError("not every cell showed its thumbnail");
        return;
    }
    for (int i = 0; i < 5; ++i)
        turn();
    // The recorder must see the calls of this process: a photo opened by hand is noted.
    filelookups::startRecording(filesFolderName);
    QFile(photoPaths().front()).open(QIODevice::ReadOnly);
    if (filelookups::stopRecording().isEmpty()) {
        state.SkipWithError("the file calls of this process go unnoted");
        return;
    }
    for (auto _ : state) {
        filelookups::startRecording(filesFolderName);
        window.paint();
        const QStringList read = filelookups::stopRecording();
        if (!read.isEmpty()) {
            const std::string message = ("painting read " + read.front()).toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_PaintVisibleCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::real, [](const RatioReporter &reporter) {
        if (const double baseline = reporter.time("BM_DecodeWithImageReader"); baseline > 0) {
            RatioReporter::printRatio("open until every cell shows its thumbnail / scaled decode on a pool",
                                      reporter.time("BM_OpenWithoutCacheFiles") / baseline,
                                      RatioReporter::Aim::atMost(1.5));
            RatioReporter::printRatio("reopen with the cache files / scaled decode on a pool",
                                      reporter.time("BM_ReopenWithCacheFiles") / baseline,
                                      RatioReporter::Aim::atMost(0.25));
        }
    });
}
