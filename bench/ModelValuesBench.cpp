// Memory and construction time of many points, colours and four-point envelopes, against the same count
// of plain QPointF and QColor values in a std::vector. A slideshow holds hundreds of thousands of these; the figures
// that matter are the ratios to the baseline ("bytes/object" is the growth of the heap in use, every allocator
// included, while one set is built).
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include <QColor>
#include <QPointF>
#include <array>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

constexpr int objectCount = 300000;

// Runs `build` once per iteration and reports the heap bytes it took per object, the vector included.
template <class Build> void measure(benchmark::State &state, Build build)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto objects = build();
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(objects.data());
        state.PauseTiming();
        objects = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objectCount);
    state.counters["bytes/object"] = static_cast<double>(bytes) / objectCount;
}

void plainPoints(benchmark::State &state)
{
    measure(state, [] {
        std::vector<QPointF> points;
        points.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            points.emplace_back(i * 0.001, 1.0);
        return points;
    });
}
BENCHMARK(plainPoints)->Unit(benchmark::kMillisecond);

void modelPoints(benchmark::State &state)
{
    measure(state, [] {
        std::vector<std::shared_ptr<SVPoint>> points;
        points.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            points.push_back(std::make_shared<SVPoint>(i * 0.001, 1.0));
        return points;
    });
}
BENCHMARK(modelPoints)->Unit(benchmark::kMillisecond);

void plainColors(benchmark::State &state)
{
    measure(state, [] {
        std::vector<QColor> colors;
        colors.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            colors.push_back(QColor::fromRgbF(0.5f, 0.25f, float(i % 100) / 100.0f, 1.0f));
        return colors;
    });
}
BENCHMARK(plainColors)->Unit(benchmark::kMillisecond);

void modelColors(benchmark::State &state)
{
    measure(state, [] {
        std::vector<std::shared_ptr<SVColor>> colors;
        colors.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            colors.push_back(std::make_shared<SVColor>(0.5, 0.25, (i % 100) / 100.0, 1.0));
        return colors;
    });
}
BENCHMARK(modelColors)->Unit(benchmark::kMillisecond);

void plainFourPointCurves(benchmark::State &state)
{
    measure(state, [] {
        std::vector<std::array<QPointF, 4>> curves;
        curves.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            curves.push_back({QPointF(0, 0), QPointF(0.1, 1), QPointF(0.9, 1), QPointF(1, 0)});
        return curves;
    });
}
BENCHMARK(plainFourPointCurves)->Unit(benchmark::kMillisecond);

void modelEnvelopes(benchmark::State &state)
{
    measure(state, [] {
        std::vector<std::shared_ptr<SVEnvelope>> curves;
        curves.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            curves.push_back(SVModelObject::make<SVEnvelope>(0.0, 0.1, 0.9, 1.0));
        return curves;
    });
}
BENCHMARK(modelEnvelopes)->Unit(benchmark::kMillisecond);

// The evaluation of every frame: no allocation, one walk.
void envelopeValue(benchmark::State &state)
{
    const auto curve = SVModelObject::make<SVEnvelope>(0.0, 0.1, 0.9, 1.0);
    const SVEnvelope::Values &values = curve->values();
    double x = 0.0;
    for (auto _ : state) {
        x = x >= 1.0 ? 0.0 : x + 0.001;
        benchmark::DoNotOptimize(values.y(x));
    }
}
BENCHMARK(envelopeValue);

// The same evaluation on the plain snapshot that frames and renderers read.
void curveValue(benchmark::State &state)
{
    const SVEnvelope::Curve curve = SVModelObject::make<SVEnvelope>(0.0, 0.1, 0.9, 1.0)->curve();
    double x = 0.0;
    for (auto _ : state) {
        x = x >= 1.0 ? 0.0 : x + 0.001;
        benchmark::DoNotOptimize(curve.y(x));
    }
}
BENCHMARK(curveValue);

void plainLinearValue(benchmark::State &state)
{
    const std::array<QPointF, 4> curve{QPointF(0, 0), QPointF(0.1, 1), QPointF(0.9, 1), QPointF(1, 0)};
    double x = 0.0;
    for (auto _ : state) {
        x = x >= 1.0 ? 0.0 : x + 0.001;
        double y = curve[3].y();
        for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
            if (curve[k].x() <= x && x < curve[k + 1].x()) {
                y = curve[k].y() +
                    (x - curve[k].x()) / (curve[k + 1].x() - curve[k].x()) * (curve[k + 1].y() - curve[k].y());
                break;
            }
        }
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(plainLinearValue);

} // namespace

BENCHMARK_MAIN();
