// Building a 1,000-slide slideshow (an image, a title and a map on every slide, an audio item on every tenth),
// writing it to an XML property list through the structured road and reading it back, against libplist
// parsing the same bytes. The figures are the ratios to that baseline and the process's peak memory.
#include "document/SVMacDocument.h"

#include <QGuiApplication>

#include "BenchShows.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <plist/plist.h>
#include <sys/resource.h>

namespace {

using benchshows::slideCount;

// Measures building a show, turning it into property list bytes and reading them back. The
// libplist baseline and the decode benchmark share one set of bytes, encoded once, so both read
// identical input; the build benchmarks make a new show in every iteration. main divides each time
// by the baseline's.
std::shared_ptr<SVMacDocument> buildShow()
{
    auto show = SVMacDocument::create();
    show->setSlideObjects(benchshows::travelSlides());
    return show;
}

// Encodes on the first call only. main makes that call when it prints the size, before the
// benchmarks run, so no timed loop pays for it.
const QByteArray &storedBytes()
{
    static const QByteArray bytes = buildShow()->encodeToPropertyListData();
    return bytes;
}

void BM_LibplistParse(benchmark::State &state)
{
    const QByteArray &bytes = storedBytes();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        // Freeing the tree is part of the baseline's time; without it every iteration would leak a
        // whole parse.
        plist_free(root);
    }
}

void BM_Build(benchmark::State &state)
{
    // The temporary show is let go at the end of the statement, so its release is timed with the
    // build.
    for (auto _ : state)
        benchmark::DoNotOptimize(buildShow().get());
}

void BM_BuildEncodeDecode(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = buildShow()->encodeToPropertyListData();
        const auto copy = SVMacDocument::create();
        copy->decodeFromPropertyListData(bytes);
        benchmark::DoNotOptimize(copy->slideObjects().data());
    }
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray &bytes = storedBytes();
    for (auto _ : state) {
        // A new document each time, so that no decode meets the slides of the one before; creating
        // it and letting it go count too.
        const auto copy = SVMacDocument::create();
        copy->decodeFromPropertyListData(bytes);
        benchmark::DoNotOptimize(copy->slideObjects().data());
    }
}

BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEncodeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("slideshow: %d slides, %lld bytes of XML\n", slideCount(),
                static_cast<long long>(storedBytes().size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_LibplistParse");
    if (baseline > 0) {
        RatioReporter::printRatio("build / libplist parse", reporter.time("BM_Build") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("build + encode + decode / libplist parse",
                                  reporter.time("BM_BuildEncodeDecode") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("decode / libplist parse", reporter.time("BM_Decode") / baseline,
                                  RatioReporter::noAim);
    }
    // A high-water mark over the whole run, not one benchmark's figure. Linux reports it in KiB,
    // so 524,288 prints as 512.0 MiB.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    benchmark::Shutdown();
    return 0;
}
