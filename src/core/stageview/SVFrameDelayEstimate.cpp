#include "SVFrameDelayEstimate.h"

#include <algorithm>

void SVFrameDelayEstimate::record(std::chrono::nanoseconds delay)
{
    if (delay.count() < 0 || delay > outlierLimit)
        return;
    std::lock_guard lock(m_lock);
    m_delays[size_t(m_next)] = delay.count();
    m_next = (m_next + 1) % window;
    m_count = std::min(m_count + 1, window);
    std::array<int64_t, window> sorted = m_delays;
    const auto end = sorted.begin() + m_count;
    const auto middle = sorted.begin() + m_count / 2;
    std::nth_element(sorted.begin(), middle, end);
    m_current.store(*middle, std::memory_order_relaxed);
}
