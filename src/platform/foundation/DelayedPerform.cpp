#include "DelayedPerform.h"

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
        quint64 id;
        {
            std::lock_guard lock(m_mutex);
            auto &pending = m_pending[target];
            if (coalesced)
                std::erase_if(pending,
                              [&](const auto &entry) { return entry.second.coalesced && entry.second.key == key; });
            id = m_nextId++;
            pending.emplace(id, PendingPerform{coalesced, key, std::move(work)});
        }
        DispatchQueue::main().asyncAfter(delay, [this, target, id] { fire(target, id); });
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
