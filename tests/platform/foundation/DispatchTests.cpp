/*
 * Exercises queues, shared queues, groups, delayed performs, rate limiters and the wait for
 * background work, with the test body itself on the main thread. Work on the main queue advances
 * only while that thread runs its event loop, so tests use drainMainQueue or spinUntil where a
 * blocking wait would hang. Log, Gate and Concurrency are the probes: they record order, hold work
 * in place and measure overlap, and may be used from several threads. Work captures locals of the
 * test by reference, so a test has to see that work finished, or cancelled, before it returns.
 */
#include "support/TestSupport.h"

#include <platform/foundation/CoalescedWork.h>
#include <platform/foundation/DelayedPerform.h>
#include <platform/foundation/DispatchError.h>
#include <platform/foundation/DispatchGroup.h>
#include <platform/foundation/DispatchQueue.h>
#include <platform/foundation/RateLimiter.h>
#include <platform/foundation/SharedQueues.h>

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::cancelCoalescedWork;
using platform::DispatchError;
using platform::DispatchGroup;
using platform::DispatchQueue;
using platform::SharedQueues;
using testsupport::drainMainQueue;
using testsupport::spinUntil;

namespace {

// Records the order in which work ran, from any thread.
class Log {
public:
    void add(const QString &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries << entry;
    }
    // Answers a copy made under the lock, so a caller can walk it while other threads go on
    // adding.
    QStringList entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // Goes through entries() and so takes the lock; calling it with m_mutex already held would
    // deadlock, as the mutex is not recursive.
    int size() const { return static_cast<int>(entries().size()); }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

// Holds work on a queue until opened.
class Gate {
public:
    // Opening is for good: work that reaches pass() later goes straight through.
    void open() { m_open = true; }
    // Occupies its thread while it waits, yielding in a loop, which is what keeps a queue's slot
    // taken until the test opens the gate.
    void pass() const
    {
        while (!m_open)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> m_open{false};
};

// Counts how many works run at once and the most seen.
class Concurrency {
public:
    void enter()
    {
        // The incremented value belongs to this caller alone, so with three works inside, one of
        // them is sure to see 3.
        const int now = ++m_running;
        int seen = m_most.load();
        // Raises the maximum without a lock. A failed exchange reloads seen with the current
        // maximum: with now = 3 and seen = 2, if another thread stores 4 first, seen becomes 4 and
        // the loop ends without lowering it.
        while (now > seen && !m_most.compare_exchange_weak(seen, now)) {
        }
    }
    void leave()
    {
        // Running drops before finished rises, so once finished() equals the number of works, none
        // is still counted as running.
        --m_running;
        ++m_finished;
    }
    int running() const { return m_running; }
    int most() const { return m_most; }
    int finished() const { return m_finished; }

private:
    std::atomic<int> m_running{0};
    std::atomic<int> m_most{0};
    std::atomic<int> m_finished{0};
};

TEST(MainQueue, RunsWorkFromOtherThreadsOnTheMainThreadInOrder)
{
    Log log;
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            DispatchQueue::main().async([&, i] {
                allOnMain = allOnMain && DispatchQueue::isMainThread();
                log.add(QString::number(i));
            });
    });
    // The main thread is blocked here while all 50 items are submitted, so async must return
    // without waiting for them; they run in the spin below.
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return log.size() == 50; }));
    QStringList expected;
    for (int i = 0; i < 50; ++i)
        expected << QString::number(i);
    EXPECT_EQ(log.entries(), expected);
    EXPECT_TRUE(allOnMain);
}

