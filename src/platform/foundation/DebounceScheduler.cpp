/*
 * Keeps delayed tasks in one schedule ordered by due time and runs them from a single timer, or by
 * hand on a manual clock. A request files a task under a new key and then arms the timer for the
 * earliest one; the timeout takes due tasks off one by one and runs them with the mutex released.
 * The mutex guards the schedule, the clock and the entries' keys, while the timer and armedFor
 * change only on the main thread. Scheduler and handles share the state.
 */
#include "DebounceScheduler.h"

#include "DispatchQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Owned by the handle; the schedule refers to it weakly, so a waiting run does not keep a task
// alive.
struct DebounceScheduler::Handle::Entry {
    std::chrono::milliseconds interval{0};
    std::shared_ptr<const std::function<void()>> work;
    // The entry's key in the schedule while a run is pending.
    std::optional<std::pair<Clock::time_point, quint64>> key;
};

class DebounceSchedulerState : public std::enable_shared_from_this<DebounceSchedulerState> {
public:
    using Entry = DebounceScheduler::Handle::Entry;
    using Key = std::pair<DebounceScheduler::Clock::time_point, quint64>;

    mutable std::mutex mutex;
    bool manual = false;
    DebounceScheduler::Clock::time_point manualNow = DebounceScheduler::Clock::now();
    // Ordered by due time, then by request order.
    std::map<Key, std::weak_ptr<Entry>> schedule;
    // Makes keys unique: without it, two tasks due at the same moment would collide in the map and
    // one would be lost.
    quint64 nextSequence = 0;
    QPointer<QTimer> timer;
    // The due time the running timer was started for: a request that leaves the earliest task as it was
    // (the usual case, a task moved behind others) leaves the timer alone.
    std::optional<DebounceScheduler::Clock::time_point> armedFor;

    // The caller holds the mutex, which is not recursive.
    DebounceScheduler::Clock::time_point nowLocked() const
    {
        return manual ? manualNow : DebounceScheduler::Clock::now();
    }

    void request(const std::shared_ptr<Entry> &entry, std::chrono::milliseconds interval)
    {
        {
            std::lock_guard lock(mutex);
            // A task has at most one place in the schedule, so a repeated request pushes its run
            // back instead of adding a second.
            if (entry->key)
                schedule.erase(*entry->key);
            const Key key{nowLocked() + std::max(interval, std::chrono::milliseconds(0)), nextSequence++};
            entry->key = key;
            schedule.emplace(key, entry);
        }
        // Called after the lock is released, because armTimer() takes the same mutex.
        armTimer();
    }

    void cancel(Entry &entry)
    {
        std::lock_guard lock(mutex);
        if (entry.key) {
            schedule.erase(*entry.key);
            entry.key.reset();
        }
    }

    // Takes the earliest task due by `now` off the schedule, but none requested at or after `notAfter`.
    std::shared_ptr<const std::function<void()>> takeDue(DebounceScheduler::Clock::time_point now,
                                                         const std::optional<Key> &notAfter)
    {
        std::lock_guard lock(mutex);
        while (!schedule.empty()) {
            const auto first = schedule.begin();
            if (first->first.first > now || (notAfter && first->first >= *notAfter))
                return nullptr;
            const std::shared_ptr<Entry> entry = first->second.lock();
            schedule.erase(first);
            // The task is gone; drop its key and look at the next one.
            if (!entry)
                continue;
            // Cleared before the work runs, so the task no longer counts as pending and its work
            // may request it again.
            entry->key.reset();
            // The shared pointer keeps the function alive even if the work destroys its own handle
            // while running.
            return entry->work;
        }
        return nullptr;
    }

    // Runs what is due now; tasks requested meanwhile for the same moment wait for the next turn, so a task
    // that asks for itself again cannot keep the loop going.
    void runDue()
    {
        std::optional<Key> last;
        DebounceScheduler::Clock::time_point now;
        {
            std::lock_guard lock(mutex);
            now = nowLocked();
            // With now = 100 and nextSequence = 7, a task that requests itself with interval 0
            // gets key (100, 7), which is not below this limit and stays for the next turn.
            last = Key{now, nextSequence};
        }
        // Taking one task at a time lets a task cancel another that is due in the same turn.
        while (const auto work = takeDue(now, last)) {
            if (*work)
                (*work)();
        }
        armTimer();
    }

    void advance(std::chrono::milliseconds interval)
    {
        DebounceScheduler::Clock::time_point target;
        {
            std::lock_guard lock(mutex);
            if (!manual)
                return;
            target = manualNow + interval;
        }
        // Each round moves the clock to the next due time and runs what is due then.
        for (int round = 0; round < 100000; ++round) {
            {
                std::lock_guard lock(mutex);
                if (schedule.empty() || schedule.begin()->first.first > target)
                    break;
                // An overdue task must not turn the clock back.
                manualNow = std::max(manualNow, schedule.begin()->first.first);
            }
            runDue();
        }
        std::lock_guard lock(mutex);
        manualNow = std::max(manualNow, target);
    }

