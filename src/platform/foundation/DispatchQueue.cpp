#include "DispatchQueue.h"

#include "DispatchError.h"
#include "ScheduledWork.h"
#include "ThreadContext.h"
#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <future>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Taken during static initialisation, on the thread that starts the process: the main thread as long
// as no application object exists yet.
const std::thread::id processStartThread = std::this_thread::get_id();

// Items of work finished so far: how a wait tells work that goes on slowly from work that is stuck.
std::atomic<qint64> finishedWork{0};

// Serial queues waiting in sync() each hold a thread, so the pool is much wider than the processor count.
QThreadPool &workerPool()
{
    static QThreadPool pool;
    static std::once_flag configured;
    std::call_once(configured, [] {
        pool.setMaxThreadCount(std::max(64, QThread::idealThreadCount() * 4));
        // Work still running when the process ends would otherwise outlive the application object and
        // Qt's own state (image plugins, fonts) it uses; the application's destructor waits for it first,
        // for as long as it goes on (a loaded machine may take long over it) but not for work that has come to
        // a stop, such as work waiting for the main queue, which cannot finish then.
        qAddPostRoutine([] { DispatchQueue::waitForBackgroundWorkWhileItProgresses(std::chrono::seconds(10)); });
    });
    return pool;
}

// A job for the worker pool. The job is handed over as this object, which the worker receives before it
// reads the job.
class PoolJob : public QRunnable {
public:
    explicit PoolJob(std::function<void()> job) : m_job(std::move(job)) {}

    void run() override
    {
        handOverReceived(this);
        m_job();
    }

private:
    std::function<void()> m_job;
};

void startOnWorker(std::function<void()> job)
{
    auto *runnable = new PoolJob(std::move(job));
    handOverSent(runnable);
    workerPool().start(runnable);
}

// The object in the application thread through which work reaches the Qt event loop.
ThreadContext *mainContext()
{
    static std::mutex mutex;
    static ThreadContext *context = nullptr;
    std::lock_guard lock(mutex);
    QCoreApplication *app = QCoreApplication::instance();
    QThread *thread = app ? app->thread() : QThread::currentThread();
    if (!context || context->thread() != thread) {
        // Never deleted: queued work may still name it while the process shuts down.
        context = new ThreadContext;
        if (context->thread() != thread)
            context->moveToThread(thread);
    }
    return context;
}

void postToMainLoop(std::function<void()> job)
{
    mainContext()->post(std::move(job));
}

// The queues whose work the current thread is running, innermost last (a queue's work may run
// inside the work of the queue it targets).
thread_local std::vector<const DispatchQueuePrivate *> runningQueues;

class RunningScope {
public:
    explicit RunningScope(const DispatchQueuePrivate *queue) { runningQueues.push_back(queue); }
    ~RunningScope() { runningQueues.pop_back(); }
    RunningScope(const RunningScope &) = delete;
    RunningScope &operator=(const RunningScope &) = delete;
};

void runGuarded(const DispatchQueue::Work &work, const QString &label)
{
    // Nobody waits for asynchronous work, so a throwing item must not take the thread down with it.
    try {
        work();
    } catch (const std::exception &error) {
        qWarning() << "Work on queue" << label << "threw:" << error.what();
    } catch (...) {
        qWarning() << "Work on queue" << label << "threw a non-standard exception";
    }
    ++finishedWork;
}

} // namespace

class DispatchQueuePrivate {
public:
    DispatchQueue *q = nullptr;
    QString label;
    DispatchQueue::Kind kind = DispatchQueue::Kind::serial;
    DispatchQueue::QualityOfService qos = DispatchQueue::QualityOfService::defaultQoS;
    std::shared_ptr<DispatchQueue> target;
    bool isMain = false;

    std::mutex mutex;
    std::deque<DispatchQueue::Work> items;
    int suspendCount = 0;
    // Serial: a drain job is scheduled or running. Concurrent: jobs handed out, each taking one item.
    bool draining = false;
    std::size_t scheduledJobs = 0;