// On the main thread the work runs inline; from another thread it is queued like async.
TEST(MainQueue, AsyncIfNeededRunsBeforeReturningOnTheMainThread)
{
    bool ran = false;
    DispatchQueue::main().asyncIfNeeded([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ranBeforeReturn{false};
    std::thread worker([&] {
        DispatchQueue::main().asyncIfNeeded([&] { ranOnMain = DispatchQueue::isMainThread(); });
        // The main thread sits in join() while this is read, so work queued for it cannot have run
        // yet. Had the work run inline on the worker, ranOnMain would stay false and the last
        // check would fail.
        ranBeforeReturn = ranOnMain.load();
    });
    worker.join();
    EXPECT_FALSE(ranBeforeReturn);
    EXPECT_TRUE(spinUntil([&] { return ranOnMain.load(); }));
}

TEST(MainQueue, AsyncFromTheMainThreadWaitsForTheEventLoop)
{
    bool ran = false;
    DispatchQueue::main().async([&] { ran = true; });
    // Even from the main thread async does not run inline; the flag can be a plain bool because
    // one thread both writes and reads it.
    EXPECT_FALSE(ran);
    drainMainQueue();
    EXPECT_TRUE(ran);
}

TEST(MainQueue, SyncFromAnotherThreadRunsOnMain)
{
    std::atomic<bool> done{false};
    bool onMain = false;
    std::thread worker([&] {
        DispatchQueue::main().sync([&] { onMain = DispatchQueue::isMainThread(); });
        done = true;
    });
    // The event loop must run before the join: sync holds the worker until the main thread has
    // done the work, so joining first would block both threads.
    EXPECT_TRUE(spinUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST(MainQueue, AsyncAfterRunsOnMainAfterItsDelay)
{
    Log log;
    DispatchQueue::main().asyncAfter(200ms, [&] { log.add("late"); });
    DispatchQueue::main().asyncAfter(0ms, [&] { log.add("soon"); });
    // The thread that asks has ended long before the 10 ms are over, so the delay cannot depend on
    // it. The due times of 0, 10 and 200 ms give the expected order, although the longest was
    // asked first.
    std::thread([&] { DispatchQueue::main().asyncAfter(10ms, [&] { log.add("worker"); }); }).join();
    EXPECT_TRUE(spinUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.entries(), QStringList({"soon", "worker", "late"}));
}

TEST(SerialQueue, RunsOneItemAtATimeInOrder)
{
    auto queue = DispatchQueue::create("test.serial");
    Concurrency concurrency;
    Log log;
    for (int i = 0; i < 200; ++i)
        queue->async([&, i] {
            concurrency.enter();
            log.add(QString::number(i));
            concurrency.leave();
        });
    ASSERT_TRUE(spinUntil([&] { return concurrency.finished() == 200; }));
    // A second item entering before the first left would have raised this to 2, even if the log
    // happened to be in order.
    EXPECT_EQ(concurrency.most(), 1);
    QStringList expected;
    for (int i = 0; i < 200; ++i)
        expected << QString::number(i);
    EXPECT_EQ(log.entries(), expected);
}

TEST(SerialQueue, SyncAnswersAfterTheWorkAndPassesExceptionsOn)
{
    auto queue = DispatchQueue::create("test.sync");
    int result = 0;
    queue->sync([&] { result = 42; });
    EXPECT_EQ(result, 42);
    // sync has a waiting caller, so what the work throws comes out of the call itself; the next
    // sync shows that the queue was released.
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("inside"); }), std::runtime_error);
    queue->sync([&] { result = 7; }); // the queue still works
    EXPECT_EQ(result, 7);
}

TEST(SerialQueue, SyncOntoItselfThrowsInsteadOfHanging)
{
    // The inner queue runs its items on the target, so one item of the inner queue occupies both.
    // Waiting on either from inside it could never end, and sync reports that as a deadlock.
    auto target = DispatchQueue::create("test.target");
    auto queue = DispatchQueue::create("test.inner", DispatchQueue::Kind::serial,
                                       DispatchQueue::QualityOfService::defaultQoS, target);
    std::optional<DispatchError::Code> onSelf;
    std::optional<DispatchError::Code> onTarget;
    queue->sync([&] {
        try {
            queue->sync([] {});
        } catch (const DispatchError &error) {
            onSelf = error.code();
        }
        try {
            target->sync([] {}); // the target is busy running this very item
        } catch (const DispatchError &error) {
            onTarget = error.code();
        }
    });
    EXPECT_EQ(onSelf, DispatchError::Code::deadlock);
    EXPECT_EQ(onTarget, DispatchError::Code::deadlock);

    // The test itself is on the main thread, so waiting for a queue that targets main would wait
    // for the caller; the check follows the target, not just the queue named.
    auto onMain =
        DispatchQueue::create("test.onMain", DispatchQueue::Kind::serial, DispatchQueue::QualityOfService::defaultQoS,
                              DispatchQueue::main().shared_from_this());
    EXPECT_THROW(onMain->sync([] {}), DispatchError);
}

TEST(SerialQueue, ThrowingWorkDoesNotStopTheQueue)
{
    auto queue = DispatchQueue::create("test.throwing");
    std::atomic<bool> after{false};
    // No caller waits for an async item, so its exception goes nowhere; what counts is that the
    // item behind it still runs.
    queue->async([] { throw std::runtime_error("lost"); });
    queue->async([&] { after = true; });
    EXPECT_TRUE(spinUntil([&] { return after.load(); }));
}

TEST(ConcurrentQueue, RunsItemsAtTheSameTime)
{
    auto queue = DispatchQueue::create("test.concurrent", DispatchQueue::Kind::concurrent);
    Concurrency concurrency;
    Gate gate;
    for (int i = 0; i < 4; ++i)
        queue->async([&] {
            concurrency.enter();
            gate.pass();
            concurrency.leave();
        });
    // With the gate closed nobody can leave, so a count of 4 proves that the four overlap. A
    // serial queue would stay at 1 and the spin would give up.
    EXPECT_TRUE(spinUntil([&] { return concurrency.running() == 4; }));
    gate.open();
    EXPECT_TRUE(spinUntil([&] { return concurrency.finished() == 4; }));
}

TEST(TargetQueue, RunsTheItemsOfQueuesTargetingIt)
{
    auto serialOnMain =
        DispatchQueue::create("test.serialOnMain", DispatchQueue::Kind::serial,
                              DispatchQueue::QualityOfService::utility, DispatchQueue::main().shared_from_this());
    // Three levels: concurrent onto serial onto main. The items of both queues end up on the main
    // thread one at a time, in the order they were submitted, so the concurrent kind brings no
    // overlap here.
    auto concurrentOnSerial = DispatchQueue::create("test.concurrentOnSerial", DispatchQueue::Kind::concurrent,
                                                    DispatchQueue::QualityOfService::defaultQoS, serialOnMain);
    // The queue keeps the quality of service it was created with, whatever its target.
    EXPECT_EQ(serialOnMain->qualityOfService(), DispatchQueue::QualityOfService::utility);
    Log log;
    // A plain bool is enough as long as the items run on the main thread, the same thread that
    // reads it below.
    bool allOnMain = true;
    for (int i = 0; i < 3; ++i) {
        serialOnMain->async([&, i] {
            allOnMain = allOnMain && DispatchQueue::isMainThread();
            log.add("s" + QString::number(i));
        });
        concurrentOnSerial->async([&, i] {
            allOnMain = allOnMain && DispatchQueue::isMainThread();
            log.add("c" + QString::number(i));
        });
    }
    drainMainQueue();
    EXPECT_EQ(log.entries(), QStringList({"s0", "c0", "s1", "c1", "s2", "c2"}));
    EXPECT_TRUE(allOnMain);
}

TEST(SuspendedQueue, StartsNothingUntilEveryResume)
{
    for (auto kind : {DispatchQueue::Kind::serial, DispatchQueue::Kind::concurrent}) {
        // Targeting main makes "nothing ran" observable: draining main runs all that could run.
        auto queue = DispatchQueue::create("test.suspended", kind, DispatchQueue::QualityOfService::defaultQoS,
                                           DispatchQueue::main().shared_from_this());
        int runs = 0;
        queue->async([&] { ++runs; });
        queue->suspend();
        // Suspensions are counted: after two, the first resume must start nothing and the second
        // lets both items run.
        queue->suspend();
        queue->async([&] { ++runs; });
        drainMainQueue();
        EXPECT_EQ(runs, 0) << "a job scheduled before suspend() starts nothing either";
        queue->resume();
        drainMainQueue();
        EXPECT_EQ(runs, 0);
        queue->resume();
        drainMainQueue();
        EXPECT_EQ(runs, 2);
        // The count is back at zero, so one more resume has nothing to undo and must throw. FAIL
        // is reached only if it does not.
        try {
            queue->resume();
            FAIL() << "resume without suspend";
        } catch (const DispatchError &error) {
            EXPECT_EQ(error.code(), DispatchError::Code::unbalancedResume);
        }
    }
}

TEST(SharedQueues, HaveTheirLabelsAndTwins)
{
    EXPECT_EQ(SharedQueues::serial().label(), "com.halvorn.slidovia.serial");
    EXPECT_EQ(SharedQueues::concurrent().label(), "com.halvorn.slidovia.concurrent");
    EXPECT_EQ(SharedQueues::serial().kind(), DispatchQueue::Kind::serial);
    EXPECT_EQ(SharedQueues::concurrent().kind(), DispatchQueue::Kind::concurrent);
    // The accessor answers the same queue object each time, which matters because the options are
    // matched by identity and not by label.
    EXPECT_EQ(&SharedQueues::serial(), &SharedQueues::serial());
}

// Overtaking applies to waiting work only: the item already running finishes first, then vip goes
// ahead of a and b.
TEST(SharedQueues, VipWorkOnSerialRunsBeforeWorkAlreadyWaiting)
{
    Log log;
    Gate gate;
    std::atomic<bool> blocking{false};
    SharedQueues::async(SharedQueues::serial(), SharedQueues::Option::none, [&] {
        blocking = true;
        gate.pass();
        log.add("running");
    });
    // Without this wait the first item might still be queued when vip arrives, and vip could run
    // before it.
    ASSERT_TRUE(spinUntil([&] { return blocking.load(); }));
    SharedQueues::async(SharedQueues::serial(), SharedQueues::Option::none, [&] { log.add("a"); });
    SharedQueues::async(SharedQueues::serial(), SharedQueues::Option::none, [&] { log.add("b"); });
    SharedQueues::async(SharedQueues::serial(), SharedQueues::Option::vip, [&] { log.add("vip"); });
    gate.open();
    ASSERT_TRUE(spinUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log.entries(), QStringList({"running", "vip", "a", "b"}));
}

TEST(SharedQueues, VipWorkOnConcurrentRunsAndResumesTheQueue)
{
    std::atomic<int> runs{0};
    SharedQueues::async(SharedQueues::concurrent(), SharedQueues::Option::vip, [&] { ++runs; });
    // Ordinary work submitted after the vip item must still run, so the queue may not be left
    // suspended by it.
    SharedQueues::async(SharedQueues::concurrent(), SharedQueues::Option::none, [&] { ++runs; });
    EXPECT_TRUE(spinUntil([&] { return runs == 2; }));
}

TEST(SharedQueues, OptionsOnOtherQueuesBehaveLikeNone)
{
    // Labelled like the shared queue, but another queue: identity decides.
    auto lookalike =
        DispatchQueue::create("com.halvorn.slidovia.serial", DispatchQueue::Kind::serial,
                              DispatchQueue::QualityOfService::defaultQoS, DispatchQueue::main().shared_from_this());
    Log log;
    SharedQueues::async(*lookalike, SharedQueues::Option::none, [&] { log.add("first"); });
    SharedQueues::async(*lookalike, SharedQueues::Option::vip, [&] { log.add("vip"); });
    SharedQueues::async(*lookalike, SharedQueues::Option::limitThreads, [&] { log.add("limited"); });
    SharedQueues::async(SharedQueues::serial(), SharedQueues::Option::limitThreads, [&] { log.add("serial"); });
    SharedQueues::async(DispatchQueue::main(), SharedQueues::Option::vip, [&] { log.add("main"); });
    drainMainQueue();
    // Draining covers what targets main; the item on the shared serial queue runs on a background
    // thread and needs its own wait.
    EXPECT_TRUE(spinUntil([&] { return log.size() == 5; }));
    const QStringList entries = log.entries();
    // Everything that targets main ran there in submission order, and nothing was left suspended.
    QStringList onMain = entries;
    // Its place among the others depends on thread timing, so it is taken out before the order is
    // compared.
    onMain.removeAll("serial");
    EXPECT_EQ(onMain, QStringList({"first", "vip", "limited", "main"}));
    SharedQueues::async(*lookalike, SharedQueues::Option::none, [&] { log.add("after"); });
    drainMainQueue();
    EXPECT_EQ(log.entries().last(), "after");
}

// Submits works through limitThreads that wait at a gate, and answers the most seen running at once.
int limitThreadsPeak(int processors, int works)
{
    // This count is shared by the whole process, so it is set back to the real one before
    // returning; otherwise later tests would run under this limit.
    SharedQueues::setActiveProcessorCount(processors);
    const int limit = SharedQueues::threadLimit(processors);
    Concurrency concurrency;
    Gate gate;
    for (int i = 0; i < works; ++i)
        SharedQueues::async(SharedQueues::concurrent(), SharedQueues::Option::limitThreads, [&] {
            concurrency.enter();
            gate.pass();
            concurrency.leave();
        });
    // The gate keeps started works inside, so the count settles at the limit, or at the number of
    // works if that is smaller.
    EXPECT_TRUE(spinUntil([&] { return concurrency.running() == std::min(limit, works); }));
    // What was not started must be waiting: for 8 processors and 20 works the limit is 7, leaving
    // 13; for 1 processor and 3 works it leaves 2.
    EXPECT_EQ(SharedQueues::threadLimitedQueue().waitingOperationCount(), std::max(0, works - limit));
    gate.open();
    EXPECT_TRUE(spinUntil([&] { return concurrency.finished() == works; }));
    // A work counts itself finished from inside, a moment before the queue counts it as ended.
    // Waiting for zero keeps this run from taking slots in the next one.
    EXPECT_TRUE(spinUntil([] { return SharedQueues::threadLimitedQueue().runningOperationCount() == 0; }));
    SharedQueues::setActiveProcessorCount(QThread::idealThreadCount());
    return concurrency.most();
}

TEST(SharedQueues, LimitThreadsRunsAtMostOneLessThanTheProcessors)
{
    EXPECT_EQ(limitThreadsPeak(8, 20), 7);
}

TEST(SharedQueues, LimitThreadsStillRunsOnASingleProcessor)
{
    // One less than the processors would be 0 or -1 here, and nothing would ever start; the limit
    // stops at 1.
    EXPECT_EQ(SharedQueues::threadLimit(1), 1);
    EXPECT_EQ(SharedQueues::threadLimit(0), 1);
    EXPECT_EQ(limitThreadsPeak(1, 3), 1);
}

TEST(OperationQueue, LimitBelowOneIsTakenAsOne)
{
    platform::OperationQueue queue(0, DispatchQueue::create("test.operations", DispatchQueue::Kind::concurrent));
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
    std::atomic<int> runs{0};
    queue.addOperation([&] { ++runs; });
    // With a limit of 1 this operation holds the only slot. If throwing did not free it, the third
    // operation would never start and runs would stay at 1.
    queue.addOperation([] { throw std::runtime_error("counted as finished"); });
    queue.addOperation([&] { ++runs; });
    EXPECT_TRUE(spinUntil([&] { return runs == 2; }));
}

TEST(DispatchGroup, NotifiesOnceEveryWorkHasLeft)
{
    DispatchGroup group;
    std::atomic<int> done{0};
    bool notified = false;
    for (int i = 0; i < 10; ++i)
        group.async(SharedQueues::concurrent(), [&] { ++done; });
    // The block runs once the last of the ten works has left, so done must already read 10 inside
    // it. It runs on the main thread, hence the plain bool.
    group.notify(DispatchQueue::main(), [&] {
        notified = true;
        EXPECT_EQ(done, 10);
    });
    EXPECT_TRUE(spinUntil([&] { return notified; }));
    EXPECT_TRUE(group.isEmpty());
    EXPECT_TRUE(group.wait(0ms));

    bool immediate = false;
    // A group with nothing inside has nobody left to trigger the notification, so the block has to
    // be queued at once instead of waiting for a leave.
    group.notify(DispatchQueue::main(), [&] { immediate = true; });
    drainMainQueue();
    EXPECT_TRUE(immediate);
}

TEST(DispatchGroup, WaitTimesOutWhileEnteredAndLeaveMustPair)
{
    DispatchGroup group;
    group.enter();
    EXPECT_FALSE(group.wait(10ms));
    // A copy of the group shares its count: leaving through the copy, on another thread, ends the
    // wait on the original.
    std::thread([copy = group]() mutable { copy.leave(); }).join();
    EXPECT_TRUE(group.wait(1s));
    // Has no time limit, so it returns only because the group is empty.
    group.wait();
    try {
        // The one enter was already paired through the copy, so this leave would take the count
        // below zero and must throw.
        group.leave();
        FAIL() << "leave without enter";
    } catch (const DispatchError &error) {
        EXPECT_EQ(error.code(), DispatchError::Code::unbalancedLeave);
    }
}

TEST(DelayedPerform, CancelAllStopsOnlyTheTargetsPerforms)
{
    // The addresses of these locals serve as the targets that identify whose performs are whose.
    int a = 0, b = 0;
    bool sentinel = false;
    platform::performAfterDelay(&a, 5ms, [&] { ++a; });
    platform::performCoalesced(&a, "update", 5ms, [&] { ++a; });
    platform::performAfterDelay(&b, 5ms, [&] { ++b; });
    // Covers both forms, the plain delayed perform and the named coalesced one; the perform of the
    // other target stays.
    platform::cancelAllDelayedPerforms(&a);
    // Timers fire in deadline order, so once the later sentinel ran, a's would have run too.
    platform::performAfterDelay(&sentinel, 30ms, [&] { sentinel = true; });
    EXPECT_TRUE(spinUntil([&] { return sentinel; }));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(DelayedPerform, CoalescedPerformReplacesThePendingOne)
{
    QStringList runs;
    int target = 0;
    for (int i = 0; i < 5; ++i)
        platform::performCoalesced(&target, "update", 5ms, [&, i] { runs << "update" + QString::number(i); });
    // Same target but another name, so it neither replaces the pending update nor is replaced by
    // it.
    platform::performCoalesced(&target, "other", 5ms, [&] { runs << "other"; });
    bool sentinel = false;
    platform::performAfterDelay(&sentinel, 30ms, [&] { sentinel = true; });
    EXPECT_TRUE(spinUntil([&] { return sentinel; }));
    // Each of the five requests took the place of the one before, so just the last, i = 4, is
    // left.
    EXPECT_EQ(runs, QStringList({"update4", "other"}));
}

// Calls asked in any order, and from any thread, run on the main thread in the order of the times they
// fall due; a call coalesced again from its own run runs again.
TEST(DelayedPerform, CallsRunInTheOrderTheyFallDueOnTheMainThread)
{
    Log log;
    std::atomic<int> offMain = 0;
    int target = 0;
    const auto note = [&](const QString &name) {
        // The name is captured by value because the parameter is gone once note returns; log and
        // offMain outlive the calls and are captured by reference.
        return [&, name] {
            if (!DispatchQueue::isMainThread())
                ++offMain;
            log.add(name);
        };
    };
    platform::performAfterDelay(&target, 200ms, note("late"));
    std::thread([&] { platform::performAfterDelay(&target, 5ms, note("early, from a thread")); }).join();
    platform::performCoalesced(&target, "middle", 50ms, note("middle"));
    platform::performCoalesced(&target, "again", 0ms, [&] {
        log.add("again");
        // The entry was just logged, so the count is 1 and the call is asked again under its own
        // name from within its run. The replacement does not ask again, which makes exactly two
        // runs.
        if (log.entries().count("again") < 2)
            platform::performCoalesced(&target, "again", 0ms, [&] { log.add("again"); });
    });
    EXPECT_TRUE(spinUntil([&] { return log.entries().size() == 5; }));
    QStringList timed = log.entries();
    // The two undelayed runs are not part of the timed order, so they are counted and removed
    // before the other three are compared.
    EXPECT_EQ(timed.removeAll("again"), 2);
    EXPECT_EQ(timed, QStringList({"early, from a thread", "middle", "late"}));
    EXPECT_EQ(offMain, 0);
}

TEST(RateLimiter, CoalescerRunsOncePerTurnWithTheLatestWork)
{
    platform::Coalescer coalescer(0ms);
    QList<int> runs;
    // All ten requests come before the event loop gets a turn, so each replaces the last and only
    // i = 9 runs, even with a zero interval.
    for (int i = 0; i < 10; ++i)
        coalescer.request([&, i] { runs << i; });
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return coalescer.isIdle(); }));
    EXPECT_EQ(runs, QList<int>({9}));
    // Being idle is not final: a request after the run starts a new round.
    coalescer.request([&] { runs << 10; });
    EXPECT_TRUE(spinUntil([&] { return coalescer.isIdle(); }));
    EXPECT_EQ(runs, QList<int>({9, 10}));
}

