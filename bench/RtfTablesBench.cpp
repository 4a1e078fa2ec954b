// Writing the RTF of a 20,000-run text whose every run has a font and colours of its own, and listing the
// fonts of a 20,000-entry font table, against the baseline of the same amount of runs or entries that share
// two fonts and colours between them. Font and colour tables are found by hash, so the figures stay near 1
// instead of growing with the number of distinct entries.
#include "text/SVRTFCodec.h"

#include "RatioReporter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int runCount = 20000;

// Runs alternate between two looks, or each has a look of its own.
SVAttributedString text(bool distinct)
{
    SVAttributedString result;
    for (int i = 0; i < runCount; ++i) {
        const int look = distinct ? i : i % 2;
        SVTextAttributes attributes;
        SVTextFont font;
        font.family = QStringLiteral("Family %1").arg(look);
        attributes.font = font;
        attributes.foregroundColor = QColor::fromRgb(look % 256, (look / 256) % 256, 7);
        attributes.backgroundColor = QColor::fromRgb(9, look % 256, (look / 256) % 256);
        result.append(QStringLiteral("run "), attributes);
    }
    return result;
}

QByteArray fontTable(bool distinct)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl";
    for (int i = 0; i < runCount; ++i)
        rtf += "\\f" + QByteArray::number(i) + " Family " + QByteArray::number(distinct ? i : i % 2) + ';';
    return rtf + "}\\f0 text}";
}

void BM_WriteSharedLooks(benchmark::State &state)
{
    const SVAttributedString shared = text(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(SVRTFCodec::write(shared));
}
BENCHMARK(BM_WriteSharedLooks);

void BM_WriteDistinctLooks(benchmark::State &state)
{
    const SVAttributedString distinct = text(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(SVRTFCodec::write(distinct));
}
BENCHMARK(BM_WriteDistinctLooks);

void BM_ListSharedFonts(benchmark::State &state)
{
    const QByteArray rtf = fontTable(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(SVRTFCodec::usedFontNames(rtf));
}
BENCHMARK(BM_ListSharedFonts);

void BM_ListDistinctFonts(benchmark::State &state)
{
    const QByteArray rtf = fontTable(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(SVRTFCodec::usedFontNames(rtf));
}
BENCHMARK(BM_ListDistinctFonts);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double writeBaseline = reporter.time("BM_WriteSharedLooks");
    if (writeBaseline > 0)
        RatioReporter::printRatio("write, distinct / shared looks",
                                  reporter.time("BM_WriteDistinctLooks") / writeBaseline, RatioReporter::noAim, {}, 4);
    const double listBaseline = reporter.time("BM_ListSharedFonts");
    if (listBaseline > 0)
        RatioReporter::printRatio("font list, distinct / shared names",
                                  reporter.time("BM_ListDistinctFonts") / listBaseline, RatioReporter::noAim, {}, 4);
    benchmark::Shutdown();
    return 0;
}
