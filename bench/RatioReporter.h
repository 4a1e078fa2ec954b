#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What a ratio that a benchmark prints after its run should come to, as the benchmark states it: at most a
// figure, or below it; none where the benchmark states none.
struct RatioAim {
    enum class Kind { none, atMost, below };
    Kind kind = Kind::none;
    double figure = 0;
    static constexpr RatioAim atMost(double figure) { return {Kind::atMost, figure}; }
    static constexpr RatioAim below(double figure) { return {Kind::below, figure}; }
};

// The console table, keeping one time per benchmark so that a benchmark's main can print the ratio of a run to
// its baseline afterwards. A benchmark is known by its exact function name (arguments and run options apart), so
// "BM_Build" never answers for "BM_BuildEncodeDecode". With repetitions the median aggregate stands for the
// benchmark; the other aggregates (mean, deviation, variation) are never taken for a time. Times are kept in
// seconds whatever unit each benchmark reports in; the counters of the run that gives the time are kept beside
// it, and the largest of each counter over all runs.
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

    // What a ratio printed after the run should come to (RatioAim).
    using Aim = RatioAim;
    static constexpr Aim noAim{};

    // One ratio with its aim beside it, "what: 1.23 (aim: at most 1.5)", or "(no aim set)" where the benchmark
    // sets none; `detail` (the line's other figures) comes before the aim: "what: 1.07 (30.4 s against 28.4 s;
    // no aim set)".
    static std::string ratioLine(const std::string &what, double ratio, Aim aim, const std::string &detail = {},
                                 int decimals = 2)
    {
        return format("%s: %.*f (%s%s%s)", what.c_str(), decimals, ratio, detail.c_str(), detail.empty() ? "" : "; ",
                      aimText(aim).c_str());
    }
    // The line of ratioLine() on the standard output.
    static void printRatio(const std::string &what, double ratio, Aim aim, const std::string &detail = {},
                           int decimals = 2)
    {
        std::printf("%s\n", ratioLine(what, ratio, aim, detail, decimals).c_str());
    }
    // "aim: at most 1.5", "aim: below 1" or "no aim set".
    static std::string aimText(Aim aim)
    {
        switch (aim.kind) {
        case Aim::Kind::atMost:
            return format("aim: at most %g", aim.figure);
        case Aim::Kind::below:
            return format("aim: below %g", aim.figure);
        case Aim::Kind::none:
            break;
        }
        return "no aim set";
    }
    // printf's formatting into a string (the `detail` of a ratio, a label with figures in it).
    static std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)))
    {
        va_list arguments;
        va_start(arguments, pattern);
        const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
        va_end(arguments);
        std::string text(size_t(std::max(length, 0)), '\0');
        va_start(arguments, pattern);
        std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
        va_end(arguments);
        return text;
    }

    // A counter of the benchmark of exactly this name, from the run its time is (the median with repetitions);
    // 0 when none ran or it has no such counter.
    double counter(const std::string &name, const std::string &counterName) const
    {
        return valueOf(name, counterName, &Kept::counters);
    }
    // The largest value of a counter over the benchmark's runs (its repetitions): a peak that must stay under a
    // bound in every run. 0 when none ran or it has no such counter.
    double largestCounter(const std::string &name, const std::string &counterName) const
    {
        return valueOf(name, counterName, &Kept::largest);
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
        std::map<std::string, double> counters;
        std::map<std::string, double> largest;
    };

    double valueOf(const std::string &name, const std::string &counterName,
                   std::map<std::string, double> Kept::*values) const
    {
        const auto found = times_.find(name);
        if (found == times_.end())
            return 0;
        const auto value = (found->second.*values).find(counterName);
        return value == (found->second.*values).end() ? 0 : value->second;
    }

    void keep(const Run &run)
    {
        if (run.error_occurred || run.report_big_o || run.report_rms)
            return;
        const bool median = run.run_type == Run::RT_Aggregate;
        if (median && (run.aggregate_name != "median" || run.aggregate_unit != benchmark::kTime))
            return;
        Kept &kept = times_[run.run_name.function_name];
        if (!median)
            for (const auto &[counterName, counter] : run.counters) {
                const auto [largest, first] = kept.largest.try_emplace(counterName, counter.value);
                if (!first)
                    largest->second = std::max(largest->second, double(counter.value));
            }
        if (kept.fromMedian && !median)
            return;
        const double perIteration = clock_ == Clock::real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        kept.seconds = perIteration / benchmark::GetTimeUnitMultiplier(run.time_unit);
        kept.fromMedian = median;
        kept.counters.clear();
        for (const auto &[counterName, counter] : run.counters)
            kept.counters[counterName] = counter.value;
    }

    Clock clock_;
    std::map<std::string, Kept> times_;
};
