/*
 * Builds the process-wide queues on first use and routes work to them by option. The plain queues
 * and their twins live in one function-local static, the thread-limited queue in another. Routing
 * goes by the address of the queue passed in: vip work runs on the twin while the plain queue is
 * suspended, limited work goes through the operation queue, and any other combination is a plain
 * async.
 */
#include "SharedQueues.h"

#include <QThread>
#include <algorithm>

namespace platform {

namespace {

// Members initialise in declaration order and each plain queue takes its twin as target, so a twin
// must stay declared above it.
struct Queues {
    std::shared_ptr<DispatchQueue> serialVIP =
        DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.serialVIP"), DispatchQueue::Kind::serial,
                              DispatchQueue::QualityOfService::userInitiated);
    std::shared_ptr<DispatchQueue> serial =
        DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.serial"), DispatchQueue::Kind::serial,
                              DispatchQueue::QualityOfService::defaultQoS, serialVIP);
    std::shared_ptr<DispatchQueue> concurrentVIP =
        DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.concurrentVIP"), DispatchQueue::Kind::concurrent,
                              DispatchQueue::QualityOfService::userInitiated);
    std::shared_ptr<DispatchQueue> concurrent =
        DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.concurrent"), DispatchQueue::Kind::concurrent,
                              DispatchQueue::QualityOfService::defaultQoS, concurrentVIP);
};

Queues &queues()
{
    static Queues instance;
    return instance;
}

// Holds the plain queue suspended until the work has run on its twin.
void asyncVIP(DispatchQueue &queue, const std::shared_ptr<DispatchQueue> &twin, DispatchQueue::Work work)
{
    // Suspended before the twin gets the work; the other way round, the work could finish and
    // resume the queue first.
    queue.suspend();
    twin->async([plain = queue.shared_from_this(), work = std::move(work)] {
        // Resumes as the scope ends, also when the work throws; `plain` keeps the queue alive
        // until then.
        struct Resume {
            DispatchQueue &queue;
            ~Resume() { queue.resume(); }
        } resume{*plain};
        work();
    });
}

} // namespace

DispatchQueue &SharedQueues::serial()
{
    return *queues().serial;
}

DispatchQueue &SharedQueues::concurrent()
{
    return *queues().concurrent;
}

int SharedQueues::threadLimit(int activeProcessorCount)
{
    // 8 processors give 7; 1 gives max(1, 0) = 1.
    return std::max(1, activeProcessorCount - 1);
}

OperationQueue &SharedQueues::threadLimitedQueue()
{
    // The operations run on a concurrent queue of their own, so suspending `concurrent` for vip
    // work does not hold them back.
    static OperationQueue queue(threadLimit(QThread::idealThreadCount()),
                                DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.concurrent.operations"),
                                                      DispatchQueue::Kind::concurrent));
    return queue;
}

void SharedQueues::setActiveProcessorCount(int count)
{
    threadLimitedQueue().setMaxConcurrentOperationCount(threadLimit(count));
}

void SharedQueues::async(DispatchQueue &queue, Option option, DispatchQueue::Work work)
{
    Queues &shared = queues();
    // Identity, not label: a queue of one's own named like a shared one is not the shared one.
    const bool isSerial = &queue == shared.serial.get();
    const bool isConcurrent = &queue == shared.concurrent.get();
    switch (option) {
    case Option::vip:
        if (isSerial)
            return asyncVIP(queue, shared.serialVIP, std::move(work));
        if (isConcurrent)
            return asyncVIP(queue, shared.concurrentVIP, std::move(work));
        break;
    case Option::limitThreads:
        if (isConcurrent)
            return threadLimitedQueue().addOperation(std::move(work));
        break;
    case Option::none:
        break;
    }
    queue.async(std::move(work));
}

} // namespace platform
