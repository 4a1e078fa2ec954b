/*
 * Keeps the latest work requested and lets timers on the main queue decide when it runs. A request
 * moves the phase from idle to scheduled, the timer calls fire(), and in throttle mode
 * endCooldown() repeats until an interval passes without a request. Each timer carries the
 * generation it was started with, so cancelling or a newer debounce request turns it into a no-op.
 * Work requested by identifier sits in a shared registry that drops entries through m_onIdle. The
 * registry lock comes before an entry's own lock, so m_onIdle runs with the latter released.
 */
#include "ScheduledWork.h"

#include "CoalescedWork.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

namespace {

struct RegistryKey {
    // Compared by address; the entry's own reference to the queue keeps that address from being
    // reused while the entry exists.
    const DispatchQueue *queue;
    ScheduledWork::Mode mode;
    QString identifier;

    bool operator<(const RegistryKey &other) const
    {
        return std::tie(queue, mode, identifier) < std::tie(other.queue, other.mode, other.identifier);
    }
};

struct Registry {
    std::mutex mutex;
    std::map<RegistryKey, std::shared_ptr<ScheduledWork>> entries;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

// The queue must already be owned by a shared_ptr; a negative interval counts as 0.
ScheduledWork::ScheduledWork(DispatchQueue &queue, Mode mode, std::chrono::milliseconds interval)
    : m_queue(queue.shared_from_this()), m_mode(mode), m_interval(std::max(interval, std::chrono::milliseconds(0)))
{
}

std::shared_ptr<ScheduledWork> ScheduledWork::create(DispatchQueue &queue, Mode mode,
                                                     std::chrono::milliseconds interval)
{
    return std::shared_ptr<ScheduledWork>(new ScheduledWork(queue, mode, interval));
}

void ScheduledWork::request(DispatchQueue::Work work)
{
    if (!work)
        return;
    std::unique_lock lock(m_mutex);
    m_latest = std::move(work);
    switch (m_mode) {
    case Mode::coalesce:
        // Later requests only replace m_latest; the timer still counts from the first one.
        if (m_phase == Phase::idle) {
            m_phase = Phase::scheduled;
            lock.unlock();
            startTimer(m_interval, m_generation, false);
        }
        break;
    case Mode::debounce: {
        // Every request restarts the wait; older timers find a stale generation and do nothing.
        m_phase = Phase::scheduled;
        // With an interval of 200 ms and requests at 0 and 150, the timer at 200 is stale and the
        // one at 350 runs the second work.
        const quint64 generation = ++m_generation;
        lock.unlock();
        startTimer(m_interval, generation, false);
        break;
    }
    case Mode::throttle:
        // While scheduled or cooling down, the stored work waits for the timer already running.
        // With 100 ms and requests at 0, 30 and 60, the first runs at once and the third at about
        // 100.
        if (m_phase == Phase::idle) {
            m_phase = Phase::scheduled;
            lock.unlock();
            startTimer(std::chrono::milliseconds(0), m_generation, false);
        }
        break;
    }
}

void ScheduledWork::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_latest = nullptr;
        m_phase = Phase::idle;
    }
    becameIdle();
}

bool ScheduledWork::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_phase == Phase::idle;
}

void ScheduledWork::startTimer(std::chrono::milliseconds delay, quint64 generation, bool endsCooldown)
{
    // A pending timer does not keep the object alive, but the locked pointer does during the
    // callback, even if m_onIdle erases the registry's reference.
    std::weak_ptr<ScheduledWork> weak = weak_from_this();
    DispatchQueue::main().asyncAfter(delay, [weak, generation, endsCooldown] {
        if (auto self = weak.lock()) {
            if (endsCooldown)
                self->endCooldown(generation);
            else
                self->fire(generation);
        }
    });
}

void ScheduledWork::fire(quint64 generation)
{
    DispatchQueue::Work work;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || m_phase != Phase::scheduled)
            return;
        work = std::move(m_latest);
        // A moved-from function has an unspecified state, and endCooldown() tests m_latest for
        // emptiness.
        m_latest = nullptr;
        m_phase = m_mode == Mode::throttle ? Phase::coolingDown : Phase::idle;
    }
    if (m_mode == Mode::throttle)
        startTimer(m_interval, generation, true);
    run(work);
    // Work on another queue may still be waiting or running here: idle means nothing is left to
    // hand over.
    if (m_mode != Mode::throttle)
        becameIdle();
}

void ScheduledWork::endCooldown(quint64 generation)
{
    DispatchQueue::Work work;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || m_phase != Phase::coolingDown)
            return;
        if (!m_latest) {
            m_phase = Phase::idle;
        } else {
            // A request came in during the interval: it runs now and opens the next interval.
            work = std::move(m_latest);
            m_latest = nullptr;
        }
    }
    if (!work) {
        becameIdle();
        return;
    }
    // The phase stays coolingDown, so requests made by the work itself wait for this new timer.
    startTimer(m_interval, generation, true);
    run(work);
}

void ScheduledWork::run(const DispatchQueue::Work &work)
{
    if (!work)
        return;
    // The timers fire on the main queue already.
    if (m_queue.get() == &DispatchQueue::main())
        work();
    else
        m_queue->async(work);
}

void ScheduledWork::becameIdle()
{
    if (m_onIdle)
        m_onIdle();
}

void ScheduledWork::request(DispatchQueue &queue, Mode mode, const QString &identifier,
                            std::chrono::milliseconds interval, DispatchQueue::Work work)
{
    Registry &reg = registry();
    RegistryKey key{&queue, mode, identifier};
    std::lock_guard lock(reg.mutex);
    auto &entry = reg.entries[key];
    if (!entry) {
        // The interval is not part of the key: a live entry keeps the one it was created with.
        entry = create(queue, mode, interval);
        // A strong pointer in the entry's own callback would be a cycle that keeps it alive
        // forever.
        std::weak_ptr<ScheduledWork> weak = entry;
        entry->m_onIdle = [key, weak] {
            Registry &reg = registry();
            std::lock_guard lock(reg.mutex);
            auto it = reg.entries.find(key);
            // The key may by now belong to a newer entry, or the work may have requested again
            // while running; both must stay.
            if (it != reg.entries.end() && it->second == weak.lock() && it->second->isIdle())
                reg.entries.erase(it);
        };
    }
    // Under the registry lock, so that the entry cannot be dropped as idle between lookup and request.
    entry->request(std::move(work));
}

void cancelCoalescedWork(DispatchQueue &queue, const QString &prefix)
{
    std::vector<std::shared_ptr<ScheduledWork>> cancelled;
    {
        Registry &reg = registry();
        std::lock_guard lock(reg.mutex);
        for (auto it = reg.entries.begin(); it != reg.entries.end();) {
            if (it->first.queue == &queue && it->first.mode == ScheduledWork::Mode::coalesce &&
                it->first.identifier.startsWith(prefix)) {
                cancelled.push_back(std::move(it->second));
                it = reg.entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the registry lock: a cancelled entry reports itself idle, which looks the registry up.
    for (const auto &entry : cancelled)
        entry->cancel();
}

} // namespace platform
