// The scheduler that the token observers of every text layer share for their debounces.
#include "support/TestSupport.h"

#include "platform/foundation/DebounceScheduler.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace debounce_scheduler_tests {

using platform::DebounceScheduler;
using namespace std::chrono_literals;

namespace {

// Gives each test its own scheduler on a manual clock, so time passes only through advance and the
// results do not depend on the speed of the machine.
class ManualScheduler : public ::testing::Test {
protected:
    void SetUp() override { scheduler.setManualClock(true); }
    DebounceScheduler scheduler;
};

} // namespace

TEST_F(ManualScheduler, ARunFollowsTheLastRequestByTheInterval)
{
    int runs = 0;
    const DebounceScheduler::Handle task = scheduler.makeTask(2000ms, [&] { ++runs; });
    // Each request starts the 2000 ms again, so although 19990 ms pass in the loop, the task is
    // still 1 ms short of running.
    for (int request = 0; request < 10; ++request) {
        task.request();
        scheduler.advance(1999ms);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(task.isPending());
    scheduler.advance(1ms);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(task.isPending());
    scheduler.advance(10s);
    EXPECT_EQ(runs, 1) << "nothing without a new request";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ManualScheduler, TasksRunInTheOrderTheyFallDueAndMayRequestOthers)
{
    std::vector<QString> order;
    DebounceScheduler::Handle late;
    DebounceScheduler::Handle follow = scheduler.makeTask(0ms, [&] { order.push_back("follow"); });
    // The callback uses follow by reference, so that handle has to be declared before this one.
    const DebounceScheduler::Handle early = scheduler.makeTask(100ms, [&] {
        order.push_back("early");
        follow.request();
    });
    late = scheduler.makeTask(300ms, [&] { order.push_back("late"); });
    late.request();
    early.request();
    const DebounceScheduler::Handle once = scheduler.makeTask(1000ms, [&] { order.push_back("once"); });
    // An interval given with the request replaces the task's own 1000 ms for this run.
    once.request(50ms);
    // The due times are 50 for once, 100 for early and 300 for late. Early requests follow with no
    // delay, so it also falls due at 100 and runs within the same advance, ahead of late.
    scheduler.advance(500ms);
    EXPECT_EQ(order, std::vector<QString>({"once", "early", "follow", "late"}));
}

TEST_F(ManualScheduler, ABurstAtIntervalZeroRunsOnceAndATaskAskingForItselfCannotSpin)
{
    int runs = 0;
    const DebounceScheduler::Handle task = scheduler.makeTask(0ms, [&] { ++runs; });
    task.request();
    task.request();
    task.request();
    scheduler.advance(0ms);
    EXPECT_EQ(runs, 1);

    int selfRuns = 0;
    // The handle is declared first and assigned afterwards because the callback refers to it.
    DebounceScheduler::Handle self;
    self = scheduler.makeTask(0ms, [&] {
        ++selfRuns;
        self.request();
    });
    self.request();
    scheduler.runDueTasks();
    EXPECT_EQ(selfRuns, 1) << "a request made while running waits for the next turn";
    // The request made by the callback itself is still waiting and is withdrawn here.
    self.cancel();
}

TEST_F(ManualScheduler, DroppedOrCancelledTasksNeverRun)
{
    int runs = 0;
    {
        // The handle owns the task: leaving the block destroys it and the pending run with it.
        const DebounceScheduler::Handle dropped = scheduler.makeTask(10ms, [&] { ++runs; });
        dropped.request();
    }
    const DebounceScheduler::Handle cancelled = scheduler.makeTask(10ms, [&] { ++runs; });
    cancelled.request();
    cancelled.cancel();
    DebounceScheduler::Handle moved = scheduler.makeTask(10ms, [&] { ++runs; });
    moved.request();
    // Assigning an empty handle lets go of the old task in the same way.
    moved = DebounceScheduler::Handle();
    scheduler.advance(1s);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    DebounceScheduler::Handle empty;
    // A handle without a task accepts a request and ignores it.
    empty.request();
    EXPECT_FALSE(empty.isPending());
}

TEST(RealClockScheduler, TheTimerRunsDueTasksOnTheMainThreadAndSwitchingKeepsTheDelayLeft)
{
    DebounceScheduler scheduler;
    bool ran = false;
    const DebounceScheduler::Handle task = scheduler.makeTask(20ms, [&] { ran = true; });
    task.request();
    EXPECT_TRUE(testsupport::spinUntil([&] { return ran; }));

    ran = false;
    // The hour replaces the 20 ms interval, so the run is still far off when the clock is
    // switched.
    task.request(1h);
    scheduler.setManualClock(true);
    scheduler.advance(59min);
    EXPECT_FALSE(ran);
    // Together with the 59 minutes this passes the full hour by 1 ms, so the delay left was
    // carried over to the manual clock.
    scheduler.advance(1min + 1ms);
    EXPECT_TRUE(ran);
}

// The one timer serves the earliest task: a request behind it leaves it running, one ahead of it moves it.
TEST(RealClockScheduler, ARequestAheadOfThePendingOnesIsServedAtItsOwnTime)
{
    DebounceScheduler scheduler;
    int late = 0, early = 0;
    const DebounceScheduler::Handle slow = scheduler.makeTask(1h, [&] { ++late; });
    const DebounceScheduler::Handle fast = scheduler.makeTask(10ms, [&] { ++early; });
    slow.request();
    fast.request();
    EXPECT_TRUE(testsupport::spinUntil([&] { return early == 1; }));
    // Requested again and again behind a task due sooner: each still runs after its interval.
    const DebounceScheduler::Handle soon = scheduler.makeTask(30ms, [&] { ++early; });
    soon.request();
    // These requests are due after soon and must not push it back. The five of them end in a
    // single run, so early goes to 2 through soon and to 3 through fast.
    for (int i = 0; i < 5; ++i)
        fast.request(200ms);
    EXPECT_TRUE(testsupport::spinUntil([&] { return early == 2; }));
    EXPECT_TRUE(testsupport::spinUntil([&] { return early == 3; }));
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(slow.isPending());
}

} // namespace debounce_scheduler_tests