TEST(RateLimiter, ThrottlerRunsTheFirstAndThenTheLatestPerInterval)
{
    platform::Throttler throttler(40ms);
    QList<int> runs;
    throttler.request([&] { runs << 1; });
    // The first request runs without waiting for later ones. Requests 2 to 5 then fall within the
    // 40 ms interval, where each replaces the one before, so 5 runs when it ends.
    EXPECT_TRUE(spinUntil([&] { return runs.size() == 1; }));
    for (int i = 2; i <= 5; ++i)
        throttler.request([&, i] { runs << i; });
    EXPECT_TRUE(spinUntil([&] { return throttler.isIdle(); }));
    EXPECT_EQ(runs, QList<int>({1, 5}));
}

TEST(RateLimiter, DebouncerRunsOnceRequestsStop)
{
    platform::Debouncer debouncer(20ms);
    QList<int> runs;
    // The requests follow each other well within 20 ms, so the quiet time starts over with each
    // and one run remains, with the latest work.
    for (int i = 0; i < 5; ++i)
        debouncer.request([&, i] { runs << i; });
    EXPECT_TRUE(spinUntil([&] { return debouncer.isIdle(); }));
    EXPECT_EQ(runs, QList<int>({4}));
}

TEST(RateLimiter, DestroyingOrCancellingDropsPendingWork)
{
    bool ran = false;
    {
        // The inner scope ends before the event loop runs again, so the destructor must drop the
        // request; if it did not, the work would run during the spin below.
        platform::Debouncer debouncer(5ms);
        debouncer.request([&] { ran = true; });
    }
    platform::Coalescer cancelled(5ms);
    cancelled.request([&] { ran = true; });
    cancelled.cancel();
    bool sentinel = false;
    // Due well after both 5 ms delays, so once it has run, work that was not dropped would have
    // run as well.
    DispatchQueue::main().asyncAfter(30ms, [&] { sentinel = true; });
    EXPECT_TRUE(spinUntil([&] { return sentinel; }));
    EXPECT_FALSE(ran);
}

