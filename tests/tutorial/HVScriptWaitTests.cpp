/*
 * Runs short scripts that wait for a delay, a notification, a condition or a publisher's event,
 * and checks when, and how often, the script goes on. engineFor() joins a command list to a Trace,
 * where the script's own actions, its time-out handlers and its "completion" and "cleanup" leave
 * their names in order. run(mainQueue()) starts the engine; after that a test has to turn the main
 * queue with letRun(), drainMainQueue() or spinUntil(), or the script gets no further. Several
 * tests cancel a run and start it again, to see that no timer, poll or count of the old run
 * reaches the new one. The first tests measure real time, while those on HVScriptClockTest move a
 * manual clock with advance().
 */
#include "HVScriptClock.h"
#include "ScriptTestSupport.h"

#include "platform/foundation/Subject.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace hv_script_wait_tests {

using namespace HVScriptCommands;
using namespace scripttest;

namespace {

// The notification waits here share this one name, so a posting reaches whichever of them is
// listening at that moment.
const QString ping = QStringLiteral("tests.ping");

void post()
{
    platform::NotificationCenter::defaultCenter().post(ping);
}

} // namespace

TEST(HVScriptWait, FinishesNoSoonerThanItsDelayAndACancelledOneNever)
{
    // Both forms of wait() are run, the one in seconds and the one in milliseconds.
    for (const HVAnyScriptCommand &command : {wait(0.2), wait(std::chrono::milliseconds(250))}) {
        // Read back from the command, the delay is in seconds for both forms, which is why the
        // elapsed milliseconds are divided by 1000 below.
        const double delay = command.as<HVScriptCommand_wait>()->delay;
        Trace trace;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(runsToEnd(engineFor({command}, trace)));
        // Only the lower bound is checked, with 10 ms allowed for rounding in timers: the 0.2 s
        // wait must have taken at least 0.19 s. A slow machine can't fail this.
        EXPECT_GE(double(timer.elapsed()) / 1000.0, delay - 0.01);
    }

    Trace trace;
    const auto engine = engineFor({wait(0.05), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    engine->cancelAllCommands();
    // Three times the 50 ms delay, so a timer that outlived the cancelling would have fired by
    // now.
    letRun(std::chrono::milliseconds(150));
    // Empty also means no "cleanup": cancelAllCommands() stops the commands without ending the
    // script. The check has to stand before cancel(), which does run the cleanup.
    EXPECT_TRUE(trace.events.isEmpty());
    engine->cancel();
}

TEST(HVScriptWait, DelaysOutsideTheUsualRange)
{
    struct Case {
        const char *name;
        double seconds;
        bool endsSoon;
    };
    // Not-a-number compares false with everything, so it slips past a plain "less than zero" test.
    // 1.0e12 seconds are 1.0e15 ms, while a signed 32-bit count of milliseconds ends after about
    // 24.8 days; a delay that wrapped round in the conversion could end the wait at once.
    for (const Case &c :
         {Case{"zero", 0.0, true}, Case{"negative", -5.0, true},
          Case{"not a number", std::numeric_limits<double>::quiet_NaN(), true}, Case{"beyond any timer", 1.0e12, false},
          Case{"infinite", std::numeric_limits<double>::infinity(), false}}) {
        SCOPED_TRACE(c.name);
        Trace trace;
        const auto engine = engineFor({wait(c.seconds)}, trace);
        engine->run(mainQueue());
        letRun(std::chrono::milliseconds(50));
        EXPECT_EQ(trace.count("completion"), c.endsSoon ? 1 : 0);
        // The two endless waits are still pending here and are ended by hand; the others have
        // already run to completion.
        if (!c.endsSoon)
            engine->cancel();
    }
}

TEST(HVScriptWait, ARepeatedWaitIsNotEndedByTheDelayOfTheCancelledRun)
{
    // The same command value runs twice: the first delay, cancelled, must not end the second run early.
    Trace trace;
    HVAnyScriptCommand pause = wait(0.1);
    const auto engine = engineFor({pause, action(trace.note("after"))}, trace);
    QElapsedTimer timer;
    timer.start();
    engine->run(mainQueue());
    // 60 of the 100 ms pass before the cancelling. If the first timer still counted, it would end
    // the second run about 40 ms after the restart, well short of the 95 ms asked for below.
    letRun(std::chrono::milliseconds(60));
    engine->cancelAllCommands();
    // Cancelling does not take the script back to its start. The index is set first, because
    // executeNextCommand() goes on from wherever it stands.
    engine->setCommandIndex(0);
    // Taken before the command starts, so the measured time can't come out shorter than the wait
    // itself.
    const qint64 restarted = timer.elapsed();
    engine->executeNextCommand();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_GE(timer.elapsed() - restarted, 95);
}

TEST(HVScriptWaitForNotification, FinishesOnTheNthPostingAfterItStarted)
{
    Trace trace;
    post(); // before the script: not counted
    // The action copies posts at the moment the script passes the wait, which shows on which
    // posting it went on, not merely that it did.
    int postsWhenDone = 0;
    int posts = 0;
    const auto engine = engineFor({waitForNotification(ping, 3), action([&] { postsWhenDone = posts; })}, trace);
    // The first posting follows with no turn of the queue between, so the wait has to be listening
    // by the time run() returns.
    engine->run(mainQueue());
    for (int i = 0; i < 2; ++i) {
        post();
        ++posts;
        testsupport::drainMainQueue();
    }
    EXPECT_EQ(trace.count("completion"), 0) << "two postings are not three";
    // A posting from another thread counts too; it is counted on the main queue.
    std::thread worker(
        [] { platform::NotificationCenter::defaultCenter().post(ping, reinterpret_cast<const void *>(0x1)); });
    // After the join the posting has been made, but it is not yet counted: that takes a turn of
    // the main queue, which spinUntil() gives below. It also carries an object, the bare address
    // 0x1, which post() does not pass, and it counts all the same.
    worker.join();
    // Raised before the main queue turns again, so the action finds 3 here and not 2.
    ++posts;
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_EQ(postsWhenDone, 3);
}

TEST(HVScriptWaitForNotification, TimesOutWithTheHandlerFirstAndLatePostingsDoNothing)
{
    Trace trace;
    const auto engine =
        engineFor({waitForNotification(ping, 1, 0.1, trace.note("timeout")), action(trace.note("after"))}, trace);
    ASSERT_TRUE(runsToEnd(engine));
    EXPECT_EQ(trace.events, (QStringList{"timeout", "after", "completion", "cleanup"}));
    // The script has ended, and a posting that comes now must not call the handler or move the
    // script again.
    post();
    letRun(std::chrono::milliseconds(20));
    EXPECT_EQ(trace.count("timeout"), 1);

    // Posted in time: no time-out handler, neither then nor when its time has passed.
    Trace inTime;
    const auto early = engineFor({waitForNotification(ping, 1, 0.2, inTime.note("timeout"))}, inTime);
    early->run(mainQueue());
    // Lets the queue settle with the wait in place before the one posting it needs.
    testsupport::drainMainQueue();
    post();
    ASSERT_TRUE(testsupport::spinUntil([&] { return inTime.count("cleanup") == 1; }));
    // Runs past the 200 ms of the time-out, so a timer left behind by the finished wait would show
    // as "timeout" in inTime.
    letRun(std::chrono::milliseconds(300));
    EXPECT_EQ(inTime.events, (QStringList{"completion", "cleanup"}));
}

TEST(HVScriptWaitForNotification, CancelledBeforeItsCountItNeverFinishesAndCountsAfreshWhenRepeated)
{
    Trace trace;
    const auto engine =
        engineFor({waitForNotification(ping, 2, 0.05, trace.note("timeout")), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    // One of the two postings is counted before the cancelling. The two that follow it would be
    // enough to end the wait if it still listened.
    post();
    testsupport::drainMainQueue();
    engine->cancelAllCommands();
    post();
    post();
    letRun(std::chrono::milliseconds(150));
    EXPECT_TRUE(trace.events.isEmpty()) << "neither the postings nor the time-out end a cancelled wait";

    // Started again, it needs two postings after the new start, not one more.
    engine->setCommandIndex(0);
    engine->executeNextCommand();
    testsupport::drainMainQueue();
    post();
    testsupport::drainMainQueue();
    // A count kept from the cancelled run would stand at 1 + 1 = 2 after this posting and end the
    // wait; counted afresh it stands at 1.
    EXPECT_EQ(trace.count("after"), 0);
    post();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    // The restarted wait has its 0.05 s time-out as well, so nothing slow may be put between the
    // restart and the second posting.
    EXPECT_EQ(trace.count("timeout"), 0);
}

TEST(HVScriptWaitUntil, FinishesOnThePollThatFindsTheConditionTrue)
{
    Trace trace;
    // True from the outset: the wait has to end without the condition ever changing.
    bool ready = true;
    const auto engine = engineFor({waitUntil([&] { return ready; }), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));

    Trace later;
    ready = false;
    int polls = 0;
    const auto waiting = engineFor({waitUntil([&] {
                                        ++polls;
                                        return ready;
                                    }),
                                    action(later.note("after"))},
                                   later);
    waiting->run(mainQueue());
    // More than five polls have answered false by now, so the wait is seen to go on polling and
    // not to give up or go on by itself.
    ASSERT_TRUE(testsupport::spinUntil([&] { return polls > 5; }));
    EXPECT_EQ(later.count("after"), 0);
    ready = true;
    ASSERT_TRUE(testsupport::spinUntil([&] { return later.count("after") == 1; }));
}

TEST(HVScriptWaitUntil, TimeOutCountsFromTheStartOfTheWaitNotFromWhenTheScriptWasBuilt)
{
    Trace trace;
    bool ready = false;
    HVScriptCommandList script{action(trace.note("start")),
                               HVScriptCommand_waitUntil([&] { return ready; }, 0.1, trace.note("timeout")),
                               action(trace.note("after"))};
    letRun(std::chrono::milliseconds(150)); // longer than the time-out, before the script runs
    const auto engine = engineFor(std::move(script), trace);
    engine->run(mainQueue());
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("start") == 1; }));
    // Gives the wait after "start" its turn to begin. Had its 100 ms run from the building of the
    // list, they would have been over since before run(), and the handler would be called about
    // now.
    testsupport::drainMainQueue();
    EXPECT_EQ(trace.count("timeout"), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"start", "timeout", "after", "completion", "cleanup"}));
}

