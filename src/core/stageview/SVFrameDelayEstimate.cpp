#include "SVFrameDelayEstimate.h"

#include <algorithm>

void SVFrameDelayEstimate::record(std::chrono::nanoseconds delay)
{
    // A tick's time is its refresh on the display's grid, which may lie up to half a refresh after the tick
    // itself: a frame made quickly is done before its time, and its delay is as much below zero. Left out,
    // the few frames that happen to come after their time (the first one, which sets everything up, among
    // them) would make the estimate.
    if (delay < -outlierLimit || delay > outlierLimit)
        return;
    std::lock_guard lock(m_lock);
    m_delays[size_t(m_next)] = delay.count();
    m_next = (m_next + 1) % window;
    m_count = std::min(m_count + 1, window);
    std::array<int64_t, window> sorted = m_delays;
    std::sort(sorted.begin(), sorted.begin() + m_count);
    const int dropped = m_count / 4;
    int64_t sum = 0;
    for (int at = dropped; at < m_count - dropped; ++at)
        sum += sorted[size_t(at)];
    m_current.store(sum / (m_count - 2 * dropped), std::memory_order_relaxed);
    if (m_count >= framesToLearn)
        m_learnt.store(true, std::memory_order_relaxed);
}