TEST(RateLimiter, IdentifiersOnAQueueAreIndependent)
{
    Log log;
    // Five rounds leave one run per identifier, so three entries are expected in all, with the one
    // from the serial queue.
    for (int i = 0; i < 5; ++i) {
        DispatchQueue::main().coalesce("test.a", 0ms, [&] { log.add("a"); });
        DispatchQueue::main().debounce("test.b", 0ms, [&] { log.add("b"); });
    }
    std::atomic<bool> offMain{false};
    // The identifier is already in use on the main queue; it belongs to its queue, so neither
    // request replaces the other.
    SharedQueues::serial().throttle("test.a", 0ms, [&] {
        offMain = !DispatchQueue::isMainThread();
        log.add("serial");
    });
    EXPECT_TRUE(spinUntil([&] { return log.size() == 3; }));
    QStringList entries = log.entries();
    // Work on two queues finishes in no fixed order, so the entries are compared sorted.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, QStringList({"a", "b", "serial"}));
    EXPECT_TRUE(offMain);
}

TEST(RateLimiter, CancellingByPrefixDropsOnlyThatOwnersCoalescedWork)
{
    Log log;
    DispatchQueue::main().coalesce("owner<1>.redraw", 0ms, [&] { log.add("redraw"); });
    DispatchQueue::main().coalesce("owner<1>.layout", 0ms, [&] { log.add("layout"); });
    DispatchQueue::main().debounce("owner<1>.debounced", 0ms, [&] { log.add("debounced"); });
    DispatchQueue::main().coalesce("owner<2>.redraw", 0ms, [&] { log.add("other owner"); });
    SharedQueues::serial().coalesce("owner<1>.redraw", 0ms, [&] { log.add("other queue"); });
    // Three things must match for work to be dropped: the queue, the prefix and being coalesced.
    // Redraw and layout of owner<1> on main meet them; the debounced work, owner<2> and the same
    // identifier on the serial queue do not.
    cancelCoalescedWork(DispatchQueue::main(), "owner<1>");
    EXPECT_TRUE(spinUntil([&] { return log.size() == 3; }));
    QStringList entries = log.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, QStringList({"debounced", "other owner", "other queue"}));
    // The cancelled identifiers take new work again.
    DispatchQueue::main().coalesce("owner<1>.redraw", 0ms, [&] { log.add("redraw"); });
    EXPECT_TRUE(spinUntil([&] { return log.size() == 4; }));
}

