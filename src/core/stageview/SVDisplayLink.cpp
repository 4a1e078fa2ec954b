#include "SVDisplayLink.h"

#include <cmath>

namespace {

double rateOf(double refreshRate)
{
    return std::isfinite(refreshRate) && refreshRate > 0.0 ? refreshRate : 60.0;
}

} // namespace

SVDisplayLink::SVDisplayLink(double refreshRate, Output output)
    : m_refreshRate(rateOf(refreshRate)), m_output(std::move(output))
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

std::chrono::nanoseconds SVDisplayLink::nextRefresh(std::chrono::nanoseconds time, double refreshRate)
{
    const double rate = rateOf(refreshRate);
    // Counted in whole refreshes from the clock's zero, so that the grid does not drift from k / rate.
    const auto refresh = [rate](int64_t index) {
        return std::chrono::nanoseconds(std::llround(double(index) * 1e9 / rate));
    };
    auto index = static_cast<int64_t>(std::floor(double(time.count()) * rate / 1e9));
    while (refresh(index) <= time)
        ++index;
    while (index > 0 && refresh(index - 1) > time)
        --index;
    return refresh(index);
}

void SVDisplayLink::run()
{
    // On the grid a tick's display time, the grid point it is rounded to at timescale 60, is the tick's own
    // moment. Off it, a link whose ticks fell near the middle between two points had its frames' times
    // rounded now one way and now the other, a refresh apart, and the sound kept in step with them moved.
    using Clock = std::chrono::steady_clock;
    const auto gridTime = [this](std::chrono::nanoseconds after) {
        return Clock::time_point(std::chrono::duration_cast<Clock::duration>(nextRefresh(after, m_refreshRate)));
    };
    auto deadline = gridTime(hostTimeNow());
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_until(lock, deadline, [this] { return m_stopping; });
            if (m_stopping)
                return;
            ++m_ticks;
        }
        m_output(displayTime(hostTimeNow()));
        // A tick that came late (a long frame, a swap held at the refresh) goes on at the next refresh
        // rather than catching up with ticks in a row.
        deadline = gridTime(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(deadline, Clock::now()).time_since_epoch()));
    }
}
