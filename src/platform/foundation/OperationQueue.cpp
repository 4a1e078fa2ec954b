/*
 * Keeps added operations in a first-in, first-out list and hands them to the underlying queue
 * while fewer than the limit are running. Adding an operation, setting the limit and finishing an
 * operation each call startReady, which does the handing over. The blocks in flight share
 * ownership of the state, so waiting operations can still be started after the OperationQueue
 * itself is gone.
 */
#include "OperationQueue.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

struct OperationQueue::State : std::enable_shared_from_this<State> {
    mutable std::mutex mutex;
    int maxConcurrent = 1;
    int running = 0;
    std::deque<DispatchQueue::Work> waiting;
    std::shared_ptr<DispatchQueue> underlying;

    // Starts as many waiting operations as the limit allows.
    void startReady()
    {
        std::vector<DispatchQueue::Work> starting;
        {
            std::lock_guard lock(mutex);
            while (running < maxConcurrent && !waiting.empty()) {
                starting.push_back(std::move(waiting.front()));
                waiting.pop_front();
                // Counted under the lock, before the operation is submitted, so that threads
                // calling at once cannot exceed the limit together. With a limit of 2, one running
                // and three waiting, one starts.
                ++running;
            }
        }
        auto self = shared_from_this();
        for (auto &operation : starting) {
            underlying->async([self, operation = std::move(operation)] {
                // Counts the operation as finished also when it throws; the queue reports the exception.
                struct Finish {
                    State &state;
                    ~Finish()
                    {
                        {
                            std::lock_guard lock(state.mutex);
                            --state.running;
                        }
                        // Called after the inner block has released the mutex, which startReady
                        // locks again.
                        state.startReady();
                    }
                } finish{*self};
                operation();
            });
        }
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount, std::shared_ptr<DispatchQueue> underlyingQueue)
    : m_state(std::make_shared<State>())
{
    m_state->maxConcurrent = std::max(1, maxConcurrentOperationCount);
    m_state->underlying = std::move(underlyingQueue);
}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(DispatchQueue::Work operation)
{
    if (!operation)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(std::move(operation));
    }
    m_state->startReady();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->maxConcurrent = std::max(1, count);
    }
    // A raised limit takes effect at once. A lowered one stops nothing: going from 4 to 2 with
    // four running, the next starts when only one is left.
    m_state->startReady();
}

int OperationQueue::runningOperationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

int OperationQueue::waitingOperationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return static_cast<int>(m_state->waiting.size());
}

} // namespace platform
