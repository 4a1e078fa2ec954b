#include "ScriptTestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace HVScriptCommands;
using namespace scripttest;

namespace {

const QString ping = QStringLiteral("tests.ping");

void post()
{
    platform::NotificationCenter::defaultCenter().post(ping);
}

} // namespace

TEST(HVScriptWait, FinishesNoSoonerThanItsDelayAndACancelledOneNever)
{
    for (const HVAnyScriptCommand &command : {wait(0.2), wait(std::chrono::milliseconds(250))}) {
        const double delay = command.as<HVScriptCommand_wait>()->delay;
        Trace trace;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(runsToEnd(engineFor({command}, trace)));
        EXPECT_GE(double(timer.elapsed()) / 1000.0, delay - 0.01);
    }

    Trace trace;
    const auto engine = engineFor({wait(0.05), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    engine->cancelAllCommands();
    letRun(std::chrono::milliseconds(150));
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
    letRun(std::chrono::milliseconds(60));
    engine->cancelAllCommands();
    engine->setCommandIndex(0);
    const qint64 restarted = timer.elapsed();
    engine->executeNextCommand();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_GE(timer.elapsed() - restarted, 95);
}

TEST(HVScriptWaitForNotification, FinishesOnTheNthPostingAfterItStarted)
{
    Trace trace;
    post(); // before the script: not counted
    int postsWhenDone = 0;
    int posts = 0;
    const auto engine = engineFor({waitForNotification(ping, 3), action([&] { postsWhenDone = posts; })}, trace);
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
    worker.join();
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
    post();
    letRun(std::chrono::milliseconds(20));
    EXPECT_EQ(trace.count("timeout"), 1);

    // Posted in time: no time-out handler, neither then nor when its time has passed.
    Trace inTime;
    const auto early = engineFor({waitForNotification(ping, 1, 0.2, inTime.note("timeout"))}, inTime);
    early->run(mainQueue());
    testsupport::drainMainQueue();
    post();
    ASSERT_TRUE(testsupport::spinUntil([&] { return inTime.count("cleanup") == 1; }));
    letRun(std::chrono::milliseconds(300));
    EXPECT_EQ(inTime.events, (QStringList{"completion", "cleanup"}));
}

TEST(HVScriptWaitForNotification, CancelledBeforeItsCountItNeverFinishesAndCountsAfreshWhenRepeated)
{
    Trace trace;
    const auto engine =
        engineFor({waitForNotification(ping, 2, 0.05, trace.note("timeout")), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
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
    EXPECT_EQ(trace.count("after"), 0);
    post();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_EQ(trace.count("timeout"), 0);
}

TEST(HVScriptWaitUntil, FinishesOnThePollThatFindsTheConditionTrue)
{
    Trace trace;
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
    testsupport::drainMainQueue();
    const int pollsWhenCancelled = polls;
    ready = true;
    letRun(std::chrono::milliseconds(30));
    EXPECT_EQ(polls, pollsWhenCancelled);
    EXPECT_EQ(trace.count("after"), 0);

    engine->setCommandIndex(0);
    engine->executeNextCommand();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_GT(polls, pollsWhenCancelled);
}
