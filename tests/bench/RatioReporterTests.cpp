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

} // namespace
