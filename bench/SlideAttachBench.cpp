// Attaching slides to a show whose texts watch the credits of its pictures, as the user meets it: a show of
// many slides attached at once (a new show built and saved, the import of another program's show), and 200
// slides pasted, imported as photos and dropped as a snippet into a large open show, each against the same
// action into an empty show. The shows have a picture, a title and a map on each slide. Every layer attached
// asks for the credits to be updated, and every text of the show listens: unless the requests of one action
// are taken together, the action costs in proportion to the slides it adds times the slides already there.
#include "BenchShows.h"
#include "RatioReporter.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

using Options = SVAuthoringSlideshowController::Options;

// The large open show (SLIDOVIA_BENCH_SLIDES, 2,000 by default) and what one action adds to it.
int largeShow()
{
    return benchshows::slideCount(2000);
}
int addedSlides()
{
    return std::max(1, largeShow() / 10);
}

// A show as the program has it once its window is up: it may save, so its texts watch the credits.
std::shared_ptr<SVAuthoringDocument> openShow(int slides)
{
    const auto document = SVMacDocument::create<SVAuthoringDocument>();
    document->setAllowSaving(true);
    document->makeWindowControllers();
    document->undoManager()->setGroupsByEvent(false);
    // An undo step's recovery snapshot is taken only while one costs less than a limit: the empty show would
    // take one after the action and the large show none, which compares two different amounts of work.
    // Both take none; the snapshots' cost is bounded by that limit, whatever the show's size.
    document->setCheapSnapshotLimit(std::chrono::milliseconds(0));
    document->setSlideObjects(benchshows::travelSlides(slides));
    document->attachModelAfterReading();
    QCoreApplication::processEvents();
    return document;
}

void closeShow(const std::shared_ptr<SVAuthoringDocument> &document)
{
    document->documentWillClose();
    QCoreApplication::processEvents();
}

// Attaching a whole show of `slides` at once, after one attach of a show of the same size, untimed: each
// size then finds the memory as a show of its own size leaves it (the heap's free blocks, the pages the
// identity table lies on), whichever size ran before it.
void attach(benchmark::State &state, int slides)
{
    const auto attachOnce = [slides](benchmark::State *timed) {
        auto document = SVMacDocument::create<SVAuthoringDocument>();
        document->setAllowSaving(true);
        document->setSlideObjects(benchshows::travelSlides(slides));
        if (timed)
            timed->ResumeTiming();
        document->attachModelAfterReading();
        QCoreApplication::processEvents();
        if (timed)
            timed->PauseTiming();
        // Closing the show and letting it go are no part of the attach.
        closeShow(document);
        document.reset();
    };
    attachOnce(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        attachOnce(&state);
        state.ResumeTiming();
    }
}

void BM_AttachShow(benchmark::State &state)
{
    attach(state, addedSlides());
}

void BM_AttachTenTimesTheShow(benchmark::State &state)
{
    attach(state, addedSlides() * 10);
}

// One action of the user on an open show of `existing` slides, as one undo step.
template <class Prepare, class Action>
void actOn(benchmark::State &state, int existing, const Prepare &prepare, const Action &action)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto document = openShow(existing);
        auto controller = document->authoringController();
        auto prepared = prepare(*document);
        state.ResumeTiming();
        document->undoManager()->beginUndoGrouping();
        action(*controller, prepared);
        document->undoManager()->endUndoGrouping();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (controller->countOfSlideObjects() < existing + addedSlides())
            state.SkipWithError("the slides were not all added");
        // Closing the show and letting it go are no part of the action: a large show takes longer to free
        // than the action takes, and that would be measured as the action's.
        closeShow(document);
        prepared = {};
        controller.reset();
        document.reset();
        state.ResumeTiming();
    }
}

// Paste: the clipboard's slides go in at the playhead, filling blank slides and stopping at a chapter.
auto pasted = [](SVDocument &) { return benchshows::travelSlides(addedSlides()); };
auto paste = [](SVAuthoringSlideshowController &controller, const std::vector<std::shared_ptr<SVSlideObject>> &slides) {
    controller.insert(slides, controller.countOfSlideObjects() / 2, Options::fillBlankSlides | Options::breakAtChapter);
};

