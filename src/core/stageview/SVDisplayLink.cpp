#include "SVDisplayLink.h"

#include <cmath>

namespace {

std::chrono::nanoseconds periodOf(double refreshRate)
{
    const double rate = std::isfinite(refreshRate) && refreshRate > 0.0 ? refreshRate : 60.0;
    return std::chrono::nanoseconds(static_cast<int64_t>(std::llround(1e9 / rate)));
}

} // namespace

SVDisplayLink::SVDisplayLink(double refreshRate, Output output)
    : m_period(periodOf(refreshRate)), m_output(std::move(output))
{
    m_thread = std::thread([this] { run(); });
}

SVDisplayLink::~SVDisplayLink()
{
    stop();
    if (m_thread.joinable())
        m_thread.detach();
}

void SVDisplayLink::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable() && !isLinkThread())
        m_thread.join();
}

int64_t SVDisplayLink::tickCount() const
{
    std::lock_guard lock(m_mutex);
    return m_ticks;
}

SVTime SVDisplayLink::displayTime(std::chrono::nanoseconds hostTime)
{
    constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
    const int64_t nanoseconds = hostTime.count();
    const int64_t magnitude = nanoseconds < 0 ? -nanoseconds : nanoseconds;
    // Whole seconds and the rest apart, so that the product stays inside 64 bits for any host time.
    const int64_t seconds = magnitude / nanosecondsPerSecond;
    const int64_t rest = magnitude % nanosecondsPerSecond;
    const int64_t value = seconds * SVTime::defaultTimescale +
                          (rest * SVTime::defaultTimescale + nanosecondsPerSecond / 2) / nanosecondsPerSecond;
    return SVTime(nanoseconds < 0 ? -value : value, SVTime::defaultTimescale);
}

std::chrono::nanoseconds SVDisplayLink::hostTimeNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SVDisplayLink::run()
{
    auto deadline = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_until(lock, deadline, [this] { return m_stopping; });
            if (m_stopping)
                return;
            ++m_ticks;
        }
        m_output(displayTime(hostTimeNow()));
        // A tick that came late (a long frame, a swap held at the refresh) starts the count again rather
        // than catching up with ticks in a row.
        deadline = std::max(deadline + m_period, std::chrono::steady_clock::now());
    }
}
