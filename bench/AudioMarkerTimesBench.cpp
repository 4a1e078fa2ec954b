// The marker times that the checkpoint computation asks of every playing audio item at each slide that
// advances on a marker: a looping item with 20 active markers, whose 10,000 times are laid out once and then
// only shifted, against the same call when the layout has to be built every time.
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<SVAudioObject> loopingItem()
{
    auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    item->setExternalDurationValue(200.0);
    item->setOutPoint(180.0);
    item->setInPoint(20.0);
    std::vector<std::shared_ptr<SVAudioMarker>> markers;
    for (int i = 0; i < 20; ++i)
        markers.push_back(std::make_shared<SVAudioMarker>(25.0 + i * 7.5));
    item->setAudioMarkers(markers);
    item->setLoops(true);
    return item;
}

void rebuiltMarkerTimes(benchmark::State &state)
{
    const auto item = loopingItem();
    double start = 0.0;
    for (auto _ : state) {
        item->setCachedAudioMarkerTimes(std::nullopt);
        benchmark::DoNotOptimize(item->estimatedAudioMarkerTimes(start += 1.0).data());
    }
}
BENCHMARK(rebuiltMarkerTimes)->Unit(benchmark::kMicrosecond);

void cachedMarkerTimes(benchmark::State &state)
{
    const auto item = loopingItem();
    double start = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(item->estimatedAudioMarkerTimes(start += 1.0).data());
}
BENCHMARK(cachedMarkerTimes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
