#pragma once

#include "ScheduledWork.h"

namespace platform {

// An owned rate limiter for one kind of work; destroying it drops what is pending.
//   Coalescer: several requests within the interval (0: within one event-loop turn) give one run.
//   Throttler: at most one run per interval, the latest request honoured.
//   Debouncer: one run once requests have stopped for the interval.
template <ScheduledWork::Mode mode> class RateLimiter {
public:
    explicit RateLimiter(std::chrono::milliseconds interval, DispatchQueue &queue = DispatchQueue::main())
        : m_work(ScheduledWork::create(queue, mode, interval))
    {
    }

    void request(DispatchQueue::Work work) { m_work->request(std::move(work)); }
    void cancel() { m_work->cancel(); }
    bool isIdle() const { return m_work->isIdle(); }

private:
    std::shared_ptr<ScheduledWork> m_work;
};

using Coalescer = RateLimiter<ScheduledWork::Mode::coalesce>;
using Throttler = RateLimiter<ScheduledWork::Mode::throttle>;
using Debouncer = RateLimiter<ScheduledWork::Mode::debounce>;

} // namespace platform
