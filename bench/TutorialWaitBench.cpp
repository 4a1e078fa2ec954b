// The main thread's processor time while a tutorial waits: a script whose engine is paused while its
// waitUntil condition is pending, against one idle 16 ms timer with an empty slot, each over 2 s of the event
// loop in five spans of 0.4 s, of which the median stands (a tenth of that when the run is given a tiny time
// budget, as CTest does). Both come to a few milliseconds, so that a single span would be mostly noise. The
// figure is the ratio waiting / idle timer, printed after the run; the aim is 1.5 or less.
#include "RatioReporter.h"

#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int spans = 5;
int spanMilliseconds = 400;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the main event loop for the span and answers the processor time the main thread spent meanwhile.
double cpuWhileTheLoopRuns()
{
    QEventLoop loop;
    QTimer::singleShot(spanMilliseconds, &loop, &QEventLoop::quit);
    const double start = threadCpuSeconds();
    loop.exec();
    return threadCpuSeconds() - start;
}

void idleTimer(benchmark::State &state)
{
    for (auto _ : state) {
        QTimer timer;
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(16);
        state.SetIterationTime(cpuWhileTheLoopRuns());
        benchmark::DoNotOptimize(ticks);
    }
}

void pausedWait(benchmark::State &state)
{
    for (auto _ : state) {
        int polls = 0;
        const auto engine = HVScriptEngine::make({HVScriptCommands::waitUntil([&polls] {
                                                      ++polls;
                                                      return false;
                                                  }),
                                                  HVScriptCommands::action([] {})},
                                                 HVScriptEnvironment::shared(), {}, {});
        engine->run(platform::DispatchQueue::main().shared_from_this());
        engine->setIsPaused(true);
        state.SetIterationTime(cpuWhileTheLoopRuns());
        engine->cancel();
        if (polls == 0)
            state.SkipWithError("the condition was never polled");
    }
}

BENCHMARK(idleTimer)
    ->Name("IdleTimer/16ms")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(spans)
    ->ReportAggregatesOnly(true);
BENCHMARK(pausedWait)
    ->Name("PausedWaitUntil")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(spans)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the script engine runs on the main event loop
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::string flag = "--benchmark_min_time=";
        if (argument.rfind(flag, 0) == 0 && std::atof(argument.c_str() + flag.size()) < 0.1)
            spanMilliseconds = 40;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double idle = reporter.time("IdleTimer/16ms");
    const double waiting = reporter.time("PausedWaitUntil");
    if (idle > 0)
        RatioReporter::printRatio("main-thread CPU, waiting / idle timer", waiting / idle,
                                  RatioReporter::Aim::atMost(1.5));
    benchmark::Shutdown();
    return 0;
}
