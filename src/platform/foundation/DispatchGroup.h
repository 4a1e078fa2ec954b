#pragma once

#include "DispatchQueue.h"

#include <chrono>
#include <memory>

namespace platform {

// Counts work in flight. Copies share one count, so a group can be captured by the work it tracks.
class DispatchGroup {
public:
    DispatchGroup();

    void enter();
    void leave();
    // enter(), the work on the queue, then leave().
    void async(DispatchQueue &queue, DispatchQueue::Work work);
    // Runs the work once on the queue as soon as the group is empty (at once when it is empty now).
    void notify(DispatchQueue &queue, DispatchQueue::Work work);
    // Answers whether the group became empty within the timeout.
    bool wait(std::chrono::milliseconds timeout) const;
    void wait() const;
    bool isEmpty() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
