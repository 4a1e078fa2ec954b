/*
 * Hands out the clock in use and queues work by it, in real time or in time moved by hand.
 * setCurrent() fills the one slot that current() reads, with the system clock as the fallback.
 * Both clocks post work to a dispatch queue, the main one when none is given, and never call it
 * themselves.
 */
#include "HVScriptClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

std::shared_ptr<HVScriptClock> &currentSlot()
{
    static std::shared_ptr<HVScriptClock> clock;
    return clock;
}

HVScriptSystemClock &systemClock()
{
    static HVScriptSystemClock clock;
    return clock;
}

} // namespace

HVScriptClock &HVScriptClock::current()
{
    if (const std::shared_ptr<HVScriptClock> &clock = currentSlot())
        return *clock;
    return systemClock();
}

void HVScriptClock::setCurrent(std::shared_ptr<HVScriptClock> clock)
{
    currentSlot() = std::move(clock);
}

double HVScriptSystemClock::now() const
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return seconds * (timeScale > 0 ? timeScale : 1.0);
}

std::chrono::milliseconds HVScriptSystemClock::timerDelay(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison with a number, gives 0 too.
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    constexpr double longest = double(std::numeric_limits<int>::max());
    // The cap is applied while the value is still a double, since converting one too large for
    // qint64 is undefined. 1.5 gives 1500 ms; 0.0004 rounds to 0.
    return std::chrono::milliseconds(qint64(std::min(std::round(seconds * 1000.0), longest)));
}

void HVScriptSystemClock::after(double seconds, const std::shared_ptr<platform::DispatchQueue> &queue,
                                std::function<void()> work)
{
    platform::DispatchQueue &target = queue ? *queue : platform::DispatchQueue::main();
    // Script seconds shrink by the scale: 2 s at a timeScale of 4 become 500 ms.
    target.asyncAfter(timerDelay(seconds / (timeScale > 0 ? timeScale : 1.0)), std::move(work));
}

void HVScriptManualClock::after(double seconds, const std::shared_ptr<platform::DispatchQueue> &queue,
                                std::function<void()> work)
{
    const double delay = seconds > 0 ? seconds : 0.0;
    m_pending.push_back({m_now + delay, m_nextOrder++, queue, std::move(work)});
    // Work without a delay does not wait for the next advance() of the test: this one queues it
    // now.
    if (delay == 0.0)
        advance(0.0);
}

void HVScriptManualClock::advance(double seconds)
{
    if (seconds > 0)
        m_now += seconds;
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending &pending : m_pending)
        (pending.due > m_now ? later : due).push_back(std::move(pending));
    m_pending = std::move(later);
    std::sort(due.begin(), due.end(), [](const Pending &a, const Pending &b) {
        // std::sort does not keep equal elements in order, so the running number decides between
        // equal moments.
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (Pending &pending : due) {
        platform::DispatchQueue &target = pending.queue ? *pending.queue : platform::DispatchQueue::main();
        target.async(std::move(pending.work));
    }
}