TEST(MainQueue, WorkOfTheMainQueueRunsWhatItWaitsForThroughRunPending)
{
    // A job of the main queue that waits for work queued behind it: runPending runs it at once, in order,
    // and the queue stays usable after.
    std::vector<int> order;
    bool ran = false;
    DispatchQueue::main().async([&] {
        DispatchQueue::main().async([&] { order.push_back(1); });
        DispatchQueue::main().async([&] { order.push_back(2); });
        // Called from inside a running main-queue item. The two items queued above run here,
        // before the call returns, which puts 1 and 2 ahead of 3.
        DispatchQueue::main().runPending();
        order.push_back(3);
        ran = true;
    });
    EXPECT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    bool later = false;
    DispatchQueue::main().async([&] { later = true; });
    EXPECT_TRUE(spinUntil([&] { return later; }));

    // Off the main thread it does nothing.
    bool queued = false;
    DispatchQueue::main().async([&] { queued = true; });
    // The main thread is blocked in join() meanwhile, so if the item has run by then, runPending
    // must have run it on the wrong thread.
    std::thread([] { DispatchQueue::main().runPending(); }).join();
    EXPECT_FALSE(queued);
    EXPECT_TRUE(spinUntil([&] { return queued; }));
}

} // namespace

namespace {

// As the process ends, the application object waits for the background work for as long as it goes on, so
// that work on a loaded machine never outlives the image plugins and fonts it uses (a thumbnail written after
// them crashed the program); only work that has come to a stop is given up on.
TEST(BackgroundWork, TheWaitLastsWhileWorkGoesOnAndEndsOnceItIsStuck)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    const auto queue = platform::DispatchQueue::create(QStringLiteral("test.slow"));
    std::atomic<int> done{0};
    // The queue is serial by default, so the eight sleeps of 50 ms add up to 400 ms, longer than
    // the 150 ms limit as a whole but never that long without an item finishing.
    for (int i = 0; i < 8; ++i)
        queue->async([&] {
            std::this_thread::sleep_for(50ms);
            ++done;
        });
    Clock::time_point start = Clock::now();
    EXPECT_TRUE(platform::DispatchQueue::waitForBackgroundWorkWhileItProgresses(150ms))
        << "400 ms of work, each item within the limit";
    EXPECT_EQ(done, 8);
    // The first item may already be under way when the clock starts, so the wait can come out a
    // little under 400 ms.
    EXPECT_GE(Clock::now() - start, 350ms);

    std::atomic<bool> release{false};
    // Never finishes by itself, so no progress is seen and the wait must give up after its limit.
    queue->async([&] {
        while (!release)
            std::this_thread::sleep_for(5ms);
    });
    start = Clock::now();
    EXPECT_FALSE(platform::DispatchQueue::waitForBackgroundWorkWhileItProgresses(150ms)) << "stuck work";
    EXPECT_LT(Clock::now() - start, 2s);
    // The item reads this local by reference, so it has to be let go and waited for before the
    // test returns.
    release = true;
    EXPECT_TRUE(platform::DispatchQueue::waitForBackgroundWork(5s));
}

} // namespace
