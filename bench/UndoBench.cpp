// Registering and undoing 100,000 undo steps, against pushing and popping as many closures in a vector.
#include <platform/foundation/UndoManager.h>

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int stepCount = 100'000;

struct Target {
    int value = 0;
};

void BM_StdFunctionVectorBaseline(benchmark::State &state)
{
    Target target;
    for (auto _ : state) {
        std::vector<std::function<void()>> stack;
        for (int i = 0; i < stepCount; ++i) {
            const int old = target.value;
            target.value = i;
            stack.emplace_back([&target, old] { target.value = old; });
        }
        while (!stack.empty()) {
            stack.back()();
            stack.pop_back();
        }
        benchmark::DoNotOptimize(target.value);
    }
    state.SetItemsProcessed(state.iterations() * stepCount);
}

// Each step is its own top-level group, as with one change per event-loop turn; undoing registers the redo.
void BM_UndoManagerRegisterAndUndo(benchmark::State &state)
{
    auto target = std::make_shared<Target>();
    const QString key = QStringLiteral("value");
    for (auto _ : state) {
        platform::UndoManager manager;
        manager.setGroupsByEvent(false);
        for (int i = 0; i < stepCount; ++i) {
            const int old = target->value;
            target->value = i;
            manager.registerUndoOperation<Target>(target, key, [old](Target &t) { t.value = old; });
        }
        while (manager.canUndo())
            manager.undo();
        benchmark::DoNotOptimize(target->value);
    }
    state.SetItemsProcessed(state.iterations() * stepCount);
}

} // namespace

BENCHMARK(BM_StdFunctionVectorBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoManagerRegisterAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