TEST(HVScriptWaitUntil, CancelledItStopsPollingAndRunAgainItPollsAfresh)
{
    Trace trace;
    bool ready = false;
    int polls = 0;
    const auto engine = engineFor({waitUntil([&] {
                                       ++polls;
                                       return ready;
                                   }),
                                   action(trace.note("after"))},
                                  trace);
    engine->run(mainQueue());
    ASSERT_TRUE(testsupport::spinUntil([&] { return polls > 2; }));
    engine->cancelAllCommands();
    // Lets a poll that was already queued when the run was cancelled come and go before the count
    // is read.
    testsupport::drainMainQueue();
    const int pollsWhenCancelled = polls;
    // Made true only after the cancelling, so a stray poll would show twice: in polls, and by
    // letting "after" run.
    ready = true;
    letRun(std::chrono::milliseconds(30));
    EXPECT_EQ(polls, pollsWhenCancelled);
    EXPECT_EQ(trace.count("after"), 0);

    engine->setCommandIndex(0);
    engine->executeNextCommand();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_GT(polls, pollsWhenCancelled);
}

namespace {

// Puts a clock in place that moves only when the test advances it.
class HVScriptClockTest : public ::testing::Test {
protected:
    void SetUp() override { HVScriptClock::setCurrent(clock); }
    void TearDown() override
    {
        // setCurrent() is static, so the manual clock would stay in place beyond this fixture, and
        // waits in later tests would stand still. The queue is drained afterwards, while the
        // fixture's members still exist.
        HVScriptClock::setCurrent(nullptr);
        testsupport::drainMainQueue();
    }
    // Advances the clock and lets the main queue run what fell due.
    void advance(double seconds)
    {
        clock->advance(seconds);
        testsupport::drainMainQueue();
    }

