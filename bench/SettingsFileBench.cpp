// Opening a settings file that holds one very large typed value, against reading the file's bytes alone.
// Each run reports the memory the process grew by while it ran (the peak of its resident memory, reset
// before the run): a value far beyond anything the program stores must cost the start a few times its size
// at most, not the many times that decoding it in full would. The figures printed last are the ratios to
// the reading. SLIDOVIA_BENCH_SETTINGS_MB sets the value's size in the file (default 100 MB; the quick CTest
// run takes 4).
#include "platform/foundation/UserDefaults.h"

#include "BenchResidentMemory.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

qint64 valueBytes()
{
    if (const char *text = std::getenv("SLIDOVIA_BENCH_SETTINGS_MB"))
        return std::max(1ll, std::atoll(text)) << 20;
    return qint64(std::getenv("SLIDOVIA_BENCH_SLIDES") ? 4 : 100) << 20;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A list of one-letter texts, the form that grows most when decoded: eleven bytes of stream each.
const QString &settingsFile()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("Slidovia.ini"));
        QByteArray form;
        QDataStream stream(&form, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        const quint32 count = quint32(valueBytes() * 3 / 4 / 11);
        stream << quint32(QMetaType::QVariantList) << qint8(0) << count;
        const QVariant letter(QStringLiteral("x"));
        for (quint32 i = 0; i < count; ++i)
            stream << letter;
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("[General]\nbefore=1\nlarge=@Variant(");
        out.write(form.toBase64());
        out.write(")\nafter=2\n");
        return file;
    }();
    return path;
}

// The peak of each benchmark, by name, for the ratio printed last.
std::map<std::string, double> &peaks()
{
    static std::map<std::string, double> kept;
    return kept;
}

template <class Pass> void measured(benchmark::State &state, const std::string &name, Pass &&pass)
{
    const QString &path = settingsFile();
    double grown = 0; // MiB
    for (auto _ : state) {
        benchmemory::resetPeak(true);
        const double before = benchmemory::resident().total;
        pass(path);
        grown = std::max(grown, benchmemory::resident().peak - before);
    }
    state.counters["value_MB"] = double(valueBytes()) / (1 << 20);
    state.counters["peak_MB"] = grown;
    peaks()[name] = grown;
}

void readBytes(benchmark::State &state)
{
    measured(state, "readBytes", [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    });
}
BENCHMARK(readBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Once only: the settings keep a file they read for the next store on the same path.
void openSettings(benchmark::State &state)
{
    measured(state, "openSettings", [](const QString &path) {
        platform::UserDefaults defaults(path);
        benchmark::DoNotOptimize(defaults.value(QStringLiteral("large")));
        benchmark::DoNotOptimize(defaults.value(QStringLiteral("after")));
    });
}
BENCHMARK(openSettings)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("readBytes");
    if (baseline > 0)
        RatioReporter::printRatio("opening the settings / reading the bytes, in time",
                                  reporter.time("openSettings") / baseline, RatioReporter::noAim);
    if (peaks()["readBytes"] > 0)
        RatioReporter::printRatio("the same in peak memory", peaks()["openSettings"] / peaks()["readBytes"],
                                  RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