void BM_PasteIntoEmptyShow(benchmark::State &state)
{
    actOn(state, 0, pasted, paste);
}

void BM_PasteIntoLargeShow(benchmark::State &state)
{
    actOn(state, largeShow(), pasted, paste);
}

// Import: photos dropped behind the last slide, a new slide each with the default animation.
auto photos = [](SVDocument &) {
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (int index = 0; index < addedSlides(); ++index) {
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        image->setImageValues(SVImageObject::ImageValues{QSizeF(4032, 3024), 1});
        image->setMediaFileIdentifier(QStringLiteral("/photos/%1.jpg").arg(index));
        layers.push_back(image);
    }
    return layers;
};
auto import = [](SVAuthoringSlideshowController &controller,
                 const std::vector<std::shared_ptr<SVVisualObject>> &layers) {
    controller.insert(layers, controller.countOfSlideObjects(), 0,
                      Options::fillBlankSlides | Options::initializeAnimations | Options::adjustSlideDurationToMovies);
};

void BM_ImportIntoEmptyShow(benchmark::State &state)
{
    actOn(state, 0, photos, import);
}

void BM_ImportIntoLargeShow(benchmark::State &state)
{
    actOn(state, largeShow(), photos, import);
}

// Snippet: a snippet file of many slides dropped into the show, its slides copied and fitted to the show's
// stage, then put in where it was dropped.
auto snippetFile = [](SVDocument &) {
    const auto snippet = SVMacDocument::create();
    snippet->setSlideObjects(benchshows::travelSlides(addedSlides()));
    snippet->attachModelAfterReading();
    return snippet;
};
auto dropSnippet = [](SVAuthoringSlideshowController &controller, const std::shared_ptr<SVMacDocument> &snippet) {
    const auto slides = controller.importSlideObjects(
        *snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
    controller.insert(slides, controller.countOfSlideObjects() / 2,
                      Options(Options::fillBlankSlides | Options::breakAtChapter | Options::localizeText));
};

void BM_SnippetIntoEmptyShow(benchmark::State &state)
{
    actOn(state, 0, snippetFile, dropSnippet);
}

void BM_SnippetIntoLargeShow(benchmark::State &state)
{
    actOn(state, largeShow(), snippetFile, dropSnippet);
}

} // namespace

BENCHMARK(BM_AttachShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AttachTenTimesTheShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteIntoEmptyShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteIntoLargeShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportIntoEmptyShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportIntoLargeShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnippetIntoEmptyShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnippetIntoLargeShow)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // CPU time: the machine these run on is shared.
    RatioReporter reporter(RatioReporter::Clock::cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("large show %d slides; each action adds %d\n", largeShow(), addedSlides());
    const auto ratio = [&reporter](const char *what, const char *run, const char *baseline, RatioReporter::Aim aim,
                                   const char *detail = "") {
        if (const double base = reporter.time(baseline); base > 0)
            RatioReporter::printRatio(what, reporter.time(run) / base, aim, detail);
    };
    // In proportion to the slides it adds: ten times the slides, ten times the time, give or take a twentieth.
    ratio("attach of ten times the slides / attach of the slides", "BM_AttachTenTimesTheShow", "BM_AttachShow",
          RatioReporter::Aim::atMost(10.5), "in proportion: 10; each size after one attach of its own");
    ratio("paste into the large show / into an empty show", "BM_PasteIntoLargeShow", "BM_PasteIntoEmptyShow",
          RatioReporter::Aim::atMost(2));
    ratio("import into the large show / into an empty show", "BM_ImportIntoLargeShow", "BM_ImportIntoEmptyShow",
          RatioReporter::Aim::atMost(2));
    ratio("snippet into the large show / into an empty show", "BM_SnippetIntoLargeShow", "BM_SnippetIntoEmptyShow",
          RatioReporter::Aim::atMost(2));
    benchmark::Shutdown();
    return 0;
}