    void armTimer()
    {
        // A QTimer has to be started in its own thread, so other threads pass the call to the main
        // queue. The weak pointer keeps that queued call from prolonging the state's life.
        if (!DispatchQueue::isMainThread()) {
            std::weak_ptr<DebounceSchedulerState> weak = weak_from_this();
            DispatchQueue::main().async([weak] {
                if (const auto state = weak.lock())
                    state->armTimer();
            });
            return;
        }
        std::optional<std::chrono::milliseconds> delay;
        std::optional<DebounceScheduler::Clock::time_point> due;
        {
            std::lock_guard lock(mutex);
            if (!manual && !schedule.empty()) {
                due = schedule.begin()->first.first;
                const auto now = DebounceScheduler::Clock::now();
                // Rounded up, since 10.2 ms cut to 10 would wake the timer before the task is due.
                delay = *due > now ? std::chrono::ceil<std::chrono::milliseconds>(*due - now)
                                   : std::chrono::milliseconds(0);
            }
        }
        if (!delay) {
            if (timer)
                timer->stop();
            armedFor.reset();
            return;
        }
        // A single-shot timer that has fired is inactive, so it is started again even when the due
        // time is unchanged.
        if (timer && timer->isActive() && armedFor == due)
            return;
        if (!timer) {
            // A child of the application object, so that it goes before the event loop does.
            QCoreApplication *application = QCoreApplication::instance();
            // Tasks stay in the schedule without a timer until a later call arms one or due tasks
            // are run by hand.
            if (!application)
                return;
            timer = new QTimer(application);
            timer->setSingleShot(true);
            std::weak_ptr<DebounceSchedulerState> weak = weak_from_this();
            QObject::connect(timer, &QTimer::timeout, timer, [weak] {
                if (const auto state = weak.lock())
                    state->runDue();
            });
        }
        armedFor = due;
        timer->start(*delay);
    }
};

DebounceScheduler::Handle::Handle(std::shared_ptr<DebounceSchedulerState> state, std::shared_ptr<Entry> entry)
    : m_state(std::move(state)), m_entry(std::move(entry))
{
}

DebounceScheduler::Handle &DebounceScheduler::Handle::operator=(Handle &&other) noexcept
{
    if (this != &other) {
        // The task held so far loses its pending run before its entry is replaced.
        cancel();
        m_state = std::move(other.m_state);
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

DebounceScheduler::Handle::~Handle()
{
    cancel();
}

void DebounceScheduler::Handle::request() const
{
    if (m_state && m_entry)
        m_state->request(m_entry, m_entry->interval);
}

void DebounceScheduler::Handle::request(std::chrono::milliseconds interval) const
{
    if (m_state && m_entry)
        m_state->request(m_entry, interval);
}

void DebounceScheduler::Handle::cancel() const
{
    if (m_state && m_entry)
        m_state->cancel(*m_entry);
}

bool DebounceScheduler::Handle::isPending() const
{
    if (!m_state || !m_entry)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_entry->key.has_value();
}

DebounceScheduler &DebounceScheduler::shared()
{
    static DebounceScheduler scheduler;
    return scheduler;
}

DebounceScheduler::DebounceScheduler() : m_state(std::make_shared<DebounceSchedulerState>())
{
}

DebounceScheduler::~DebounceScheduler()
{
    // The pointer is null once the application object has deleted the timer, so it is not deleted
    // twice. Off the main thread the timer is left to its parent, and its weak pointer finds no
    // state once that is gone.
    if (m_state->timer && DispatchQueue::isMainThread())
        delete m_state->timer.data();
}

// Nothing is scheduled until the handle's request(); dropping the returned handle drops the task.
DebounceScheduler::Handle DebounceScheduler::makeTask(std::chrono::milliseconds interval, std::function<void()> work)
{
    auto entry = std::make_shared<Handle::Entry>();
    entry->interval = std::max(interval, std::chrono::milliseconds(0));
    entry->work = std::make_shared<const std::function<void()>>(std::move(work));
    return Handle(m_state, std::move(entry));
}

void DebounceScheduler::setManualClock(bool manual)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->manual == manual)
            return;
        // Pending tasks keep the delay they have left.
        const Clock::time_point from = m_state->nowLocked();
        const Clock::time_point to = Clock::now();
        m_state->manual = manual;
        m_state->manualNow = to;
        std::map<DebounceSchedulerState::Key, std::weak_ptr<Handle::Entry>> moved;
        for (auto &[key, weak] : m_state->schedule) {
            // A task due at 500 when the old clock reads 300 has 200 left, so with the new clock
            // at 1000 it moves to 1200. Keeping the sequence number preserves the order of equal
            // times.
            const DebounceSchedulerState::Key newKey{to + (key.first - from), key.second};
            if (const auto entry = weak.lock())
                entry->key = newKey;
            moved.emplace(newKey, weak);
        }
        m_state->schedule = std::move(moved);
    }
    m_state->armTimer();
}

bool DebounceScheduler::usesManualClock() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->manual;
}

void DebounceScheduler::advance(std::chrono::milliseconds interval)
{
    m_state->advance(interval);
}

void DebounceScheduler::runDueTasks()
{
    m_state->runDue();
}

std::size_t DebounceScheduler::pendingCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->schedule.size();
}

} // namespace platform
