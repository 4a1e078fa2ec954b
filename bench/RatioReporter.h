#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The console table, keeping the time of every run so that a benchmark's main can print the ratio of a run
// to its baseline afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first run whose name begins with the prefix; 0 when none ran.
    double time(const std::string &prefix) const
    {
        for (const auto &[name, value] : times_) {
            if (name.rfind(prefix, 0) == 0)
                return value;
        }
        return 0;
    }

private:
    std::map<std::string, double> times_;
};
