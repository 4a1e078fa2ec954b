// The route geometry of a 10,000-point GPX-like track (resampling, smoothing, fractions, outline), against
// reading the track alone (its points projected into the route layer's pixel space). The figure printed last
// is the ratio of the geometry to the reading.
#include "analysis/SVMapRouteGeometry.h"
#include "analysis/SVTrackPoints.h"
#include "layers/SVMapObject.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

// A wandering track of 10,000 recorded points, about 2 to 5 metres apart, around one place.
const SVMapObject::MapValues &track()
{
    static const SVMapObject::MapValues values = [] {
        SVMapObject::MapValues made;
        SVMapObject::RoutePoints points;
        double latitude = 46.5;
        double longitude = 7.9;
        for (int i = 0; i < 10000; ++i) {
            latitude += 0.00003 * std::sin(i * 0.01) + 0.00001 * std::sin(i * 0.37);
            longitude += 0.00004 * std::cos(i * 0.013) + 0.00001 * std::cos(i * 0.29);
            points.push_back(SVMapObject::RoutePoint::polar(latitude, longitude, 1000 + i * 0.1));
        }
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const auto &point : points) {
            const QPointF p = point.mapPoint();
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        made.map.minX = minX;
        made.map.maxX = maxX;
        made.map.minY = minY;
        made.map.maxY = maxY;
        made.route.points = std::move(points);
        return made;
    }();
    return values;
}

const QSizeF layerSize(3840, 2160);

void readTrack(benchmark::State &state)
{
    for (auto _ : state) {
        const auto points = SVMapRouteGeometry::localPoints(track(), layerSize);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(readTrack)->Unit(benchmark::kMillisecond);

void routeGeometry(benchmark::State &state)
{
    for (auto _ : state) {
        SVTrackPoints geometry;
        geometry.setLineWidth(16);
        geometry.setOriginal(SVMapRouteGeometry::localPoints(track(), layerSize));
        benchmark::DoNotOptimize(geometry.hull().size());
    }
}
BENCHMARK(routeGeometry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("readTrack");
    if (baseline > 0)
        RatioReporter::printRatio("route geometry / reading the track", reporter.time("routeGeometry") / baseline,
                                  RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
