#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The console table, keeping one time per benchmark so that a benchmark's main can print the ratio of a run to
// its baseline afterwards. A benchmark is known by its exact function name (arguments and run options apart), so
// "BM_Build" never answers for "BM_BuildEncodeDecode". With repetitions the median aggregate stands for the
// benchmark; the other aggregates (mean, deviation, variation) are never taken for a time. Times are kept in
// seconds whatever unit each benchmark reports in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { real, cpu };

    explicit RatioReporter(Clock clock = Clock::real) : clock_(clock) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            keep(run);
        ConsoleReporter::ReportRuns(runs);
    }

    // The time in seconds of the benchmark of exactly this name; 0 when none ran.
    double time(const std::string &name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second.seconds;
    }

    // Every benchmark's time in seconds, by name.
    std::map<std::string, double> times() const
    {
        std::map<std::string, double> result;
        for (const auto &[name, kept] : times_)
            result[name] = kept.seconds;
        return result;
    }

private:
    struct Kept {
        double seconds = 0;
        bool fromMedian = false;
    };

    void keep(const Run &run)
    {
        if (run.error_occurred || run.report_big_o || run.report_rms)
            return;
        const bool median = run.run_type == Run::RT_Aggregate;
        if (median && (run.aggregate_name != "median" || run.aggregate_unit != benchmark::kTime))
            return;
        Kept &kept = times_[run.run_name.function_name];
        if (kept.fromMedian && !median)
            return;
        const double perIteration = clock_ == Clock::real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        kept.seconds = perIteration / benchmark::GetTimeUnitMultiplier(run.time_unit);
        kept.fromMedian = median;
    }

    Clock clock_;
    std::map<std::string, Kept> times_;
};
