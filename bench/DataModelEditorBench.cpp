// The debug panels over a document's stage while the document is edited. The undo history viewer: one
// undo step (a named command of one registration) appended while the viewer is open on a log of 10,000
// steps, against the same step with the viewer open on a log of 10 steps; the viewer's cost must not grow
// with the log.
#include "WidgetBenchMain.h"

#include "debug/SVMacUndoLogView.h"

#include "SVUndoManager.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {

struct Target : std::enable_shared_from_this<Target> {
    int value = 0;
};

// A document's undo manager with the viewer open on it, its log kept near `steps` entries.
class ViewedLog {
public:
    explicit ViewedLog(int steps) : m_steps(steps)
    {
        m_manager.setGroupsByEvent(false);
        m_manager.setLevelsOfUndo(150);
        m_view.resize(900, 600);
        m_view.show();
        refill();
    }

    void command()
    {
        m_manager.beginUndoGrouping();
        const int old = m_target->value++;
        m_manager.registerUndoOperation<Target>(m_target, QStringLiteral("setValue(_:)"),
                                                [old](Target &target) { target.value = old; });
        m_manager.endUndoGrouping();
        m_manager.setActionName(QStringLiteral("Value"));
    }
    bool grown() const { return m_manager.log().size() > static_cast<std::size_t>(m_steps) + 1000; }
    void refill()
    {
        m_manager.clearLog();
        for (int i = 0; i < m_steps; ++i)
            command();
        QCoreApplication::processEvents();
    }

private:
    int m_steps;
    SVUndoManager m_manager;
    std::shared_ptr<Target> m_target = std::make_shared<Target>();
    SVMacUndoLogView m_view{m_manager};
};

void appendWithViewerOpen(benchmark::State &state, int steps)
{
    ViewedLog log(steps);
    for (auto _ : state) {
        log.command();
        // The viewer draws what came in.
        QCoreApplication::processEvents();
        if (log.grown()) {
            state.PauseTiming();
            log.refill();
            state.ResumeTiming();
        }
    }
}

void BM_UndoStepViewerOpenOn10Steps(benchmark::State &state)
{
    appendWithViewerOpen(state, 10);
}

void BM_UndoStepViewerOpenOn10000Steps(benchmark::State &state)
{
    appendWithViewerOpen(state, 10000);
}

} // namespace

BENCHMARK(BM_UndoStepViewerOpenOn10Steps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoStepViewerOpenOn10000Steps)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::real, [](const RatioReporter &reporter) {
        if (const double small = reporter.time("BM_UndoStepViewerOpenOn10Steps"); small > 0)
            RatioReporter::printRatio("undo step with the viewer open, 10,000-step log / 10-step log",
                                      reporter.time("BM_UndoStepViewerOpenOn10000Steps") / small,
                                      RatioReporter::Aim::atMost(1.5));
        std::fflush(stdout);
    });
}
