// The storyboard pane of a document window, 1280 × 260, over a travel show of 1,000 slides (each with a
// picture, a title and a map, audio on every tenth): the rebuild of its items (the whole of it, and the
// longest main-loop turn it takes), a scroll step of half a pane with its paint, a slide inserted at the
// front through the one relayout it leads to and its paint (with the playhead in the middle of the show, and
// again with the playhead at the front, where the stage shows the new slide too), and a zoom step with the
// slide it holds in place.
// The baseline is one paint of the visible storyboard of a 10-slide show of the same kind at the same size.
#include "BenchShows.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringSlideshowController.h"
#include "SVAuthoringSlideshowControllerDelegate.h"
#include "controllers/SVSlideshowController.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/DispatchQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

using Storyboard = SVMacStoryboardViewController;

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Notes when a slide insertion reaches the delegates; registered before the window's, it hears it first.
struct InsertClock : SVAuthoringSlideshowControllerDelegate {
    std::chrono::steady_clock::time_point heard;
    void didInsert(const std::shared_ptr<SVSlideObject> &, qsizetype) override
    {
        heard = std::chrono::steady_clock::now();
    }
};

// A document window on the offscreen screen with the show, its storyboard built.
struct Window {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;
    std::shared_ptr<Storyboard> storyboard;
    std::shared_ptr<InsertClock> clock = std::make_shared<InsertClock>();

    explicit Window(int slides)
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        // The edits of a run would have the untitled show autosaved 15 s after the first of them, which saves
        // all of it in a main-loop turn that one timed step would take in.
        document->setAutosaveDelay(std::chrono::hours(24));
        document->setSlideObjects(benchshows::travelSlides(slides));
        document->attachModelAfterReading();
        document->authoringController()->delegates().add(clock);
        document->makeWindowControllers();
        document->windowController()->window()->show();
        storyboard = document->windowController()->storyboardViewController();
        storyboard->scrollView()->setFixedSize(1280, 260);
        // The throttled passes that the slides' own changes ask for are left out: each benchmark runs the
        // pass its change leads to itself, so that what is timed is that pass.
        storyboard->setLayoutScheduling(Storyboard::LayoutScheduling::disabled());
        rebuild();
        settle();
    }
    // A show just opened renders the thumbnails and title images of all its layers in the background and
    // publishes them on the main queue; what is timed is the storyboard of a show at rest.
    static void settle()
    {
        for (int round = 0; round < 100000; ++round) {
            turn();
            if (platform::DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds(20))) {
                turn();
                if (platform::DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds(0)))
                    return;
            }
        }
    }
    ~Window()
    {
        document->close();
        for (int i = 0; i < 5; ++i)
            turn();
        runDeferredDeletes();
        storyboard.reset();
        document.reset();
        turn();
    }
    // Answers the longest turn in seconds.
    double rebuild() const
    {
        storyboard->asyncRebuildViewHierarchy();
        double longest = 0;
        while (storyboard->isLoadingWheelVisible()) {
            QElapsedTimer clock;
            clock.start();
            turn();
            longest = std::max(longest, clock.nsecsElapsed() / 1e9);
        }
        turn();
        return longest;
    }
    void paint() const { benchmark::DoNotOptimize(storyboard->scrollView()->viewport()->grab()); }
};

void BM_PaintTenSlides(benchmark::State &state)
{
    const Window window(10);
    for (auto _ : state)
        window.paint();
}
BENCHMARK(BM_PaintTenSlides)->Unit(benchmark::kMillisecond);

double longestRebuildTurn = 0;

void BM_Rebuild(benchmark::State &state)
{
    const Window window(benchshows::slideCount());
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, window.rebuild());
    longestRebuildTurn = longest;
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_ScrollHalfAPane(benchmark::State &state)
{
    const Window window(benchshows::slideCount());
    QScrollBar *bar = window.storyboard->scrollView()->horizontalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() + 640 * direction > bar->maximum() || bar->value() + 640 * direction < 0)
            direction = -direction;
        bar->setValue(bar->value() + 640 * direction);
        window.paint();
    }
}
BENCHMARK(BM_ScrollHalfAPane)->Unit(benchmark::kMillisecond);

// The stage shows the slide at the playhead: with the playhead at the front, it makes the inserted slide's
// renderers in the delegate callback and draws its first frames in the turns that follow, which is the
// stage's work and not the storyboard's. The storyboard's insert is timed with the playhead on a slide in the
// middle of the show, which the insert only moves one on; the insert with the stage following it is printed
// beside it.
void insertAtTheFront(benchmark::State &state, qint64 playhead)
{
    const Window window(benchshows::slideCount());
    window.document->slideshowController()->setPlayhead(playhead);
    Window::settle();
    const auto controller = window.document->authoringController();
    for (auto _ : state) {
        const auto slide = benchshows::travelSlides(1).front();
        // The one paint timed is the grab: the shown window would paint the storyboard in the turns as well,
        // and the insert would be timed with two paints of it.
        QWidget *viewport = window.storyboard->scrollView()->viewport();
        viewport->setUpdatesEnabled(false);
        controller->insert(slide, 0);
        // The burst's one relayout runs on a later turn.
        for (int i = 0; i < 3; ++i)
            turn();
        window.paint();
        // From the delegate callback on: the model's own insertion is not the storyboard's.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - window.clock->heard).count());
        viewport->setUpdatesEnabled(true);
        controller->deleteObject(slide);
        turn();
    }
}

void BM_InsertAtTheFront(benchmark::State &state)
{
    insertAtTheFront(state, benchshows::slideCount() / 2);
}
BENCHMARK(BM_InsertAtTheFront)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InsertAtThePlayhead(benchmark::State &state)
{
    insertAtTheFront(state, 0);
}
BENCHMARK(BM_InsertAtThePlayhead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State &state)
{
    const Window window(benchshows::slideCount());
    window.storyboard->scrollView()->horizontalScrollBar()->setValue(20000);
    bool out = true;
    for (auto _ : state) {
        window.storyboard->didZoom(Storyboard::GestureState::began, 0.0);
        window.storyboard->didZoom(Storyboard::GestureState::changed, out ? -0.2 : 0.25);
        out = !out;
        window.storyboard->_updateSubviewLayout(false);
        window.paint();
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::real, [](const RatioReporter &reporter) {
        if (const double baseline = reporter.time("BM_PaintTenSlides"); baseline > 0) {
            const auto ratio = [&](const char *what, double time) {
                RatioReporter::printRatio(what, time / baseline, RatioReporter::noAim);
            };
            ratio("longest rebuild turn / paint of ten slides", longestRebuildTurn);
            ratio("whole rebuild / paint of ten slides", reporter.time("BM_Rebuild"));
            ratio("scroll step with paint / paint of ten slides", reporter.time("BM_ScrollHalfAPane"));
            ratio("insert at the front with relayout and paint / paint of ten slides",
                  reporter.time("BM_InsertAtTheFront"));
            ratio("the same with the stage showing the inserted slide / paint of ten slides",
                  reporter.time("BM_InsertAtThePlayhead"));
            ratio("zoom step with paint / paint of ten slides", reporter.time("BM_ZoomStep"));
        }
    });
}