    void enqueue(DispatchQueue::Work work)
    {
        {
            std::lock_guard lock(mutex);
            items.push_back(std::move(work));
            if (suspendCount > 0)
                return;
            if (kind == DispatchQueue::Kind::serial) {
                if (draining)
                    return;
                draining = true;
            } else {
                ++scheduledJobs;
            }
        }
        scheduleJob();
    }

    void scheduleJob()
    {
        auto self = q->shared_from_this();
        std::function<void()> job;
        if (kind == DispatchQueue::Kind::serial)
            job = [self] { self->d->drain(); };
        else
            job = [self] { self->d->runOne(); };
        if (isMain)
            postToMainLoop(std::move(job));
        else if (target)
            target->async(std::move(job));
        else
            startOnWorker(std::move(job));
    }

    // Takes the next item, or ends the drain when the queue is suspended or empty.
    bool takeNext(DispatchQueue::Work &work)
    {
        std::lock_guard lock(mutex);
        if (suspendCount > 0 || items.empty()) {
            draining = false;
            return false;
        }
        work = std::move(items.front());
        items.pop_front();
        return true;
    }

    // Runs the items present when it starts, then hands the rest to a fresh job, so that work which
    // keeps queueing more never starves the thread (or event loop) it runs on.
    void drain()
    {
        std::size_t batch;
        {
            std::lock_guard lock(mutex);
            batch = std::max<std::size_t>(items.size(), 1);
        }
        for (std::size_t i = 0; i < batch; ++i) {
            DispatchQueue::Work work;
            if (!takeNext(work))
                return;
            RunningScope scope(this);
            runGuarded(work, label);
        }
        {
            std::lock_guard lock(mutex);
            if (suspendCount > 0 || items.empty()) {
                draining = false;
                return;
            }
        }
        scheduleJob();
    }

    void runOne()
    {
        DispatchQueue::Work work;
        {
            std::lock_guard lock(mutex);
            --scheduledJobs;
            if (suspendCount > 0 || items.empty())
                return;
            work = std::move(items.front());
            items.pop_front();
        }
        RunningScope scope(this);
        runGuarded(work, label);
    }

    void resume()
    {
        std::size_t jobs = 0;
        {
            std::lock_guard lock(mutex);
            if (suspendCount == 0)
                throw DispatchError(DispatchError::Code::unbalancedResume, "resume() without a matching suspend()");
            if (--suspendCount > 0 || items.empty())
                return;
            if (kind == DispatchQueue::Kind::serial) {
                if (!draining) {
                    draining = true;
                    jobs = 1;
                }
            } else if (items.size() > scheduledJobs) {
                jobs = items.size() - scheduledJobs;
                scheduledJobs += jobs;
            }
        }
        for (std::size_t i = 0; i < jobs; ++i)
            scheduleJob();
    }

    // The main queue's work runs at once when its caller is the main thread; answers whether it ran.
    bool ranOnMainThread(const DispatchQueue::Work &work)
    {
        if (!isMain || !DispatchQueue::isMainThread())
            return false;
        RunningScope scope(this);
        work();
        return true;
    }

    // Waiting for a serial queue (or one it runs on) that this thread is itself running never ends.
    bool syncWouldDeadlock() const
    {
        for (const DispatchQueuePrivate *queue = this; queue;
             queue = queue->target ? queue->target->d.get() : nullptr) {
            if (queue->kind != DispatchQueue::Kind::serial)
                continue;
            if (queue->isMain && DispatchQueue::isMainThread())
                return true;
            if (std::find(runningQueues.begin(), runningQueues.end(), queue) != runningQueues.end())
                return true;
        }
        return false;
    }
};

DispatchQueue::DispatchQueue(MainTag) : d(std::make_unique<DispatchQueuePrivate>())
{
    d->q = this;
    d->label = QStringLiteral("main");
    d->qos = QualityOfService::userInteractive;
    d->isMain = true;
}

DispatchQueue::DispatchQueue(const QString &label, Kind kind, QualityOfService qos,
                             std::shared_ptr<DispatchQueue> target)
    : d(std::make_unique<DispatchQueuePrivate>())
{
    d->q = this;
    d->label = label;
    d->kind = kind;
    d->qos = qos;
    d->target = std::move(target);
}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue &DispatchQueue::main()
{
    // Held by a shared pointer like every other queue, so that queues can target it. Never destroyed:
    // worker threads still finishing while the process exits may hand it their last results.
    static const auto *queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue(MainTag{}));
    return **queue;
}

