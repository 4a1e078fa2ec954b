#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class DebounceSchedulerState;

// Many debounced tasks on one timer of the main thread. Each task runs on the main thread once requests
// for it have stopped for its interval; an interval of 0 runs it in the next turn of the event loop, so a
// burst of requests within one turn gives one run. Tasks are many and short-lived (every text layer owns
// dozens), which is why they share one timer instead of holding one each.
//
// A scheduler can run on a clock of its own that stands still until advance() moves it; due tasks then run
// inside advance(), so tests step time instead of waiting.
class DebounceScheduler {
public:
    using Clock = std::chrono::steady_clock;

    // One task. request() (any thread) moves its run to `interval` after the request; destroying or
    // cancelling the handle drops a pending run. A task never runs after its handle is gone.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle &&) noexcept = default;
        Handle &operator=(Handle &&other) noexcept;
        ~Handle();
        Handle(const Handle &) = delete;
        Handle &operator=(const Handle &) = delete;

        void request() const;
        // This once with another interval (a later plain request uses the task's own again).
        void request(std::chrono::milliseconds interval) const;
        void cancel() const;
        bool isPending() const;
        bool isValid() const { return m_entry != nullptr; }

    private:
        friend class DebounceScheduler;
        friend class DebounceSchedulerState;
        struct Entry;
        Handle(std::shared_ptr<DebounceSchedulerState> state, std::shared_ptr<Entry> entry);
        std::shared_ptr<DebounceSchedulerState> m_state;
        std::shared_ptr<Entry> m_entry;
    };

    // The process-wide scheduler of the main thread.
    static DebounceScheduler &shared();

    DebounceScheduler();
    ~DebounceScheduler();
    DebounceScheduler(const DebounceScheduler &) = delete;
    DebounceScheduler &operator=(const DebounceScheduler &) = delete;

    [[nodiscard]] Handle makeTask(std::chrono::milliseconds interval, std::function<void()> work);

    // A manual clock stands still until advance(); switching runs nothing, pending tasks keep their delay
    // left. With the real clock a timer runs due tasks.
    void setManualClock(bool manual);
    bool usesManualClock() const;
    // Moves the manual clock forward and runs, in order of their time, every task that falls due, including
    // tasks requested by the tasks that run. Main thread; ignored with the real clock.
    void advance(std::chrono::milliseconds interval);
    // Runs every task that is due by now (the real or the manual clock). Main thread.
    void runDueTasks();
    std::size_t pendingCount() const;

private:
    std::shared_ptr<DebounceSchedulerState> m_state;
};

} // namespace platform
