// Dropping 500 photos into an empty show through the authoring controller (one slide each, with the
// default animation) and undoing the drop, against building the same 500 slides through the model alone.
#include "RatioReporter.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int photoCount = 500;

// Layers that carry only a pixel size and a path; no image files are written for them. Each
// iteration asks for a new set, because the previous one has been put into another document.
std::vector<std::shared_ptr<SVVisualObject>> photos()
{
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    layers.reserve(photoCount);
    for (int index = 0; index < photoCount; ++index) {
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        image->setImageValues(SVImageObject::ImageValues{QSizeF(4032, 3024), 1});
        image->setMediaFileIdentifier(QStringLiteral("/photos/%1.jpg").arg(index));
        layers.push_back(image);
    }
    return layers;
}

// Slides are made inside the timed part because the controller's insertion has to make its own as
// well. Creating the document and the photos is left out in both benchmarks.
void BM_ModelOnlyBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = SVMacDocument::create();
        const auto layers = photos();
        state.ResumeTiming();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        slides.reserve(layers.size());
        for (const auto &layer : layers) {
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->insertObjectInVisualObjects(layer, 0);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        benchmark::DoNotOptimize(document->slideObjects().size());
        state.PauseTiming();
        document->documentWillClose();
        // Timing runs again before the locals of the body go out of scope, so letting go of them
        // counts, here and in the other benchmark alike.
        state.ResumeTiming();
    }
    // Reported as photos per second: 500 for each iteration.
    state.SetItemsProcessed(state.iterations() * photoCount);
}

void BM_AuthoringInsertAndUndo(benchmark::State &state)
{
    using O = SVAuthoringSlideshowController::Options;
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = SVMacDocument::create<SVAuthoringDocument>();
        // As the program has it once the window has loaded: undo is recorded.
        document->makeWindowControllers();
        const auto controller = document->authoringController();
        // The group is opened and closed by hand below, as no event loop turns between the
        // insertion and the undo.
        document->undoManager()->setGroupsByEvent(false);
        const auto layers = photos();
        state.ResumeTiming();
        document->undoManager()->beginUndoGrouping();
        controller->insert(layers, 0, 0, O::fillBlankSlides | O::initializeAnimations);
        // The group has to be closed before the undo, so that a single step takes back the whole
        // drop and not just its last change.
        document->undoManager()->endUndoGrouping();
        document->undoManager()->undo();
        benchmark::DoNotOptimize(controller->countOfSlideObjects());
        state.PauseTiming();
        document->documentWillClose();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * photoCount);
}

} // namespace

BENCHMARK(BM_ModelOnlyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuthoringInsertAndUndo)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Made before any document, and first to see the arguments: Qt removes the options it knows
    // from argc and argv, and the benchmark library then parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the benchmark functions, since the times are looked up by them after
    // the run. Only a positive baseline is divided by; otherwise no ratio is printed. With 10 ms
    // for the model and 40 ms for the controller the ratio is 4.
    if (const double baseline = reporter.time("BM_ModelOnlyBaseline"); baseline > 0)
        RatioReporter::printRatio("authoring insert and undo / model only",
                                  reporter.time("BM_AuthoringInsertAndUndo") / baseline, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
