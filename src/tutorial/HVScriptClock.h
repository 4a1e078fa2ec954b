#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <functional>
#include <memory>
#include <vector>

// The clock the waiting commands measure their delays and time-outs on. The program uses the system's
// steady clock, optionally running faster (a journey shortens a tutorial's waits that way); tests put a
// clock in its place that moves only when they advance it. Main thread only.
class HVScriptClock {
public:
    virtual ~HVScriptClock() = default;
    // Seconds since some fixed moment.
    virtual double now() const = 0;
    // Queues `work` on `queue` once `seconds` have passed on this clock (at once, a turn later, for none).
    virtual void after(double seconds, const std::shared_ptr<platform::DispatchQueue> &queue,
                       std::function<void()> work) = 0;

    // The clock in use: the system clock unless one was set.
    static HVScriptClock &current();
    // Puts a clock in place; null sets back the system clock.
    static void setCurrent(std::shared_ptr<HVScriptClock> clock);
};

// The system's steady clock, `timeScale` times as fast (1 unless changed; values not above 0 count as 1).
class HVScriptSystemClock : public HVScriptClock {
public:
    double now() const override;
    void after(double seconds, const std::shared_ptr<platform::DispatchQueue> &queue,
               std::function<void()> work) override;

    double timeScale = 1.0;

    // The milliseconds a timer waits for `seconds` of script time: none for a delay that is negative or not
    // a number, the longest a timer can hold (some 24 days) for one beyond it.
    static std::chrono::milliseconds timerDelay(double seconds);
};

// A clock that stands still until advanced: the work that falls due is then queued in order of its moment.
class HVScriptManualClock : public HVScriptClock {
public:
    double now() const override { return m_now; }
    void after(double seconds, const std::shared_ptr<platform::DispatchQueue> &queue,
               std::function<void()> work) override;
    void advance(double seconds);
    // Work queued with after() and not yet due.
    size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        double due;
        unsigned long long order;
        std::shared_ptr<platform::DispatchQueue> queue;
        std::function<void()> work;
    };
    double m_now = 0.0;
    unsigned long long m_nextOrder = 0;
    std::vector<Pending> m_pending;
};
