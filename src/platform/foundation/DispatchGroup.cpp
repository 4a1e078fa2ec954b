/*
 * Counts work in flight and, when the count falls to zero, wakes waiting threads and queues the
 * stored notifications. Each enter() needs one leave(), which async() pairs by itself around the
 * work it queues.
 */
#include "DispatchGroup.h"

#include "DispatchError.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

struct DispatchGroup::State {
    mutable std::mutex mutex;
    mutable std::condition_variable emptied;
    int count = 0;
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchQueue::Work>> notifications;
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>())
{
}

void DispatchGroup::enter()
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
}

void DispatchGroup::leave()
{
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchQueue::Work>> ready;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count == 0)
            throw DispatchError(DispatchError::Code::unbalancedLeave, "leave() without a matching enter()");
        if (--m_state->count > 0)
            return;
        // Taken out under the lock, so each notification is queued once, even if the group fills
        // and empties again.
        ready.swap(m_state->notifications);
    }
    m_state->emptied.notify_all();
    for (auto &[queue, work] : ready)
        queue->async(std::move(work));
}

void DispatchGroup::async(DispatchQueue &queue, DispatchQueue::Work work)
{
    // Entered before queueing, so a wait() right after this call already counts the work.
    enter();
    // The copy shares the count and keeps it alive if the caller's group goes first.
    DispatchGroup group = *this;
    queue.async([group, work = std::move(work)]() mutable {
        // Leaves also when the work throws; the queue reports the exception.
        struct Leave {
            DispatchGroup &group;
            ~Leave() { group.leave(); }
        } leave{group};
        if (work)
            work();
    });
}

void DispatchGroup::notify(DispatchQueue &queue, DispatchQueue::Work work)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count > 0) {
            // The shared pointer keeps the queue alive until the notification is handed to it.
            m_state->notifications.emplace_back(queue.shared_from_this(), std::move(work));
            return;
        }
    }
    queue.async(std::move(work));
}

bool DispatchGroup::wait(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    // The predicate is checked first, so a timeout of 0 answers the present state.
    return m_state->emptied.wait_for(lock, timeout, [this] { return m_state->count == 0; });
}

// Blocks without limit, so it must not be called on the thread that still has to run the counted
// work.
void DispatchGroup::wait() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->emptied.wait(lock, [this] { return m_state->count == 0; });
}

bool DispatchGroup::isEmpty() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->count == 0;
}

} // namespace platform
