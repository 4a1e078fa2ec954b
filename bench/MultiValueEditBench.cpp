// One colour pick over 1,000 selected text layers as the options panel makes it: the new colour written as a
// one-value set through the selection controller, then the distinct colours read back as the pickers show
// them. The baseline is a plain loop that calls each layer's setter with the same colour. The figure is the
// ratio selection / direct, printed after the run; the aim is 2 or less. A second figure sets the pick against
// what it does without key-value access: the same setters, then the distinct colours read back through each
// layer's getters. The controller announces the changed layers one main-queue turn after the pick, as the
// program's event loop runs it; the pick's figures run that turn untimed after each pick (left queued, the
// controller's record of changed layers would grow by a thousand entries a pick), and a third figure times it
// with the pick.
#include "RatioReporter.h"

#include "controllers/SVTextObjectsController.h"
#include "effects/SVShadowEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/VariantConverter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int layerCount = 1000;
const QString colorKeyPath = QStringLiteral("effectShadow.color");

std::vector<std::shared_ptr<SVTextObject>> makeLayers()
{
    std::vector<std::shared_ptr<SVTextObject>> layers;
    layers.reserve(layerCount);
    for (int i = 0; i < layerCount; ++i)
        layers.push_back(SVModelObject::make<SVTextObject>(nullptr, nullptr));
    return layers;
}

// Two colours taken in turn, so that every pick really changes every layer.
std::shared_ptr<SVColor> pick(int64_t iteration)
{
    return iteration % 2 ? std::make_shared<SVColor>(0.9, 0.2, 0.1, 1.0)
                         : std::make_shared<SVColor>(0.1, 0.4, 0.8, 1.0);
}

void directSetters(benchmark::State &state)
{
    const auto layers = makeLayers();
    int64_t iteration = 0;
    for (auto _ : state) {
        const auto colour = pick(iteration++);
        for (const auto &layer : layers)
            layer->effectShadow()->setColor(colour);
        benchmark::DoNotOptimize(layers.back()->effectShadow()->color());
    }
    state.SetItemsProcessed(state.iterations() * layerCount);
}

void directSettersAndRead(benchmark::State &state)
{
    const auto layers = makeLayers();
    int64_t iteration = 0;
    for (auto _ : state) {
        const auto colour = pick(iteration++);
        for (const auto &layer : layers)
            layer->effectShadow()->setColor(colour);
        platform::DistinctValues<std::shared_ptr<SVColor>> shown;
        for (const auto &layer : layers)
            shown.add(layer->effectShadow()->color(), platform::VariantConverter<std::shared_ptr<SVColor>>::equal);
        benchmark::DoNotOptimize(shown.values());
    }
    state.SetItemsProcessed(state.iterations() * layerCount);
}

void selectionPick(benchmark::State &state, bool timeAnnouncements)
{
    const auto layers = makeLayers();
    auto selection = std::make_shared<SVTextObjectsController>(nullptr);
    selection->setSelectedObjects(platform::ObjectList(layers.begin(), layers.end()), false);
    auto colours = selection->binding<std::shared_ptr<SVColor>>(colorKeyPath);
    int64_t iteration = 0;
    for (auto _ : state) {
        colours.setValue({pick(iteration++)});
        const auto shown = colours.value();
        benchmark::DoNotOptimize(shown);
        if (shown.size() != 1)
            state.SkipWithError("the layers do not show one colour after the pick");
        if (timeAnnouncements) {
            platform::DispatchQueue::main().runPending();
        } else {
            state.PauseTiming();
            platform::DispatchQueue::main().runPending();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * layerCount);
}

BENCHMARK(directSetters)->Name("Direct/colourPick")->Unit(benchmark::kMicrosecond);
BENCHMARK(directSettersAndRead)->Name("DirectAndRead/colourPick")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(selectionPick, pick, false)->Name("Selection/colourPick")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(selectionPick, announced, true)->Name("SelectionAnnounced/colourPick")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // key-value access runs on the main thread of an application
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Clock::cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double direct = reporter.time("Direct/colourPick");
    const double selection = reporter.time("Selection/colourPick");
    const double directAndRead = reporter.time("DirectAndRead/colourPick");
    if (direct > 0)
        RatioReporter::printRatio("colour pick, selection / direct", selection / direct, RatioReporter::Aim::atMost(2),
                                  {}, 1);
    const double announced = reporter.time("SelectionAnnounced/colourPick");
    if (directAndRead > 0)
        RatioReporter::printRatio("colour pick, selection / direct with the read", selection / directAndRead,
                                  RatioReporter::noAim, {}, 1);
    if (direct > 0)
        RatioReporter::printRatio("colour pick with the announcements, selection / direct", announced / direct,
                                  RatioReporter::noAim, {}, 1);
    benchmark::Shutdown();
    return 0;
}
