// The cost of the sharing assistant around a movie export: the same show of 6 photos of 2 s (1920 x 1080, JPEG)
// exported at 1280 x 720 and 25 fps as H.264 in MP4 with AAC sound, once through the assistant's sheet (its
// options, destination, render page with the live frame and time left, finish page) and once through the export
// service alone with the same settings. The figure is assistant / service alone, the median of interleaved
// repetitions (an export takes seconds; the load of a shared machine drifts over a run). The assistant waits
// twice by design: its destination page opens the save panel 0.3 s after it came on screen, and the export
// starts 0.3 s after the render page came on screen. The second figure leaves those waits out, so that it shows
// what the sheet itself costs. Under CTest (SLIDOVIA_BENCH_SLIDES set) the show is
// 2 slides of 320 x 180 photos at 160 x 90, once each.

#include "RatioReporter.h"

#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingAssistantViewController.h"
#include "sharing/SVMacSharingCoordinator.h"

#include "SVAuthoringDocument.h"
#include "SVExportController.h"
#include "SVExportDelegate.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVSavePanel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Job {
    int slides = 6;
    int photoWidth = 1920;
    int photoHeight = 1080;
    int width = 1280;
    int height = 720;
};

Job job()
{
    Job result;
    if (qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES"))
        result = Job{2, 320, 180, 160, 90};
    return result;
}

QTemporaryDir &work()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/share-bench-XXXXXX"));
    return folder;
}

std::shared_ptr<SVAuthoringDocument> show()
{
    static std::shared_ptr<SVAuthoringDocument> document = [] {
        const Job j = job();
        auto made = SVMacDocument::create<SVAuthoringDocument>();
        made->didOpen(nullptr);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < j.slides; ++index) {
            QImage photo(j.photoWidth, j.photoHeight, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv(index * 50 % 360, 160, 200));
            const QString path = work().filePath(QStringLiteral("photo-%1.jpg").arg(index));
            photo.save(path, "JPEG", 90);
            auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            SVMediaObject::MediaValues values = image->mediaValues();
            values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
            values.lifetime = 1;
            image->setMediaValues(values);
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->setDuration(2.0);
            slide->insertObjectInVisualObjects(image, 0);
            slides.push_back(slide);
        }
        made->setSlideObjects(slides);
        made->attachModelAfterReading();
        return made;
    }();
    return document;
}

SVExportSettings settings(const QString &movie)
{
    const Job j = job();
    SVExportSettings s;
    s.render.width = j.width;
    s.render.height = j.height;
    s.render.framerate = SVExportFrameRate::fromStored(25);
    s.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    s.file.dstFileURL = QUrl::fromLocalFile(movie);
    s.file.tmpFolderURL = QUrl::fromLocalFile(work().filePath(QStringLiteral(".work")));
    s.file.tmpFileURL = QUrl::fromLocalFile(work().filePath(QStringLiteral(".work/movie.mp4")));
    return s;
}

// Runs the event loop until `done`, woken by a timer rather than spinning, so that the export keeps its cores.
void waitUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(20);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class EndDelegate : public SVExportDelegate {
public:
    void setExportError(const SVExportErrorInfo &) override { ended = true; }
    void didFinishExporting() override { ended = true; }
    std::atomic<bool> ended = false;
};

void BM_ExportThroughTheAssistant(benchmark::State &state)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const QString movie = work().filePath(QStringLiteral("assistant.mp4"));
    platform::HVSavePanel::setRunner([&](QWidget *, const platform::HVSavePanel::Options &) {
        return std::optional<QUrl>(QUrl::fromLocalFile(movie));
    });
    for (auto _ : state) {
        const auto coordinator = SVMacSharingCoordinator::make(QStringLiteral("custom"), show());
        coordinator->presenter = &window;
        coordinator->modifySettings([&](SVExportSettings &s) {
            const SVExportSettings wanted = settings(movie);
            s.render = wanted.render;
            s.video = wanted.video;
            s.audio = wanted.audio;
        });
        SVMacSharingAssistantViewController::showSheet(show(), coordinator);
        coordinator->setCurrentStep(SVMacSharingCoordinator::Step::destination);
        waitUntil([&] { return coordinator->settings().file.dstFileURL.has_value(); });
        coordinator->goForward();
        waitUntil([&] { return coordinator->currentStep() == SVMacSharingCoordinator::Step::finish; });
        if (coordinator->error())
            state.SkipWithError(coordinator->error()->description.toStdString().c_str());
        coordinator->goForward();
        QCoreApplication::processEvents();
    }
    platform::HVSavePanel::setRunner({});
}

void exportAlone(const QString &movie)
{
    const auto delegate = std::make_shared<EndDelegate>();
    const auto controller = SVExportController::create(settings(movie));
    controller->setDocument(show());
    controller->setDelegate(delegate);
    controller->exportMovie();
    waitUntil([&] { return delegate->ended.load(); });
}

void BM_ExportServiceAlone(benchmark::State &state)
{
    for (auto _ : state)
        exportAlone(work().filePath(QStringLiteral("service.mp4")));
}

int repetitions()
{
    return qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES") ? 1 : 9;
}

BENCHMARK(BM_ExportThroughTheAssistant)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(repetitions());
BENCHMARK(BM_ExportServiceAlone)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(repetitions());

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // One export before the measured ones, so that neither gets the photos' first decoding.
    exportAlone(work().filePath(QStringLiteral("warm-up.mp4")));
    // The repetitions of the two take turns unless the command line says otherwise.
    std::vector<char *> arguments(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaved);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double alone = reporter.time("BM_ExportServiceAlone"); alone > 0) {
        const double assistant = reporter.time("BM_ExportThroughTheAssistant");
        const double waits = std::chrono::duration<double>(SVMacSharingAssistantFileDestinationView::panelDelay +
                                                           SVMacSharingCoordinator::jobDelay)
                                 .count();
        RatioReporter::printRatio("assistant / export service alone", assistant / alone, RatioReporter::noAim, {}, 3);
        RatioReporter::printRatio(
            RatioReporter::format("assistant less its %.1f s of waits by design / export service alone", waits),
            (assistant - waits) / alone, RatioReporter::Aim::atMost(1.02), {}, 3);
    }
    benchmark::Shutdown();
    return 0;
}
