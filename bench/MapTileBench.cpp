// The offline world map's drawing against the decoding and encoding that a map of ready-made pictures would
// cost instead. Tiles: the 64 tiles of level 3 drawn without any tile cache, against decoding the same 64
// tiles from PNG files on disk. Snapshot: a 2112 × 1188 map picture (the render size of a 1920 × 1080 slide)
// against JPEG-encoding that same picture alone at the quality the map layer stores. Each pair runs in turn
// within every iteration, so that the machine's load weighs on both alike; the time reported is the
// drawing's, "baseline_ms" the other's and "ratio" their quotient. A large snapshot draws in bands on several
// threads: "cpu_ratio" is its quotient in processor time over all threads.
#include "platform/maps/MapProjection.h"
#include "platform/maptiles/MapSnapshotter.h"
#include "platform/maptiles/OfflineWorldMap.h"

#include "RatioReporter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The processor time of every thread of the process so far: a snapshot draws on several at once.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::vector<MapTileKey> levelThree()
{
    std::vector<MapTileKey> keys;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            keys.push_back({3, x, y});
    return keys;
}

// The same tiles as PNG files, drawn once.
const std::vector<QString> &tileFiles(MapStyle style)
{
    static QTemporaryDir folder;
    static std::map<MapStyle, std::vector<QString>> files;
    std::vector<QString> &paths = files[style];
    if (paths.empty()) {
        OfflineWorldMap map;
        for (const MapTileKey &key : levelThree()) {
            const QString path =
                folder.filePath(QStringLiteral("%1-%2-%3.png").arg(mapStyleName(style)).arg(key.x).arg(key.y));
            map.tile(key, style).save(path, "PNG");
            paths.push_back(path);
        }
    }
    return paths;
}

std::map<std::string, double> ratios;

// Draws the 64 tiles, then decodes their files. `freshMap`: each iteration opens the map anew (reads and
// projects every feature again); otherwise the map's data stays loaded as in a running program, while no
// tile is kept.
void tilesAgainstDecoding(benchmark::State &state, MapStyle style, bool freshMap, const std::string &name)
{
    const std::vector<QString> &files = tileFiles(style);
    const std::vector<MapTileKey> keys = levelThree();
    auto kept = std::make_unique<OfflineWorldMap>();
    for (const MapTileKey &key : keys)
        benchmark::DoNotOptimize(kept->tile(key, style).constBits());
    double drawing = 0, decoding = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (freshMap)
            kept = std::make_unique<OfflineWorldMap>();
        for (const MapTileKey &key : keys) {
            const QImage tile = kept->tile(key, style);
            benchmark::DoNotOptimize(tile.constBits());
        }
        const auto drawn = Clock::now();
        for (const QString &file : files) {
            const QImage tile(file);
            benchmark::DoNotOptimize(tile.constBits());
        }
        const auto decoded = Clock::now();
        drawing += seconds(start, drawn);
        decoding += seconds(drawn, decoded);
        state.SetIterationTime(seconds(start, drawn));
    }
    state.counters["baseline_ms"] = benchmark::Counter(decoding * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = decoding > 0 ? drawing / decoding : 0;
    ratios[name] = decoding > 0 ? drawing / decoding : 0;
}

void levelThreeTiles(benchmark::State &state)
{
    const auto style = MapStyle(state.range(0));
    tilesAgainstDecoding(state, style, false, "64 tiles of level 3, " + mapStyleName(style).toStdString());
}
BENCHMARK(levelThreeTiles)
    ->ArgName("style")
    ->Arg(int(MapStyle::standardLight))
    ->Arg(int(MapStyle::hybrid))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void levelThreeTilesFreshMap(benchmark::State &state)
{
    tilesAgainstDecoding(state, MapStyle::standardLight, true,
                         "64 tiles of level 3 from a map opened anew, standard-light");
}
BENCHMARK(levelThreeTilesFreshMap)->Unit(benchmark::kMillisecond)->UseManualTime();

// Central Europe, about 1,700 km across: an area a map slide shows.
MapRect europe()
{
    const MapPoint a = MapProjection::mapPoint({54.5, -1.0});
    const MapPoint b = MapProjection::mapPoint({43.0, 22.0});
    return MapRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void snapshotAgainstJpeg(benchmark::State &state)
{
    const MapSnapshotter::Options options{europe(), QSize(2112, 1188), MapStyle(state.range(0))};
    const auto map = OfflineWorldMap::shared();
    double drawing = 0, encoding = 0, drawingProcessor = 0, encodingProcessor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startProcessor = processSeconds();
        QString error;
        const QImage image = MapSnapshotter::render(options, *map, &error);
        const auto drawn = Clock::now();
        const double drawnProcessor = processSeconds();
        if (image.isNull()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 50);
        benchmark::DoNotOptimize(jpeg.data());
        const auto encoded = Clock::now();
        drawingProcessor += drawnProcessor - startProcessor;
        encodingProcessor += processSeconds() - drawnProcessor;
        drawing += seconds(start, drawn);
        encoding += seconds(drawn, encoded);
        state.SetIterationTime(seconds(start, drawn));
    }
    state.counters["baseline_ms"] = benchmark::Counter(encoding * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = encoding > 0 ? drawing / encoding : 0;
    // The drawing's processor time over all its threads, against the encoding's.
    state.counters["cpu_ratio"] = encodingProcessor > 0 ? drawingProcessor / encodingProcessor : 0;
    ratios["2112 x 1188 snapshot / its JPEG, " + mapStyleName(options.style).toStdString()] =
        encoding > 0 ? drawing / encoding : 0;
    ratios["2112 x 1188 snapshot / its JPEG in processor time, " + mapStyleName(options.style).toStdString()] =
        encodingProcessor > 0 ? drawingProcessor / encodingProcessor : 0;
}
BENCHMARK(snapshotAgainstJpeg)
    ->ArgName("style")
    ->Arg(int(MapStyle::standardLight))
    ->Arg(int(MapStyle::satellite))
    ->Arg(int(MapStyle::hybrid))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("(style %d: standard light, %d: satellite, %d: hybrid)\n", int(MapStyle::standardLight),
                int(MapStyle::satellite), int(MapStyle::hybrid));
    for (const auto &[name, ratio] : ratios)
        RatioReporter::printRatio(name + ", drawing / its baseline", ratio, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
