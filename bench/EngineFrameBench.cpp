// One frame of the playback engine in a 1,000-slide show with three layers a slide: jobs, slideshow time,
// advancing, ducking, every current layer's phase machine and animation, the layer passes, the transition,
// loading ahead. The figures are the frame's cost against the 60 fps budget (1/60 s) and against the frame of
// a one-slide show without layers, measured in the same run.
#include "document/SVMacDocument.h"
#include "engine/SVEngine.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "gpustage/SVSteppedStageView.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/RendererStubs.h"

#include "RatioReporter.h"

#include "gpustage/SVMetalRendererFactory.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr int slideCount = 1000;
constexpr int layersPerSlide = 3;
constexpr double slideSeconds = 2.0;

// A renderer that takes its calls and draws nothing, so that the figure is the engine's own.
class SilentRenderer : public LayerRendererStub {
public:
    void preApplyEffects(double fraction, const std::optional<SVTime> &) override
    {
        benchmark::DoNotOptimize(fraction);
    }
    void draw(const SVLayerDrawContext &frame) override
    {
        benchmark::DoNotOptimize(frame.lifetimeFraction + frame.opacity + frame.layerTransform.x);
    }
    void resize(const QSizeF &) override {}
};

// A layer whose medium is ready at once.
class BenchLayer : public SVEngineVisualObject {
public:
    using SVEngineVisualObject::SVEngineVisualObject;
    void load() override { setPhase(Phase::loaded); }
    void unload() override {}
    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &) override
    {
        setLayerRenderers({std::make_shared<SilentRenderer>()});
    }
};

class BenchEngine : public SVEngine {
public:
    using SVEngine::SVEngine;
    std::shared_ptr<SVEngineMediaObject> createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override
    {
        auto layer = SVEngineMediaObject::make<BenchLayer>(
            object, slide, document, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
        layer->setWantsAsyncLoading(false);
        return layer;
    }
};

std::shared_ptr<SVDocument> showOf(int slides, int layers)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> list;
    for (int i = 0; i < slides; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 0.5));
        slide->setDuration(slideSeconds);
        std::vector<std::shared_ptr<SVVisualObject>> images;
        for (int layer = 0; layer < layers; ++layer) {
            auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            image->setStoredTransforms({std::make_shared<SVTransform>(0.0, 0.0, 1.0, 0.0),
                                        std::make_shared<SVTransform>(100.0, 50.0, 1.5, 10.0)});
            images.push_back(image);
        }
        slide->setVisualObjects(images);
        list.push_back(slide);
    }
    document->setSlideObjects(list);
    document->attachModelAfterReading();
    return document;
}

// Steps frames through the show at 60 a second, starting it again (outside the timing) at its end.
void runFrames(benchmark::State &state, int slides, int layers)
{
    // Built once per show: the benchmark library calls this several times to settle the iteration count.
    static std::map<std::pair<int, int>, std::shared_ptr<SVDocument>> shows;
    auto &document = shows[{slides, layers}];
    if (!document)
        document = showOf(slides, layers);
    const auto view = std::make_shared<SVSteppedStageView>();
    std::shared_ptr<BenchEngine> engine;
    int64_t frame = 0;
    const auto restart = [&] {
        engine = SVEngine::make<BenchEngine>(document, 1.0, 60.0);
        engine->setStageView(view);
        view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
        engine->preload(0);
        frame = 0;
    };
    restart();
    for (auto _ : state) {
        view->step(SVTime(frame++, 60));
        if (engine->state() >= SVEngineState::stopping || frame % 600 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            if (engine->state() >= SVEngineState::stopping)
                restart();
            state.ResumeTiming();
        }
    }
    state.counters["slide"] = engine->currentSlideIndex();
}

void BM_EmptyShowFrame(benchmark::State &state)
{
    runFrames(state, 1, 0);
}
BENCHMARK(BM_EmptyShowFrame);

void BM_ThousandSlideFrame(benchmark::State &state)
{
    runFrames(state, slideCount, layersPerSlide);
}
BENCHMARK(BM_ThousandSlideFrame);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    SVMetalRendererFactory::install();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.time("BM_ThousandSlideFrame");
    const double empty = reporter.time("BM_EmptyShowFrame");
    // The reporter's times are in seconds.
    constexpr double budget = 1.0 / 60.0;
    if (frame > 0)
        RatioReporter::printRatio("engine frame / 60 fps budget", frame / budget, RatioReporter::noAim, {}, 6);
    if (frame > 0 && empty > 0)
        RatioReporter::printRatio("engine frame / empty-show frame", frame / empty, RatioReporter::noAim, {}, 4);
    benchmark::Shutdown();
    return 0;
}
