/*
 * Runs real threads against three kinds of lock and checks exclusion, sharing, re-entry and
 * locking per object. The counters are plain ints, so an increment lost to two writers overlapping
 * would show as a total below 8000. Results are read once the threads have been joined.
 */
#include "support/TestSupport.h"

#include <platform/foundation/HVReadWriteLock.h>
#include <platform/foundation/RecursiveLock.h>
#include <platform/foundation/Synchronized.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Runs the function on several threads at once and waits for all of them.
void onThreads(int count, const std::function<void()> &function)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(function);
    for (auto &thread : threads)
        thread.join();
}

TEST(HVReadWriteLock, WritesAreExclusiveAndReadsAnswerTheirResult)
{
    platform::HVReadWriteLock lock("com.halvorn.test.lock");
    EXPECT_EQ(lock.label(), "com.halvorn.test.lock");
    int counter = 0;
    onThreads(8, [&] {
        for (int i = 0; i < 1000; ++i)
            lock.write([&] { ++counter; });
    });
    EXPECT_EQ(lock.read([&] { return counter; }), 8000);
}

TEST(HVReadWriteLock, ReadersShareTheLock)
{
    platform::HVReadWriteLock lock("shared");
    std::atomic<int> inside{0};
    std::atomic<bool> bothInside{false};
    onThreads(2, [&] {
        lock.read([&] {
            ++inside;
            // Each reader waits inside for the other: only possible when reads share the lock.
            for (int spins = 0; spins < 50'000'000 && inside < 2; ++spins)
                std::this_thread::yield();
            if (inside == 2)
                bothInside = true;
        });
    });
    EXPECT_TRUE(bothInside);
}

TEST(RecursiveLock, TheHolderMayLockAgain)
{
    platform::RecursiveLock lock;
    // The inner call takes the lock that its own thread already holds, where a plain mutex would
    // hang. The 2 comes back through both calls.
    int depth = lock.withLock([&] { return lock.withLock([] { return 2; }); });
    EXPECT_EQ(depth, 2);
    lock.lock();
    // Starts as true so that the false expected below can only come from tryLock().
    bool otherGotIt = true;
    // The attempt needs another thread, because the holder itself would get in again.
    std::thread([&] { otherGotIt = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    lock.unlock();
    std::thread([&] {
        otherGotIt = lock.tryLock();
        if (otherGotIt)
            lock.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Synchronized, ExcludesOtherThreadsOnTheSameObjectOnly)
{
    int shared = 0;
    int counter = 0;
    onThreads(8, [&] {
        for (int i = 0; i < 1000; ++i)
            platform::synchronized(&shared, [&] { platform::synchronized(&shared, [&] { ++counter; }); });
    });
    EXPECT_EQ(counter, 8000);

    int other = 0;
    bool otherFree = false;
    // The second thread is joined while this one still holds the lock for shared. If both
    // addresses led to one lock, this would hang instead of failing.
    platform::synchronized(
        &shared, [&] { std::thread([&] { otherFree = platform::synchronized(&other, [] { return true; }); }).join(); });
    EXPECT_TRUE(otherFree);
}

} // namespace
