#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class DispatchQueuePrivate;

// A queue of work items, in place of the platform's dispatch queues. The main queue runs its work on
// the GUI thread's Qt event loop; serial queues run one item at a time in submission order; concurrent
// queues run items on a thread pool. A queue may target another queue, whose thread then runs its work.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { serial, concurrent };
    enum class QualityOfService { background, utility, defaultQoS, userInitiated, userInteractive };

    using Work = std::function<void()>;

    // The main queue: the Qt event loop of the thread that owns the application object.
    static DispatchQueue &main();
    static bool isMainThread();
    // Waits up to `timeout` until no work runs or waits on any queue other than the main one, and answers
    // whether it got there: for measuring a program at rest.
    static bool waitForBackgroundWork(std::chrono::milliseconds timeout);
    // The same for as long as the work goes on: it gives up only once no job has finished for `stillLimit`
    // (work waiting for something that cannot come). Answers whether the work came to its end.
    static bool waitForBackgroundWorkWhileItProgresses(std::chrono::milliseconds stillLimit);

    static std::shared_ptr<DispatchQueue> create(const QString &label, Kind kind = Kind::serial,
                                                 QualityOfService qos = QualityOfService::defaultQoS,
                                                 std::shared_ptr<DispatchQueue> target = nullptr);
    ~DispatchQueue();

    QString label() const;
    Kind kind() const;
    // Recorded only: every queue runs its work at the same thread priority.
    QualityOfService qualityOfService() const;

    void async(Work work);
    // Runs the work on the queue and waits for it; on the main queue from the main thread it runs at once.
    // Exceptions of the work reach the caller. Throws DispatchError (deadlock) instead of waiting for a
    // serial queue the calling thread is running. Work run by async() that throws is logged and dropped.
    void sync(Work work);
    // On the main queue from the main thread the work runs before the call returns; otherwise as async.
    void asyncIfNeeded(Work work);
    void asyncAfter(std::chrono::milliseconds delay, Work work);

    // Rate limits by identifier; the work runs on this queue, the timing is kept on the main thread.
    // Requests under different identifiers never interact.
    // One run `interval` after the first request, for every request made until then (the latest work runs).
    void coalesce(const QString &identifier, std::chrono::milliseconds interval, Work work);
    // The first request runs in the next event-loop turn, then at most one run per interval with the latest work.
    void throttle(const QString &identifier, std::chrono::milliseconds interval, Work work);
    // One run once requests have stopped for `interval` (the latest work runs).
    void debounce(const QString &identifier, std::chrono::milliseconds interval, Work work);

    // On the main queue, called on the main thread: runs the work queued so far at once, even from inside
    // work of the main queue itself, as a nested turn of the event loop would. Elsewhere it does nothing.
    void runPending();

    // A suspended queue starts no new work until resumed; calls are counted and must pair (an extra
    // resume() throws DispatchError).
    void suspend();
    void resume();

    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

private:
    struct MainTag {};
    explicit DispatchQueue(MainTag);
    DispatchQueue(const QString &label, Kind kind, QualityOfService qos, std::shared_ptr<DispatchQueue> target);
    std::unique_ptr<DispatchQueuePrivate> d;
    friend class DispatchQueuePrivate;
};

// Lets go of a hold on an object that lives on the main thread. Work on another thread hands the hold to the
// main queue, so that when it was the last one the object is destroyed there, where its observers are, and not
// on the worker that finished with it.
template <class T> void releaseOnMainQueue(std::shared_ptr<T> &hold)
{
    if (!hold)
        return;
    if (DispatchQueue::isMainThread()) {
        hold.reset();
        return;
    }
    DispatchQueue::main().async([doomed = std::move(hold)]() mutable { doomed.reset(); });
}

} // namespace platform
