#pragma once

#include "DispatchQueue.h"
#include "OperationQueue.h"

namespace platform {

// The process-wide queues of the model: `serial` and `concurrent`, each running on a high-priority twin,
// and the thread-limited operation queue behind `concurrent`. Each is created on first use.
class SharedQueues {
public:
    enum class Option { none, vip, limitThreads };

    // "com.halvorn.slidovia.serial", targeting "com.halvorn.slidovia.serialVIP".
    static DispatchQueue &serial();
    // "com.halvorn.slidovia.concurrent", targeting "com.halvorn.slidovia.concurrentVIP".
    static DispatchQueue &concurrent();

    // none: plain async. vip on serial or concurrent: the queue is held suspended while the work runs on
    // its high-priority twin, so work already waiting starts after it. limitThreads on concurrent: through
    // the thread-limited queue. vip and limitThreads on any other queue: as none.
    static void async(DispatchQueue &queue, Option option, DispatchQueue::Work work);

    // At most one less than the number of active processors, and never less than one: on a single
    // processor the operations still run.
    static OperationQueue &threadLimitedQueue();
    static int threadLimit(int activeProcessorCount);
    // Sets the processor count the limit derives from (read from the system on first use otherwise).
    static void setActiveProcessorCount(int count);
};

} // namespace platform
