// A large show opened as the program opens it: a package of 4,000 slides (picture, title and map on each, audio
// on every tenth) saved by the document, read again, and then given its document window, whose storyboard
// makes the items of every slide and the thumbnails of the cells in sight. The fill of the storyboard (from
// the window shown until its items stand and the thumbnails it asked for are in) must take at most as long as
// the read of the package, measured in the same run; the resident peak of the whole opening is printed. The
// package is saved by the program's own document, so that its titles and thumbnails are there as in a saved
// show, and the background work the opened show waits for is what its window asks for.
#include "BenchResidentMemory.h"
#include "BenchShows.h"
#include "WidgetBenchMain.h"

#include "document/SVDocumentConstants.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/DispatchQueue.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The show's slides: 4,000 unless SLIDOVIA_BENCH_SLIDES says otherwise.
int slides()
{
    return benchshows::slideCount(4000);
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QUrl packageURL()
{
    return QUrl::fromLocalFile(folder().filePath(QStringLiteral("Large.svs")));
}

// Background work (thumbnail renders among it) until none is left and its results are published.
void settle()
{
    for (int round = 0; round < 1000000; ++round) {
        turn();
        if (platform::DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds(20))) {
            turn();
            if (platform::DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds(0)))
                return;
        }
    }
}

// Saved as the program saves a new show: an authoring document, whose working folder takes the rendered titles
// and the thumbnails that the save makes, so that the package holds them as a saved show does.
void writeShow()
{
    const auto show = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    show->setAllowSaving(true);
    show->setSlideObjects(benchshows::travelSlides(slides()));
    show->attachModelAfterReading();
    show->performFullSave(packageURL(), SVDocumentFileUTI);
    settle();
    show->documentWillClose();
    turn();
    runDeferredDeletes();
}

// The package read as the document controller reads it, up to its did-open step on the main queue.
std::shared_ptr<SVMacWindowedAuthoringDocument> readShow()
{
    auto document = SVMacDocument::open<SVMacWindowedAuthoringDocument>(packageURL(), SVDocumentFileUTI);
    turn();
    return document;
}

void close(std::shared_ptr<SVMacWindowedAuthoringDocument> &document)
{
    if (!document)
        return;
    if (document->windowController())
        document->close();
    else
        document->documentWillClose();
    for (int i = 0; i < 5; ++i)
        turn();
    runDeferredDeletes();
    document.reset();
    turn();
    runDeferredDeletes();
}

struct Figures {
    double windowSeconds = 0;
    double itemsSeconds = 0;
    double peakMiB = 0;
};
Figures figures;

void BM_Read(benchmark::State &state)
{
    for (auto _ : state) {
        auto document = readShow();
        benchmark::DoNotOptimize(document->slideObjects().data());
        state.PauseTiming();
        close(document);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

// From the window shown (its making is printed beside it) to a storyboard whose items stand, painted, with the
// thumbnails of its cells in sight: the window paints as it shows, and what its cells ask for is rendered in the
// background.
void BM_Fill(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        benchmemory::resetPeak(true);
        auto document = readShow();
        // Nothing the run edits is to be saved in its middle.
        document->setAutosaveDelay(std::chrono::hours(24));
        state.ResumeTiming();
        const auto start = Clock::now();
        document->showWindows();
        QWidget *window = document->windowController()->window();
        window->resize(1440, 900);
        turn();
        figures.windowSeconds = secondsSince(start);
        const auto shownAt = Clock::now();
        const auto storyboard = document->windowController()->storyboardViewController();
        while (storyboard->isLoadingWheelVisible())
            turn();
        benchmark::DoNotOptimize(window->grab());
        figures.itemsSeconds = secondsSince(shownAt);
        settle();
        benchmark::DoNotOptimize(window->grab());
        state.SetIterationTime(secondsSince(shownAt));
        state.PauseTiming();
        figures.peakMiB = benchmemory::resident().peak;
        // A figure for a storyboard that left slides out would say nothing.
        const auto &shown = document->slideObjects();
        if (shown.empty() || !storyboard->slideView(shown.front()) || !storyboard->slideView(shown.back()))
            state.SkipWithError("the storyboard has no tile for every slide");
        close(document);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fill)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(
        argc, argv, RatioReporter::Clock::real,
        [](const RatioReporter &reporter) {
            const double read = reporter.time("BM_Read");
            if (read <= 0)
                return;
            std::printf("slides: %d, read: %.2f s\n", slides(), read);
            if (const double fill = reporter.time("BM_Fill"); fill > 0) {
                std::printf("window made and shown: %.2f s, then storyboard items standing: %.2f s\n",
                            figures.windowSeconds, figures.itemsSeconds);
                RatioReporter::printRatio("storyboard fill with its thumbnails in sight / read", fill / read,
                                          RatioReporter::Aim::atMost(1));
                std::printf("resident peak of read and fill: %.0f MiB\n", figures.peakMiB);
            }
        },
        writeShow);
}