    std::shared_ptr<HVScriptManualClock> clock = std::make_shared<HVScriptManualClock>();
};

// A command that completes only when told to; it does not heed cancelling.
struct HeldCommand : HVScriptCommandImpl<HeldCommand> {
    // Shared, because the engine gets a copy of the command: the test keeps this pointer and
    // through it reaches the handler stored by the copy that runs.
    std::shared_ptr<std::function<void()>> completion = std::make_shared<std::function<void()>>();
    // Stores the handler and returns without calling it, so the script stands here until the test
    // makes the call. A later run overwrites what an earlier one stored.
    void execute() override { *completion = completionHandler; }
};

} // namespace

TEST_F(HVScriptClockTest, WaitsEndWhenTheClockHasPassedTheirTime)
{
    struct Case {
        const char *name;
        HVAnyScriptCommand command;
        // Early and rest add up to the wait's time, for example 5.5 + 0.5 = 6.0 s, so the wait
        // must hold after the first advance and end after the second.
        double early;
        double rest;
    };
    // The commands are built before the loop starts. When the last one runs, the clock has moved 5
    // + 0.25 + 6 = 11.25 s since then, more than its 2 s time-out, so it passes only if it counts
    // from its start.
    const std::vector<Case> cases = {
        {"wait in seconds", wait(5.0), 4.9, 0.1},
        {"wait in milliseconds", wait(std::chrono::milliseconds(250)), 0.2, 0.05},
        {"time-out of a notification", waitForNotification(ping, 1, 6.0), 5.5, 0.5},
        {"time-out of a condition", waitUntil([] { return false; }, 2.0), 1.5, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        const auto engine = engineFor({c.command, action(trace.note("after"))}, trace);
        engine->run(mainQueue());
        advance(c.early);
        // Real time passes while the clock stands still; a wait that used a real timer of its own
        // for 250 ms or less would be close to showing itself here.
        letRun(std::chrono::milliseconds(40));
        EXPECT_EQ(trace.count("after"), 0);
        advance(c.rest);
        ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
        EXPECT_EQ(trace.events, (QStringList{"after", "completion", "cleanup"}));
    }
}

TEST_F(HVScriptClockTest, TimeOutsCountFromTheStartOfTheWaitNotFromWhenTheScriptWasBuilt)
{
    Trace trace;
    HVScriptCommandList script{HVScriptCommand_waitUntil([] { return false; }, 2.0, trace.note("timeout")),
                               waitForNotification(ping, 1, 2.0, trace.note("timeout 2")), action(trace.note("after"))};
    advance(60); // the script waits long before it runs
    const auto engine = engineFor(std::move(script), trace);
    engine->run(mainQueue());
    letRun(std::chrono::milliseconds(40));
    EXPECT_TRUE(trace.events.isEmpty());
    // The clock has now moved 62 s. The first wait, begun at 60, is due; the second begins at 62
    // and is due at 64.
    advance(2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("timeout") == 1; }));
    EXPECT_EQ(trace.count("timeout 2"), 0) << "the second wait counts from its own start";
    advance(2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"timeout", "timeout 2", "after", "completion", "cleanup"}));
}

