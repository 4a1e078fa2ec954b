#pragma once

#include "RatioReporter.h"

#include <QApplication>
#include <QTemporaryDir>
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
// names another), `prepare` once the application stands, the benchmarks, then `report` over their times. The
// program's preferences live in a folder of the run's own, as on a machine where the program has just been
// installed: each document window keeps its frame there under a key of its show's, so that a benchmark's
// openings would otherwise add to the user's own preferences file, which every opening writes out again.
inline int runWidgetBenchmarks(int argc, char **argv, RatioReporter::Clock clock,
                               const std::function<void(const RatioReporter &)> &report,
                               const std::function<void()> &prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir preferences;
    if (preferences.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(preferences.path()));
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
