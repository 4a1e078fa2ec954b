// A long GPX track read into route points as an inserted or dropped .gpx file is, against reading the file's
// bytes alone. Besides the time, each run reports the heap the process grew by while it ran (the peak of its
// resident memory, reset before each pass) per track point: a long track must cost memory in proportion to
// its points, not to the markup around them. The figures printed last are the ratios to the reading.
// SLIDOVIA_BENCH_GPX_POINTS sets the track's length (default 1,000,000 points, about 80 MB of GPX; the quick
// CTest run takes 20,000).
#include "editingrenderers/SVGpxDocument.h"
#include "editingrenderers/SVMapRouteImport.h"

#include "BenchResidentMemory.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

qsizetype pointCount()
{
    if (const char *text = std::getenv("SLIDOVIA_BENCH_GPX_POINTS"))
        return std::max(1ll, std::atoll(text));
    return std::getenv("SLIDOVIA_BENCH_SLIDES") ? 20'000 : 1'000'000;
}

// A recorded walk of points a few metres apart, each with its elevation and time, as trackers write them.
const QString &trackFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("long.gpx"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                  "xmlns=\"http://www.topografix.com/GPX/1/1\">\n <trk><name>Walk</name><trkseg>\n");
        double latitude = 46.5, longitude = 7.9;
        char line[256];
        for (qsizetype i = 0, count = pointCount(); i < count; ++i) {
            latitude += 0.00003 * std::sin(double(i) * 0.01);
            longitude += 0.00004 * std::cos(double(i) * 0.013);
            const qint64 seconds = 1'600'000'000 + i;
            const int length = std::snprintf(
                line, sizeof line, "  <trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>%s</time></trkpt>\n",
                latitude, longitude, 1000 + double(i % 500) * 0.1,
                QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate).toLatin1().constData());
            out.write(line, length);
        }
        out.write(" </trkseg></trk>\n</gpx>\n");
        return file;
    }();
    return path;
}

template <class Pass> void measured(benchmark::State &state, Pass &&pass)
{
    const QString &path = trackFile();
    double grown = 0; // MiB
    for (auto _ : state) {
        benchmemory::resetPeak();
        const double before = benchmemory::resident().total;
        pass(path);
        grown = std::max(grown, benchmemory::resident().peak - before);
    }
    state.counters["points"] = double(pointCount());
    state.counters["peak_MB"] = grown;
    state.counters["bytes_per_point"] = grown * 1024.0 * 1024.0 / double(pointCount());
}

void readBytes(benchmark::State &state)
{
    measured(state, [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    });
}
BENCHMARK(readBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void readRoute(benchmark::State &state)
{
    measured(state, [](const QString &path) {
        const SVGpxDocument document = SVGpxDocument::read(path);
        const auto route = SVMapRouteImport::routePoints(document);
        benchmark::DoNotOptimize(route.data());
    });
}
BENCHMARK(readRoute)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("readBytes");
    if (baseline > 0)
        RatioReporter::printRatio("GPX route / reading the bytes", reporter.time("readRoute") / baseline,
                                  RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
