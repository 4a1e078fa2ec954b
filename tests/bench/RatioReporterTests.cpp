// The benchmarks' ratio reporter: one time per benchmark by exact name, the median standing for repetitions,
// every time in seconds.

#include "RatioReporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

BenchRun iteration(const std::string &name, double nanoseconds, benchmark::TimeUnit unit = benchmark::kNanosecond)
{
    BenchRun run;
    run.run_name.function_name = name;
    run.iterations = 1;
    run.time_unit = unit;
    run.real_accumulated_time = nanoseconds * 1e-9;
    run.cpu_accumulated_time = nanoseconds * 2e-9;
    return run;
}

BenchRun aggregate(const std::string &name, const std::string &aggregateName, double value,
                   benchmark::StatisticUnit unit = benchmark::kTime)
{
    BenchRun run = iteration(name, value);
    run.run_type = BenchRun::RT_Aggregate;
    run.aggregate_name = aggregateName;
    run.aggregate_unit = unit;
    run.iterations = 3;
    run.real_accumulated_time = value * 1e-9 * 3;
    run.cpu_accumulated_time = value * 2e-9 * 3;
    return run;
}

class QuietRatioReporter : public RatioReporter {
public:
    QuietRatioReporter() { SetOutputStream(&out); }
    explicit QuietRatioReporter(Clock clock) : RatioReporter(clock) { SetOutputStream(&out); }
    std::ostringstream out;
};

TEST(RatioReporterTest, aNameAnswersOnlyForItselfNotForLongerNamesItBegins)
{
    QuietRatioReporter reporter;
    reporter.ReportRuns({iteration("BM_BuildEncodeDecode", 900), iteration("BM_Build", 300)});
    EXPECT_DOUBLE_EQ(reporter.time("BM_Build"), 300e-9);
    EXPECT_DOUBLE_EQ(reporter.time("BM_BuildEncodeDecode"), 900e-9);
    EXPECT_EQ(reporter.time("BM_Bui"), 0);
}

TEST(RatioReporterTest, withRepetitionsTheMedianStandsForTheBenchmarkAndNoOtherAggregateDoes)
{
    QuietRatioReporter reporter;
    reporter.ReportRuns({iteration("BM_Decode", 100), iteration("BM_Decode", 400), iteration("BM_Decode", 200),
                         aggregate("BM_Decode", "mean", 233), aggregate("BM_Decode", "median", 200),
                         aggregate("BM_Decode", "stddev", 150),
                         aggregate("BM_Decode", "cv", 0.13, benchmark::kPercentage)});
    EXPECT_DOUBLE_EQ(reporter.time("BM_Decode"), 200e-9);
    // A later single run of the same family does not replace the median.
    reporter.ReportRuns({iteration("BM_Decode", 999)});
    EXPECT_DOUBLE_EQ(reporter.time("BM_Decode"), 200e-9);
}

TEST(RatioReporterTest, timesAreSecondsWhateverTheUnitAndTheClockIsChosen)
{
    QuietRatioReporter real;
    QuietRatioReporter cpu(RatioReporter::Clock::cpu);
    const std::vector<BenchRun> runs{iteration("BM_Fast", 500), iteration("BM_Slow", 500, benchmark::kMillisecond)};
    real.ReportRuns(runs);
    cpu.ReportRuns(runs);
    EXPECT_DOUBLE_EQ(real.time("BM_Fast"), 500e-9);
    EXPECT_DOUBLE_EQ(real.time("BM_Slow"), 500e-9);
    EXPECT_DOUBLE_EQ(cpu.time("BM_Fast"), 1000e-9);
    EXPECT_EQ(real.times().size(), 2u);
}

// A counter comes from the run that gives the time (the median with repetitions); the largest of the repetitions
// is kept beside it, for a peak that must stay under its bound in every run.
TEST(RatioReporterTest, countersComeFromTheTimesRunAndTheirLargestFromAllRuns)
{
    const auto withPeak = [](BenchRun run, double peak) {
        run.counters["peak_MiB"] = benchmark::Counter(peak);
        return run;
    };
    QuietRatioReporter reporter;
    reporter.ReportRuns({withPeak(iteration("BM_Export", 100), 700), withPeak(iteration("BM_Export", 300), 900),
                         withPeak(iteration("BM_Export", 200), 800)});
    EXPECT_DOUBLE_EQ(reporter.counter("BM_Export", "peak_MiB"), 800);
    reporter.ReportRuns(
        {withPeak(aggregate("BM_Export", "mean", 200), 800), withPeak(aggregate("BM_Export", "median", 200), 790)});
    EXPECT_DOUBLE_EQ(reporter.counter("BM_Export", "peak_MiB"), 790);
    EXPECT_DOUBLE_EQ(reporter.largestCounter("BM_Export", "peak_MiB"), 900);
    EXPECT_EQ(reporter.counter("BM_Export", "cpu_s"), 0);
    EXPECT_EQ(reporter.largestCounter("BM_Other", "peak_MiB"), 0);
}

// A ratio is printed with its aim beside it, the line's other figures before the aim, and says so where the
// benchmark sets no aim.
TEST(RatioReporterTest, aRatioLineCarriesItsAim)
{
    using Aim = RatioReporter::Aim;
    const struct {
        Aim aim;
        std::string detail;
        int decimals;
        std::string line;
    } cases[] = {
        {Aim::atMost(1.5), "", 2, "layer / decode: 1.23 (aim: at most 1.5)"},
        {Aim::atMost(0.05), "", 3, "layer / decode: 1.234 (aim: at most 0.05)"},
        {Aim::below(1), "12 MiB", 2, "layer / decode: 1.23 (12 MiB; aim: below 1)"},
        {RatioReporter::noAim, "", 1, "layer / decode: 1.2 (no aim set)"},
        {RatioReporter::noAim, "30.4 s against 28.4 s", 2, "layer / decode: 1.23 (30.4 s against 28.4 s; no aim set)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RatioReporter::ratioLine("layer / decode", 1.2345, c.aim, c.detail, c.decimals), c.line);
}

TEST(RatioReporterTest, formatMakesTextsLongerThanAnyFixedBuffer)
{
    const std::string longText(1000, 'x');
    EXPECT_EQ(RatioReporter::format("%s %d", longText.c_str(), 7), longText + " 7");
}

} // namespace
