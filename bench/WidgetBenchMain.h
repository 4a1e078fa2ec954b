#pragma once

#include "RatioReporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// Runs the deferred deletes that the program's event loop runs once the event that asked for them is over and
// that a benchmark's own turns of the loop never reach: a closed document's window lets go of the document
// through one, so that without it every show a benchmark closed would stay in memory, its observations too.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
