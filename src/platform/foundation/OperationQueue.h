#pragma once

#include "DispatchQueue.h"

#include <memory>

namespace platform {

// Runs operations on an underlying queue, at most a set number at once, in the order they were added.
class OperationQueue {
public:
    // A limit below one is taken as one, so that operations always run.
    OperationQueue(int maxConcurrentOperationCount, std::shared_ptr<DispatchQueue> underlyingQueue);
    ~OperationQueue();

    void addOperation(DispatchQueue::Work operation);

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    int runningOperationCount() const;
    int waitingOperationCount() const;

    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
