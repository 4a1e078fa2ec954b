#pragma once

#include "RatioReporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// The main of a benchmark program over widgets: a QApplication on the offscreen screen (unless the environment
// names another), `prepare` once the application stands, the benchmarks, then `report` over their times.
inline int runWidgetBenchmarks(int argc, char **argv, RatioReporter::Clock clock,
                               const std::function<void(const RatioReporter &)> &report,
                               const std::function<void()> &prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    RatioReporter reporter(clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}
