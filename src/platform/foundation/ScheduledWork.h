#pragma once

#include "DispatchQueue.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Work whose runs are rate limited: coalesced, throttled or debounced. The timing is kept with timers on
// the main thread; the work itself runs on the given queue. Requests may come from any thread.
// Pending work is dropped when the object goes away.
class ScheduledWork : public std::enable_shared_from_this<ScheduledWork> {
public:
    enum class Mode {
        coalesce, // one run `interval` after the first request, for all requests made until then
        throttle, // the first request in the next turn, then at most one run per interval
        debounce, // one run once requests have stopped for `interval`
    };

    static std::shared_ptr<ScheduledWork> create(DispatchQueue &queue, Mode mode, std::chrono::milliseconds interval);

    // The latest work of a burst is the one that runs.
    void request(DispatchQueue::Work work);
    void cancel();
    bool isIdle() const;

    // Rate limiting by identifier on a queue, without an owner: the entry lives while it has work.
    static void request(DispatchQueue &queue, Mode mode, const QString &identifier, std::chrono::milliseconds interval,
                        DispatchQueue::Work work);

    ScheduledWork(const ScheduledWork &) = delete;
    ScheduledWork &operator=(const ScheduledWork &) = delete;

private:
    enum class Phase { idle, scheduled, coolingDown };

    ScheduledWork(DispatchQueue &queue, Mode mode, std::chrono::milliseconds interval);
    void startTimer(std::chrono::milliseconds delay, quint64 generation, bool endsCooldown);
    void fire(quint64 generation);
    void endCooldown(quint64 generation);
    void run(const DispatchQueue::Work &work);
    void becameIdle();

    const std::shared_ptr<DispatchQueue> m_queue;
    const Mode m_mode;
    const std::chrono::milliseconds m_interval;
    std::function<void()> m_onIdle;

    mutable std::mutex m_mutex;
    DispatchQueue::Work m_latest;
    Phase m_phase = Phase::idle;
    quint64 m_generation = 0;
};

} // namespace platform
