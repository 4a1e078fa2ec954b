// How soon the stage shows a 24-megapixel photo. A click on its slide: from the editing stage being told to
// show the slide to the end of the first frame whose pixels show a picture (the layer's thumbnail in memory,
// as the storyboard that was clicked holds it), and to the frame that draws its full tiles. Play on that
// slide while the editing stage shows it: from the start (the engine made and preloaded, as the playback
// stage does) to the display tick whose frame shows the picture, ticks coming once a frame period as the
// display link's do, and the same Play before the editing stage has shown the slide. Twelve such photos inserted at
// once, as the storyboard's Insert command does it after the file dialog: from the import's start (reading, copying and
// analysing the files, then the insert) to the first frame of the editing stage, told to show the first new slide,
// whose pixels show a picture. The baselines are Qt's decode of the same photo alone and one frame period at 60 fps;
// the ratios printed last are the goals' figures. Runs on the headless context.
#include "BenchGpuContext.h"
#include "BenchPhoto.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVPlaybackEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVTextureTileLoader.h"
#include "import/SVDraggedFile.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaImporter.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/ImageFactsReader.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "support/GpuStageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QSize stageSize(960, 540);
constexpr double framePeriod = 1.0 / 60.0;
// A frame that never comes counts as this long, so that the figure shows it.
constexpr double giveUp = 20.0;

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A show of one slide that holds the photo, as a user's insert makes it; the thumbnail is the storyboard's.
struct Show {
    std::shared_ptr<SVDocument> document = SVMacDocument::create();
    std::shared_ptr<SVSlideObject> slide;
    std::shared_ptr<SVImageObject> image;

    Show()
    {
        const QString &path = benchphoto::photoPath();
        slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0));
        slide->setDuration(600.0);
        image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = image->mediaValues();
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
        values.lifetime = 1;
        image->setMediaValues(values);
        slide->insertObjectInVisualObjects(image, 0);
        document->setSlideObjects({slide});
        document->settings()->setWidth(1920);
        document->settings()->setHeight(1080);
        document->settings()->setBackgroundColor(std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0));
        document->attachModelAfterReading();
        image->setThumbnailImage(platform::media::ImageFactsReader::thumbnail(path, 256));
    }
};

Show &show()
{
    static Show made;
    return made;
}

// Whether the middle of the frame shows something other than the empty stage's black.
bool showsPicture(const GpuStageView &view)
{
    const QImage frame = view.image();
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return middle.red() + middle.green() + middle.blue() > 60;
}

struct EditingStage {
    std::shared_ptr<GpuStageView> view = std::make_shared<GpuStageView>(benchGpuContext(), stageSize);
    std::shared_ptr<SVMacAuthoringStageFrameRenderer> frames = std::make_shared<SVMacAuthoringStageFrameRenderer>(view);
    int64_t tick = 0;

    EditingStage() { view->setRenderDelegate(frames); }

    void frame()
    {
        view->frame(SVTime(tick++, 60));
        turn();
    }
    bool awaitingTiles() const
    {
        for (const auto &entry : frames->layerRendererEntries())
            if (const auto *picture = dynamic_cast<const SVMetalImageLayerRenderer *>(entry.renderer.get());
                picture && picture->isAwaitingTiles())
                return true;
        return false;
    }
    // Frames until the whole picture is drawn; the seconds it took.
    double untilWholePicture(Clock::time_point since)
    {
        // The first frame loads the renderers that the show made.
        do
            frame();
        while (awaitingTiles() && Clock::now() - since < std::chrono::duration<double>(giveUp));
        frame();
        return std::chrono::duration<double>(Clock::now() - since).count();
    }
    // A stage that shows nothing and a cache that holds nothing: the next show starts cold.
    void reset()
    {
        frames->show(nullptr, nullptr);
        frame();
        SVTextureTileCache::shared().purge();
        SVTextureTileLoader::shared().dropPrefetched();
        turn();
    }
};

