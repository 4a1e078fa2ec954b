// Memory and construction time of many points, colours, transforms and four-point envelopes, against the same
// count of plain QPointF, QColor and four-number values in a std::vector. A slideshow holds hundreds of thousands
// of these; the figures that matter are the ratios to the baseline ("bytes/object" is the growth of the heap in
// use, every allocator included, while one set is built; "object bytes" leaves out the vector's own slot).
#include "RatioReporter.h"

#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointF>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

constexpr int objectCount = 300000;
// Objects attached to a document also hold an entry each in its identity registry.
constexpr int attachedCount = 30000;

std::map<std::string, double> &bytesPerObject()
{
    static std::map<std::string, double> bytes;
    return bytes;
}

// Runs `build` once per iteration and reports the heap bytes it took per object, the vector included.
// `reset` runs after each iteration, outside the measure.
// The figure is kept under `name` for the ratios printed at the end.
template <class Build>
void measure(benchmark::State &state, const std::string &name, Build build, int count = objectCount,
             const std::function<void()> &reset = {})
{
    std::size_t bytes = 0;
    std::size_t slot = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto objects = build();
        bytes = heapInUse() - before;
        slot = sizeof(objects[0]);
        benchmark::DoNotOptimize(objects.data());
        state.PauseTiming();
        objects = {};
        if (reset)
            reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    const double perObject = static_cast<double>(bytes) / count;
    state.counters["bytes/object"] = perObject;
    state.counters["object bytes"] = perObject - static_cast<double>(slot);
    bytesPerObject()[name] = perObject;
}

void plainPoints(benchmark::State &state)
{
    measure(state, "plainPoints", [] {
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
    measure(state, "modelPoints", [] {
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
    measure(state, "plainColors", [] {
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
    measure(state, "modelColors", [] {
        std::vector<std::shared_ptr<SVColor>> colors;
        colors.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            colors.push_back(std::make_shared<SVColor>(0.5, 0.25, (i % 100) / 100.0, 1.0));
        return colors;
    });
}
BENCHMARK(modelColors)->Unit(benchmark::kMillisecond);

void plainTransforms(benchmark::State &state)
{
    measure(state, "plainTransforms", [] {
        std::vector<std::array<double, 4>> transforms;
        transforms.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            transforms.push_back({i * 0.001, 0.5, 1.0, 0.0});
        return transforms;
    });
}
BENCHMARK(plainTransforms)->Unit(benchmark::kMillisecond);

void modelTransforms(benchmark::State &state)
{
    measure(state, "modelTransforms", [] {
        std::vector<std::shared_ptr<SVTransform>> transforms;
        transforms.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            transforms.push_back(std::make_shared<SVTransform>(i * 0.001, 0.5, 1.0, 0.0));
        return transforms;
    });
}
BENCHMARK(modelTransforms)->Unit(benchmark::kMillisecond);

void plainFourPointCurves(benchmark::State &state)
{
    measure(state, "plainFourPointCurves", [] {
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
    measure(state, "modelEnvelopes", [] {
        std::vector<std::shared_ptr<SVEnvelope>> curves;
        curves.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i)
            curves.push_back(SVModelObject::make<SVEnvelope>(0.0, 0.1, 0.9, 1.0));
        return curves;
    });
}
BENCHMARK(modelEnvelopes)->Unit(benchmark::kMillisecond);

// The same envelopes attached to a document, as in a show: each registers itself and its points.
void attachedEnvelopes(benchmark::State &state)
{
    // A fresh document for each iteration, so that the registry of the measured one starts empty.
    auto document = std::make_shared<SVDocument>();
    measure(
        state, "attachedEnvelopes",
        [&document] {
            std::vector<std::shared_ptr<SVEnvelope>> curves;
            curves.reserve(attachedCount);
            for (int i = 0; i < attachedCount; ++i) {
                curves.push_back(SVModelObject::make<SVEnvelope>(0.0, 0.1, 0.9, 1.0));
                curves.back()->setDocument(document);
            }
            return curves;
        },
        attachedCount, [&document] { document = std::make_shared<SVDocument>(); });
}
BENCHMARK(attachedEnvelopes)->Unit(benchmark::kMillisecond);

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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::map<std::string, double> &bytes = bytesPerObject();
    const auto ratio = [&bytes](const char *label, const std::string &model, const std::string &plain) {
        const auto m = bytes.find(model);
        const auto p = bytes.find(plain);
        if (m != bytes.end() && p != bytes.end() && p->second > 0)
            RatioReporter::printRatio(std::string(label) + ", bytes an object / a plain value's", m->second / p->second,
                                      RatioReporter::noAim, RatioReporter::format("%.0f bytes/object", m->second), 1);
    };
    ratio("point", "modelPoints", "plainPoints");
    ratio("colour", "modelColors", "plainColors");
    ratio("transform", "modelTransforms", "plainTransforms");
    ratio("four-point envelope", "modelEnvelopes", "plainFourPointCurves");
    ratio("four-point envelope in a document", "attachedEnvelopes", "plainFourPointCurves");
    if (const double plain = reporter.time("plainLinearValue"); plain > 0)
        RatioReporter::printRatio("envelope value / plain linear value", reporter.time("envelopeValue") / plain,
                                  RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