TEST_F(HVScriptClockTest, ARestartedStepGoesOnOnceWhateverTheCancelledRunLeftQueued)
{
    struct Case {
        const char *name;
        std::function<HVAnyScriptCommand(Trace &)> running;
        // Brings in whatever the cancelled run left behind: its delay falling due, its condition
        // coming true, or its completion being called.
        std::function<void(Trace &)> finishStale;
    };
    std::shared_ptr<std::function<void()>> heldCompletion;
    bool ready = false;
    const std::vector<Case> cases = {
        {"a wait whose delay falls due after the restart", [](Trace &) { return wait(1.0); },
         [this](Trace &) { advance(1.0); }},
        {"a condition poll of the cancelled run", [&](Trace &) { return waitUntil([&] { return ready; }); },
         [&](Trace &) { ready = true; }},
        {"a command that does not heed cancelling and completes later",
         [&](Trace &) {
             HeldCommand held;
             heldCompletion = held.completion;
             return HVAnyScriptCommand(held);
         },
         [&](Trace &) {
             if (heldCompletion && *heldCompletion)
                 (*heldCompletion)();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        // The closing notification wait gets no posting, so the script is still running when
        // "after" is counted, and a second pass could still add to it.
        const auto engine = engineFor(
            {action(trace.note("step")), c.running(trace), action(trace.note("after")), waitForNotification(ping)},
            trace);
        engine->run(mainQueue());
        // The index names the command to run next: 2 means that the one under test, at 1, has
        // started.
        ASSERT_TRUE(testsupport::spinUntil([&] { return engine->commandIndex() == 2; }));
        // Restarted in the same turn as the run it replaces began.
        engine->restart(0);
        c.finishStale(trace);
        testsupport::drainMainQueue();
        advance(1.0);
        // For the held command this calls what execute() stored last. "after" can come only if
        // that is the restarted run's handler, since the stale one must have no effect.
        if (heldCompletion && *heldCompletion)
            (*heldCompletion)();
        ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") >= 1; }));
        letRun(std::chrono::milliseconds(30));
        EXPECT_EQ(trace.count("step"), 2);
        EXPECT_EQ(trace.count("after"), 1) << "the script goes on once, not twice";
        engine->cancel();
        heldCompletion.reset();
        // Both are shared by the cases, so they go back to their starting state before the next
        // script is built.
        ready = false;
    }
}

TEST(HVScriptWaitUntil, PollsAtOnceThenOnATimerNotOnEveryTurn)
{
    Trace trace;
    int polls = 0;
    const auto engine = engineFor({waitUntil([&] {
                                      ++polls;
                                      return false;
                                  })},
                                  trace);
    engine->run(mainQueue());
    testsupport::drainMainQueue();
    EXPECT_EQ(polls, 1) << "the first poll comes at once";
    letRun(std::chrono::milliseconds(200));
    // Every 16 ms makes some 12 polls; a poll on every turn of the queue would make thousands.
    EXPECT_GE(polls, 3);
    EXPECT_LE(polls, 40);
    engine->cancel();
}

TEST(HVScriptWaitForPublisher, CountsTheEventsOfAnySourceFromItsStart)
{
    platform::Subject<int> source;
    Trace trace;
    source.send(0); // before the wait: not counted
    const auto engine = engineFor({waitForPublisher(
                                       [&source](std::function<void()> onEvent) {
                                           // Called when the wait starts, this returns the
                                           // subscription for the wait to hold. The value sent is
                                           // dropped, as only the number of events matters.
                                           return source.sink([onEvent = std::move(onEvent)](int) { onEvent(); });
                                       },
                                       2),
                                   action(trace.note("after"))},
                                  trace);
    engine->run(mainQueue());
    source.send(1);
    testsupport::drainMainQueue();
    EXPECT_EQ(trace.count("after"), 0);
    source.send(2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_FALSE(source.hasSubscribers()) << "the wait lets go of its source when it ends";
}

} // namespace hv_script_wait_tests
