#include "DelayedPerform.h"

#include "DebounceScheduler.h"
#include "DispatchQueue.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct PendingPerform {
    bool coalesced;
    QString key;
    DelayedWork work;
    // Its run on the schedule: dropping the entry drops the run.
    DebounceScheduler::Handle run;
};

class DelayedPerforms {
public:
    static DelayedPerforms &instance()
    {
        static DelayedPerforms performs;
        return performs;
    }

    void schedule(const void *target, bool coalesced, const QString &key, std::chrono::milliseconds delay,
                  DelayedWork work)
    {
        if (!work)
            return;
        // All the pending calls share one timer: a timer of the event loop each would cost every start and
        // stop in proportion to the timers pending, and opening a long show leaves a render pending for
        // each of its texts. A call falls due on the schedule, then runs in a turn of the main queue.
        std::lock_guard lock(m_mutex);
        auto &pending = m_pending[target];
        if (coalesced)
            std::erase_if(pending,
                          [&](const auto &entry) { return entry.second.coalesced && entry.second.key == key; });
        const quint64 id = m_nextId++;
        DebounceScheduler::Handle run = m_schedule.makeTask(
            delay, [this, target, id] { DispatchQueue::main().async([this, target, id] { fire(target, id); }); });
        run.request();
        pending.emplace(id, PendingPerform{coalesced, key, std::move(work), std::move(run)});
    }

    void cancelAll(const void *target)
    {
        std::lock_guard lock(m_mutex);
        m_pending.erase(target);
    }

private:
    void fire(const void *target, quint64 id)
    {
        DelayedWork work;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_pending.find(target);
            if (it == m_pending.end())
                return;
            auto entry = it->second.find(id);
            if (entry == it->second.end())
                return; // cancelled or replaced
            work = std::move(entry->second.work);
            it->second.erase(entry);
            if (it->second.empty())
                m_pending.erase(it);
        }
        work();
    }

    // A schedule of its own: a test that steps the shared one by hand leaves these on the real clock.
    DebounceScheduler m_schedule;
    std::mutex m_mutex;
    std::unordered_map<const void *, std::map<quint64, PendingPerform>> m_pending;
    quint64 m_nextId = 1;
};

} // namespace

void performAfterDelay(const void *target, std::chrono::milliseconds delay, DelayedWork work)
{
    DelayedPerforms::instance().schedule(target, false, QString(), delay, std::move(work));
}

void performCoalesced(const void *target, const QString &key, std::chrono::milliseconds delay, DelayedWork work)
{
    DelayedPerforms::instance().schedule(target, true, key, delay, std::move(work));
}

void cancelAllDelayedPerforms(const void *target)
{
    DelayedPerforms::instance().cancelAll(target);
}

} // namespace platform