bool DispatchQueue::isMainThread()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == processStartThread;
}

std::shared_ptr<DispatchQueue> DispatchQueue::create(const QString &label, Kind kind, QualityOfService qos,
                                                     std::shared_ptr<DispatchQueue> target)
{
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(label, kind, qos, std::move(target)));
}

QString DispatchQueue::label() const
{
    return d->label;
}

DispatchQueue::Kind DispatchQueue::kind() const
{
    return d->kind;
}

DispatchQueue::QualityOfService DispatchQueue::qualityOfService() const
{
    return d->qos;
}

void DispatchQueue::async(Work work)
{
    if (work)
        d->enqueue(std::move(work));
}

void DispatchQueue::sync(Work work)
{
    if (!work || d->ranOnMainThread(work))
        return;
    if (d->syncWouldDeadlock())
        throw DispatchError(DispatchError::Code::deadlock,
                            "sync() onto a serial queue that the calling thread is running");
    std::exception_ptr error;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    d->enqueue([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.set_value();
    });
    finished.wait();
    if (error)
        std::rethrow_exception(error);
}

bool DispatchQueue::waitForBackgroundWork(std::chrono::milliseconds timeout)
{
    return workerPool().waitForDone(int(std::clamp<qint64>(timeout.count(), 0, std::numeric_limits<int>::max())));
}

bool DispatchQueue::waitForBackgroundWorkWhileItProgresses(std::chrono::milliseconds stillLimit)
{
    using Clock = std::chrono::steady_clock;
    const auto slice = std::clamp<std::chrono::milliseconds>(stillLimit / 10, std::chrono::milliseconds(1),
                                                             std::chrono::milliseconds(200));
    qint64 finished = finishedWork.load();
    Clock::time_point lastProgress = Clock::now();
    while (!workerPool().waitForDone(int(slice.count()))) {
        const qint64 now = finishedWork.load();
        if (now != finished) {
            finished = now;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress >= stillLimit) {
            return false;
        }
    }
    return true;
}

void DispatchQueue::runPending()
{
    if (!d->isMain || !isMainThread())
        return;
    std::deque<Work> pending;
    {
        std::lock_guard lock(d->mutex);
        if (d->suspendCount > 0)
            return;
        pending.swap(d->items);
    }
    // A drain already scheduled finds the queue empty and ends; what the items queue runs later.
    for (const Work &work : pending) {
        RunningScope scope(d.get());
        runGuarded(work, d->label);
    }
}

void DispatchQueue::asyncIfNeeded(Work work)
{
    if (work && !d->ranOnMainThread(work))
        d->enqueue(std::move(work));
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    if (!work)
        return;
    delay = std::max(delay, std::chrono::milliseconds(0));
    auto self = shared_from_this();
    auto startTimer = [self, delay, work = std::move(work)] {
        QTimer::singleShot(delay, mainContext(), [self, work] { self->async(work); });
    };
    // Timers belong to the thread that starts them; ours all live on the main thread.
    if (isMainThread())
        startTimer();
    else
        postToMainLoop(std::move(startTimer));
}

void DispatchQueue::coalesce(const QString &identifier, std::chrono::milliseconds interval, Work work)
{
    ScheduledWork::request(*this, ScheduledWork::Mode::coalesce, identifier, interval, std::move(work));
}

void DispatchQueue::throttle(const QString &identifier, std::chrono::milliseconds interval, Work work)
{
    ScheduledWork::request(*this, ScheduledWork::Mode::throttle, identifier, interval, std::move(work));
}

void DispatchQueue::debounce(const QString &identifier, std::chrono::milliseconds interval, Work work)
{
    ScheduledWork::request(*this, ScheduledWork::Mode::debounce, identifier, interval, std::move(work));
}

void DispatchQueue::suspend()
{
    std::lock_guard lock(d->mutex);
    ++d->suspendCount;
}

void DispatchQueue::resume()
{
    d->resume();
}

} // namespace platform