void qtDecode(benchmark::State &state)
{
    const QString &path = benchphoto::photoPath();
    for (auto _ : state) {
        const QImage image(path);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(qtDecode)->Unit(benchmark::kMillisecond);

void slideClick(benchmark::State &state, bool whole)
{
    EditingStage stage;
    // The stage of a running program has drawn pictures before: its pipelines are made.
    stage.frames->show(show().document, show().slide);
    stage.untilWholePicture(Clock::now());
    stage.reset();
    for (auto _ : state) {
        const Clock::time_point clicked = Clock::now();
        stage.frames->show(show().document, show().slide);
        double seconds = giveUp;
        do {
            stage.frame();
            if (showsPicture(*stage.view)) {
                seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
                break;
            }
        } while (Clock::now() - clicked < std::chrono::duration<double>(giveUp));
        const double wholeSeconds = stage.untilWholePicture(clicked);
        state.SetIterationTime(whole ? wholeSeconds : seconds);
        stage.reset();
    }
}

void slideClickFirstPicture(benchmark::State &state)
{
    slideClick(state, false);
}
BENCHMARK(slideClickFirstPicture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void slideClickWholePicture(benchmark::State &state)
{
    slideClick(state, true);
}
BENCHMARK(slideClickWholePicture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Play on the show, as the window and the playback stage do it: the cache is emptied and off while the show
// plays, and the engine is made, preloaded and started; the seconds until the display tick whose frame shows
// the picture.
double playUntilPicture(const std::shared_ptr<GpuStageView> &playback)
{
    const Clock::time_point played = Clock::now();
    SVTextureTileCache::shared().purge();
    SVTextureTileCache::shared().setEnabled(false);
    const auto engine = SVEngine::make<SVPlaybackEngine>(show().document, 1.0, 60.0);
    engine->setStageView(playback);
    playback->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    engine->preload(0);
    engine->play();
    double seconds = giveUp;
    for (int64_t tick = 1; tick <= int64_t(giveUp / framePeriod); ++tick) {
        const auto due = played + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(double(tick) * framePeriod));
        std::this_thread::sleep_until(due);
        playback->frame(SVTime(tick, 60));
        turn();
        if (showsPicture(*playback)) {
            seconds = std::chrono::duration<double>(due - played).count();
            break;
        }
    }
    engine->stop();
    for (int64_t tick = 0; engine->state() != SVEngineState::stopped && tick < 600; ++tick) {
        playback->frame(SVTime(int64_t(giveUp * 60) + tick, 60));
        turn();
    }
    playback->setRenderDelegate({});
    SVTextureTileCache::shared().setEnabled(true);
    return seconds;
}

void playFirstPicture(benchmark::State &state)
{
    EditingStage stage;
    stage.reset();
    const auto playback = std::make_shared<GpuStageView>(benchGpuContext(), stageSize);
    for (auto _ : state) {
        stage.frames->show(show().document, show().slide);
        stage.untilWholePicture(Clock::now());
        // The editing stage hands its pictures over as Play begins.
        stage.frames->handOverPictures();
        state.SetIterationTime(playUntilPicture(playback));
        stage.reset();
    }
}
BENCHMARK(playFirstPicture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Play on the photo's slide before the editing stage has shown it: nothing to hand over, only the layer's
// thumbnail at hand.
void playUnshownFirstPicture(benchmark::State &state)
{
    EditingStage stage;
    stage.reset();
    const auto playback = std::make_shared<GpuStageView>(benchGpuContext(), stageSize);
    for (auto _ : state) {
        state.SetIterationTime(playUntilPicture(playback));
        stage.reset();
    }
}
BENCHMARK(playUnshownFirstPicture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Twelve files of the photo, each under a name of its own, as a user picks them in the file dialog.
const std::vector<QUrl> &twelvePhotos()
{
    static QTemporaryDir folder;
    static const std::vector<QUrl> urls = [] {
        std::vector<QUrl> made;
        for (int index = 1; index <= 12; ++index) {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("photo-%1.jpg").arg(index));
            QFile::copy(benchphoto::photoPath(), path);
            made.push_back(QUrl::fromLocalFile(path));
        }
        return made;
    }();
    return urls;
}

void insertTwelvePhotosFirstPicture(benchmark::State &state)
{
    EditingStage stage;
    stage.frames->show(show().document, show().slide);
    stage.untilWholePicture(Clock::now());
    stage.reset();
    for (auto _ : state) {
        auto document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        const auto importer = SVMediaImporter::make(document);
        turn();

        const Clock::time_point chosen = Clock::now();
        std::vector<SVMediaImporter::DraggedFilePointer> items;
        for (const QUrl &url : twelvePhotos())
            items.push_back(std::make_shared<SVURLDraggedFile>(url));
        const auto progress = SVImportProgress::make(qint64(items.size()));
        auto promise = importer->visualObjectsPromise(items, progress, std::make_shared<QStringList>(),
                                                      std::make_shared<QStringList>());
        while (!promise.isSettled() && Clock::now() - chosen < std::chrono::duration<double>(giveUp))
            turn();
        double seconds = giveUp;
        if (promise.isFulfilled() && promise.value()->size() == items.size()) {
            const qsizetype index = document->authoringController()->playhead();
            importer->insertImportedLayers(*promise.value(), index);
            stage.frames->show(document, document->authoringController()->objectInSlideObjectsAtIndex(index));
            do {
                stage.frame();
                if (showsPicture(*stage.view)) {
                    seconds = std::chrono::duration<double>(Clock::now() - chosen).count();
                    break;
                }
            } while (Clock::now() - chosen < std::chrono::duration<double>(giveUp));
        } else {
            state.SkipWithError("the twelve photos were not imported");
        }
        state.SetIterationTime(seconds);

        stage.untilWholePicture(Clock::now());
        stage.reset();
        document->prepareForClosing();
        document->documentWillClose();
        turn();
    }
}
BENCHMARK(insertTwelvePhotosFirstPicture)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(
        argc, argv, RatioReporter::Clock::real,
        [](const RatioReporter &reporter) {
            const double decode = reporter.time("qtDecode");
            if (decode > 0) {
                RatioReporter::printRatio("slide click, first picture / Qt decode",
                                          reporter.time("slideClickFirstPicture") / decode, RatioReporter::noAim, {},
                                          3);
                RatioReporter::printRatio("slide click, whole picture / Qt decode",
                                          reporter.time("slideClickWholePicture") / decode, RatioReporter::noAim, {},
                                          3);
            }
            RatioReporter::printRatio("Play, first picture / frame period",
                                      reporter.time("playFirstPicture") / framePeriod, RatioReporter::noAim);
            RatioReporter::printRatio("Play on a slide the stage has not shown, first picture / frame period",
                                      reporter.time("playUnshownFirstPicture") / framePeriod, RatioReporter::noAim);
            if (decode > 0)
                RatioReporter::printRatio("twelve photos inserted, first picture / Qt decode",
                                          reporter.time("insertTwelvePhotosFirstPicture") / decode,
                                          RatioReporter::noAim);
        },
        [] {
            benchGpuContext();
            SVMetalRendererFactory::install();
        });
}
