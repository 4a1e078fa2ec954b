/*
 * Drives script engines on the main queue and compares the trace of what ran with the expected
 * order: commands, completion, cleanup, or cleanup without completion after a cancel. Tests either
 * hand the engine to runsToEnd or call run() themselves and turn the event loop with spinUntil and
 * letRun, which lets them look at the state between two steps. HeldCommand keeps a script at a
 * chosen command until the test calls its completion. Later tests cover conditional blocks and the
 * environment; values put in the shared environment outlive a test, so their names start with
 * "tests.".
 */
#include "ScriptTestSupport.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace HVScriptCommands;
using namespace scripttest;

namespace {

// A command that completes only when told to, and notes whether it was told to cancel.
struct HeldCommand : HVScriptCommandImpl<HeldCommand> {
    // Held through a shared pointer because building the script's list copies the command: the
    // copy the engine executes and the one the test keeps then see the same count and completion.
    struct Shared {
        std::function<void()> completion;
        int executions = 0;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    void execute() override
    {
        ++shared->executions;
        // Keeps the handler without calling it, so the engine cannot leave this command by itself.
        // Until execute() has run the stored function is empty and must not be called.
        shared->completion = completionHandler;
    }
};

} // namespace

TEST(HVScriptEngine, RunsCommandsInOrderThenCompletionThenCleanup)
{
    Trace trace;
    const auto engine = engineFor({action(trace.note("a")), action(trace.note("b")), action(trace.note("c"))}, trace);
    ASSERT_TRUE(runsToEnd(engine));
    EXPECT_EQ(trace.events, (QStringList{"a", "b", "c", "completion", "cleanup"}));
    // One past the last of the three commands (0, 1, 2), which is how a script that ran to its end
    // leaves the index.
    EXPECT_EQ(engine->commandIndex(), 3);
    EXPECT_FALSE(HVScriptEngine::isRunning(engine->id()));
}

TEST(HVScriptEngine, EmptyScriptEndsOnTheNextTurnWithBothHandlersBeforeTheEndNotification)
{
    Trace trace;
    const auto engine = engineFor({}, trace);
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didEndNotification, engine.get(),
        [&](const platform::Notification &) { trace.events << "end"; });
    const QString id = engine->run(mainQueue());
    EXPECT_EQ(id, engine->id());
    EXPECT_EQ(id, id.toUpper());
    // The length of a hyphenated UUID, 32 digits and 4 hyphens, the form in which CancelById below
    // passes an id.
    EXPECT_EQ(id.size(), 36);
    EXPECT_TRUE(trace.events.isEmpty()) << "nothing happens inside run(on:)";
    EXPECT_TRUE(HVScriptEngine::isRunning(id));
    // Waits for the end notification, not for the cleanup: it is the last of the three events, and
    // stopping at the cleanup could leave it out of the comparison.
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("end") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"completion", "cleanup", "end"}));
    EXPECT_FALSE(HVScriptEngine::isRunning(id));
}

TEST(HVScriptEngine, AnnouncesEachCommandBeforeItRunsAndAdvancesTheIndexBeforeExecute)
{
    Trace trace;
    // Declared before it is assigned because the actions capture it by reference; they read it
    // only when they run, and by then it holds the engine.
    std::shared_ptr<HVScriptEngine> engine;
    std::vector<qsizetype> indexWhileAnnounced;
    std::vector<qsizetype> indexWhileRunning;
    engine = engineFor({action([&] { indexWhileRunning.push_back(engine->commandIndex()); }),
                        action([&] { indexWhileRunning.push_back(engine->commandIndex()); })},
                       trace);
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::willExecuteCommandNotification, engine.get(),
        [&](const platform::Notification &) { indexWhileAnnounced.push_back(engine->commandIndex()); });
    std::vector<qsizetype> published;
    auto subscription = engine->commandIndexPublisher().sink([&](qsizetype index) { published.push_back(index); });
    ASSERT_TRUE(runsToEnd(engine));
    // Command 0 is announced at index 0 but runs at index 1. Since the advance comes first, a
    // command that sets the index really chooses the next command; an advance after it would turn
    // a jump to 0 into a jump to 1.
    EXPECT_EQ(indexWhileAnnounced, (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(indexWhileRunning, (std::vector<qsizetype>{1, 2}));
    // No leading 0: subscribing does not replay the current index, only the two advances are
    // published.
    EXPECT_EQ(published, (std::vector<qsizetype>{1, 2}));
}

TEST(HVScriptEngine, JumpsOutsideTheScriptEndItNormallyAndIndexZeroStartsOver)
{
    struct Case {
        const char *name;
        qsizetype target;
    };
    // The script has indexes 0 to 2, so 3 is the first one past the end. Each target must lead to
    // the completion as well as the cleanup, which marks a normal end and not a cancellation.
    for (const Case &c : {Case{"negative", -1}, Case{"past the end", 3}, Case{"far past the end", 99}}) {
        SCOPED_TRACE(c.name);
        Trace trace;
        std::shared_ptr<HVScriptEngine> engine;
        engine = engineFor({action(trace.note("a")), action([&] { engine->setCommandIndex(c.target); }),
                            action(trace.note("skipped"))},
                           trace);
        ASSERT_TRUE(runsToEnd(engine));
        EXPECT_EQ(trace.events, (QStringList{"a", "completion", "cleanup"}));
    }

    Trace trace;
    std::shared_ptr<HVScriptEngine> engine;
    // The second action raises this to 1 and 2 and jumps back to 0 both times; at 3 it leaves the
    // index at 2, past the end, so "a" is noted three times.
    int passes = 0;
    engine = engineFor({action(trace.note("a")), action([&] {
                            if (++passes < 3)
                                engine->setCommandIndex(0);
                        })},
                       trace);
    ASSERT_TRUE(runsToEnd(engine));
    EXPECT_EQ(trace.events, (QStringList{"a", "a", "a", "completion", "cleanup"}));
}

TEST(HVScriptEngine, CompletionsFromAnotherThreadGoOnOnTheMainQueue)
{
    Trace trace;
    HeldCommand held;
    std::vector<bool> onMain;
    const auto engine =
        engineFor({held, action([&] { onMain.push_back(platform::DispatchQueue::isMainThread()); })}, trace);
    engine->run(mainQueue());
    // The function handed to the thread must not be empty: calling an empty std::function throws,
    // and an exception that leaves a thread ends the process.
    ASSERT_TRUE(testsupport::spinUntil([&] { return bool(held.shared->completion); }));
    std::thread worker(held.shared->completion);
    // The main thread turns no event loop while it joins, so a completion call that waited for the
    // main queue would deadlock here. It may only queue the next step.
    worker.join();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    // A single true means that the action ran once and on the main thread, although the completion
    // came from the worker.
    EXPECT_EQ(onMain, std::vector<bool>{true});
}

TEST(HVScriptEngine, TheNextStepNeverRunsInsideTheCompletionCall)
{
    Trace trace;
    HeldCommand held;
    // An action would prove nothing here, because its closure waits for a later turn of the queue
    // anyway and the trace would be empty whatever the engine did. This condition notes its
    // evaluation itself.
    const auto engine = engineFor({held, HVScriptCommand_waitUntil([&] {
                                       trace.events << "next";
                                       return true;
                                   })},
                                  trace);
    engine->run(mainQueue());
    // run() has already executed the first command when it returns, so the completion is there to
    // be called without turning the loop first.
    held.shared->completion();
    EXPECT_TRUE(trace.events.isEmpty());
    // Still 1: the held command has been taken up, but its completion has not started the command
    // after it.
    EXPECT_EQ(engine->commandIndex(), 1);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"next", "completion", "cleanup"}));
}

TEST(HVScriptEngine, PausedEngineStartsNoCommandUntilContinued)
{
    Trace trace;
    PostCounter pauses(HVScriptEngine::didPauseNotification);
    HeldCommand held;
    const auto engine = engineFor({held, action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    ASSERT_EQ(held.shared->executions, 1);
    engine->setIsPaused(true);
    held.shared->completion();
    // That something stays away cannot be waited for as a condition, so the loop gets a fixed time
    // in which a wrongly started command would show.
    letRun(std::chrono::milliseconds(50));
    EXPECT_TRUE(trace.events.isEmpty()) << "the command after the pause waits";
    engine->setIsPaused(true);
    EXPECT_EQ(pauses.count(), 2) << "every assignment posts, also of the same value";
    engine->setIsPaused(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"after", "completion", "cleanup"}));
    // Two pauses and one continue: continuing posts the same notification as pausing.
    EXPECT_EQ(pauses.count(), 3);

    // Paused before it starts: nothing runs until it is continued.
    Trace early;
    const auto pausedEngine = engineFor({action(early.note("a"))}, early);
    pausedEngine->setIsPaused(true);
    pausedEngine->run(mainQueue());
    letRun(std::chrono::milliseconds(20));
    EXPECT_TRUE(early.events.isEmpty());
    pausedEngine->setIsPaused(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return early.count("cleanup") == 1; }));
    EXPECT_EQ(early.events, (QStringList{"a", "completion", "cleanup"}));
}

TEST(HVScriptEngine, CancelWhileWaitingCallsCleanupOnceAndNeverTheCompletion)
{
    Trace trace;
    const auto engine = engineFor({action(trace.note("a")), wait(0.05), action(trace.note("after"))}, trace);
    PostCounter ended(HVScriptEngine::didEndNotification, engine.get());
    engine->run(mainQueue());
    // Index 2 means that the wait, command 1, has been started, so the cancel meets it while it is
    // pending.
    ASSERT_TRUE(testsupport::spinUntil([&] { return engine->commandIndex() == 2; }));
    engine->cancel();
    EXPECT_TRUE(engine->isCancelled());
    // Compared before the loop turns again, so the cleanup has to be called inside cancel()
    // itself.
    EXPECT_EQ(trace.events, (QStringList{"a", "cleanup"}));
    // Runs the loop for longer than the wait would have taken; if its timer had survived the
    // cancel, "after" or an end notification would have appeared by now.
    letRun(std::chrono::milliseconds(150));
    EXPECT_EQ(trace.events, (QStringList{"a", "cleanup"}));
    EXPECT_EQ(ended.count(), 0) << "the cancelled wait never completes, so no step follows";
    // isRunning() follows the end of the engine and not isCancelled(), so a script whose pending
    // command never completes remains registered after the cancel.
    EXPECT_TRUE(HVScriptEngine::isRunning(engine->id()));
    HVScriptEngine::cancel(engine->id()); // leaves nothing behind for other tests
}

TEST(HVScriptEngine, CancelWhileACommandIgnoresItEndsAtItsCompletionWithoutMoreHandlers)
{
    Trace trace;
    HeldCommand held;
    const auto engine = engineFor({held, action(trace.note("after"))}, trace);
    PostCounter ended(HVScriptEngine::didEndNotification, engine.get());
    engine->run(mainQueue());
    engine->cancel();
    // Unlike the wait above, the held command still completes after the cancel. That gives the
    // engine one more step, in which it ends without starting "after" and without repeating the
    // cleanup that cancel() has called.
    held.shared->completion();
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(trace.events, QStringList{"cleanup"});
    EXPECT_FALSE(HVScriptEngine::isRunning(engine->id()));

    // Cancelled while paused: it ends as a cancelled engine once it is continued.
    Trace pausedTrace;
    HeldCommand pausedHeld;
    const auto paused = engineFor({pausedHeld, action(pausedTrace.note("after"))}, pausedTrace);
    PostCounter pausedEnded(HVScriptEngine::didEndNotification, paused.get());
    paused->run(mainQueue());
    paused->setIsPaused(true);
    paused->cancel();
    pausedHeld.shared->completion();
    letRun(std::chrono::milliseconds(20));
    // The pause holds back the end as well: the completion has been called and the engine is
    // cancelled, but it ends only when it is continued.
    EXPECT_EQ(pausedEnded.count(), 0);
    paused->setIsPaused(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return pausedEnded.count() == 1; }));
    EXPECT_EQ(pausedTrace.events, QStringList{"cleanup"});
}

// An action already queued when its script is stopped does not run, and the stopped engine still ends.
TEST(HVScriptEngine, AnActionQueuedBeforeCancelDoesNotRun)
{
    Trace trace;
    const auto engine = engineFor({action(trace.note("action"))}, trace);
    PostCounter ended(HVScriptEngine::didEndNotification, engine.get());
    engine->run(mainQueue());
    // The index advances when the action command is started, while its closure still waits for a
    // turn of the queue. The cancel has to fall between the two.
    ASSERT_TRUE(testsupport::spinUntil([&] { return engine->commandIndex() == 1; }));
    engine->cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(trace.events, QStringList{"cleanup"});
    EXPECT_FALSE(HVScriptEngine::isRunning(engine->id()));
}

TEST(HVScriptEngine, CancelByIdLeavesOtherScriptsRunningAndCancelAllStopsEvery)
{
    Trace first;
    Trace second;
    // A condition that stays false keeps both scripts waiting, so only a cancel can stop them
    // while the test looks at them.
    const auto one = engineFor({waitUntil([] { return false; })}, first);
    const auto two = engineFor({waitUntil([] { return false; })}, second);
    const QString idOne = one->run(mainQueue());
    const QString idTwo = two->run(mainQueue());
    // An id that belongs to neither script; together with the next call it must leave the second
    // one running.
    HVScriptEngine::cancel(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    HVScriptEngine::cancel(idOne);
    EXPECT_TRUE(one->isCancelled());
    EXPECT_FALSE(two->isCancelled());
    HVScriptEngine::cancelAll();
    EXPECT_TRUE(two->isCancelled());
    // Engines already cancelled (this one, and those of earlier tests still waiting) are not run again.
    EXPECT_EQ(first.events, QStringList{"cleanup"});
    EXPECT_EQ(second.events, QStringList{"cleanup"});
}

TEST(HVScriptAction, RunsOnceInALaterTurnAndNamedActionsAreLookedUpWhenMade)
{
    Trace trace;
    const auto engine = engineFor({action(trace.note("a")), action(trace.note("b"))}, trace);
    engine->run(mainQueue());
    EXPECT_TRUE(trace.events.isEmpty()) << "the action runs in a turn of the queue, not inside run(on:)";
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("cleanup") == 1; }));
    EXPECT_EQ(trace.events, (QStringList{"a", "b", "completion", "cleanup"}));

    const auto environment = HVScriptEnvironment::shared();
    Trace named;
    // Stored as a std::function<void()>. A value of another type under the name, like the string
    // two lines below, counts as no action.
    environment->setValue(std::function<void()>(named.note("stored")), "tests.action.stored");
    environment->removeValue("tests.action.later");
    environment->setValue(QStringLiteral("not a function"), "tests.action.string");
    // The names are resolved here, while the list is built: "stored" finds its function, "later"
    // finds nothing and "string" finds the wrong type. The two values set afterwards therefore
    // change nothing, and the two actions without a function let the script go on to "last".
    HVScriptCommandList script{action(QStringLiteral("tests.action.stored")), action("tests.action.later"),
                               action("tests.action.string"), action(named.note("last"))};
    environment->setValue(std::function<void()>(named.note("replaced")), "tests.action.stored");
    environment->setValue(std::function<void()>(named.note("later")), "tests.action.later");
    ASSERT_TRUE(runsToEnd(engineFor(std::move(script), named)));
    EXPECT_EQ(named.events, (QStringList{"stored", "last", "completion", "cleanup"}));
}

TEST(HVScriptConditional, PathsThroughLabelledBlocks)
{
    // Each script is built around A (then-branch) and B (else-branch); C follows the block.
    struct Case {
        const char *name;
        bool condition;
        // A builder and not a finished list, because the closures have to refer to the trace and
        // the flag of the pass that runs them.
        std::function<HVScriptCommandList(Trace &, bool &)> script;
        QStringList expected;
    };
    // Holds the flag by reference, so the flag has to live until the script has ended; the loop
    // below keeps it in a local of the same pass.
    const auto head = [](bool &flag) { return if_([&flag] { return flag; }, "block"); };
    const std::vector<Case> cases = {
        {"true",
         true,
         [&](Trace &t, bool &f) {
             // The else marker has two uses. A false condition jumps to it to reach B, and here,
             // where A has just run, it sends control on to the endif, so that B is skipped.
             return HVScriptCommandList{
                 head(f),        then("block"),      action(t.note("A")), else_("block"), action(t.note("B")),
                 endif("block"), action(t.note("C"))};
         },
         {"A", "C"}},
        {"false",
         false,
         [&](Trace &t, bool &f) {
             return HVScriptCommandList{
                 head(f),        then("block"),      action(t.note("A")), else_("block"), action(t.note("B")),
                 endif("block"), action(t.note("C"))};
         },
         {"B", "C"}},
        {"true without else",
         true,
         [&](Trace &t, bool &f) {
             return HVScriptCommandList{head(f), then("block"), action(t.note("A")), endif("block"),
                                        action(t.note("C"))};
         },
         {"A", "C"}},
        {"false without else",
         false,
         [&](Trace &t, bool &f) {
             return HVScriptCommandList{head(f), then("block"), action(t.note("A")), endif("block"),
                                        action(t.note("C"))};
         },
         {"C"}},
        {"true without then",
         true,
         [&](Trace &t, bool &f) {
             return HVScriptCommandList{head(f),        action(t.note("A")), else_("block"), action(t.note("B")),
                                        endif("block"), action(t.note("C"))};
         },
         {"A", "C"}},
        {"then marker further on: the commands before it are skipped",
         true,
         [&](Trace &t, bool &f) {
             return HVScriptCommandList{head(f),        action(t.note("skipped")), then("block"), action(t.note("A")),
                                        endif("block"), action(t.note("C"))};
         },
         {"A", "C"}},
        {"endif missing: the else-branch runs after the then-branch",
         true,
         [&](Trace &t, bool &f) {
             // The else marker reached after A finds no endif to jump to and is passed over, so B
             // runs too.
             return HVScriptCommandList{head(f),        then("block"),       action(t.note("A")),
                                        else_("block"), action(t.note("B")), action(t.note("C"))};
         },
         {"A", "B", "C"}},
        {"false with neither else nor endif falls into the then-branch",
         false,
         [&](Trace &t, bool &f) {
             // With no marker to jump to, the if simply goes on with the command after it, and A
             // runs although the condition is false.
             return HVScriptCommandList{head(f), then("block"), action(t.note("A")), action(t.note("C"))};
         },
         {"A", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        bool flag = c.condition;
        auto script = c.script(trace, flag);
        ASSERT_TRUE(runsToEnd(engineFor(std::move(script), trace)));
        // The cases list only the path through the block. Whichever branch is taken the script
        // ends normally, so the two handlers are appended here.
        QStringList expected = c.expected;
        expected << "completion"
                 << "cleanup";
        EXPECT_EQ(trace.events, expected);
    }
}

TEST(HVScriptConditional, ConditionIsEvaluatedWhenTheIfRunsAndNamedConditionsDefaultToFalse)
{
    Trace trace;
    bool flag = false;
    // The flag is still false while the list is built and becomes true in the first action. A
    // condition evaluated at building time would give "else".
    HVScriptCommandList script{action([&] { flag = true; }),
                               if_([&] { return flag; }, "block"),
                               then("block"),
                               action(trace.note("then")),
                               else_("block"),
                               action(trace.note("else")),
                               endif("block")};
    ASSERT_TRUE(runsToEnd(engineFor(std::move(script), trace)));
    EXPECT_EQ(trace.events, (QStringList{"then", "completion", "cleanup"}));

    const auto environment = HVScriptEnvironment::shared();
    environment->setValue(std::function<bool()>([] { return true; }), "tests.condition.true");
    // Present but not a function, so it has to read as false just like the name that is missing.
    environment->setValue(2.0, "tests.condition.number");
    environment->removeValue("tests.condition.missing");
    struct Case {
        const char *name;
        QString expected;
    };
    for (const Case &c : {Case{"tests.condition.true", "then"}, Case{"tests.condition.number", "else"},
                          Case{"tests.condition.missing", "else"}}) {
        SCOPED_TRACE(c.name);
        Trace named;
        HVScriptCommandList block{if_(QString::fromUtf8(c.name), "named"),
                                  then("named"),
                                  action(named.note("then")),
                                  else_("named"),
                                  action(named.note("else")),
                                  endif("named")};
        ASSERT_TRUE(runsToEnd(engineFor(std::move(block), named)));
        // value(0) gives an empty string when nothing was noted, so the check fails without an
        // index outside the list.
        EXPECT_EQ(named.events.value(0), c.expected);
    }
}

TEST(HVScriptEnvironment, DefaultsAndTypedValues)
{
    // An instance of its own, so the changed default colours do not reach the shared environment
    // that other tests use.
    HVScriptEnvironment environment;
    using namespace HVScriptEnvironmentKeys;
    const QColor yellow = HVScriptEnvironment::systemYellow();
    EXPECT_EQ(environment.value<QColor>(hiliteTextColorKey), yellow);
    EXPECT_EQ(environment.value<QColor>(hiliteStrokeColorKey), yellow);
    const QColor fill = environment.value<QColor>(hiliteFillColorKey).value_or(QColor());
    EXPECT_EQ(fill.rgb(), yellow.rgb());
    // rgb() above leaves the alpha out, so it is checked apart, with a tolerance because QColor
    // stores it as an integer.
    EXPECT_NEAR(fill.alphaF(), 0.15, 0.01);
    const QFont font = environment.value<QFont>(fontKey).value_or(QFont());
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSizeF(), 36);

    environment.setDefaultColors(QColor(255, 0, 0, 128));
    EXPECT_EQ(environment.value<QColor>(hiliteTextColorKey), QColor(255, 0, 0, 128));
    const QColor redFill = environment.value<QColor>(hiliteFillColorKey).value_or(QColor());
    EXPECT_EQ(redFill.rgb(), QColor(Qt::red).rgb());
    // The alpha is replaced and not scaled: 128/255 times 0.15 would be about 0.075, well outside
    // the tolerance. The text colour above keeps its 128.
    EXPECT_NEAR(redFill.alphaF(), 0.15, 0.01) << "whatever alpha the colour had";

    environment.setValue(QStringLiteral("text"), "key");
    EXPECT_EQ(environment.value<QColor>("key"), std::nullopt);
    EXPECT_EQ(environment.value<QString>("key"), QStringLiteral("text"));
    // Setting an empty optional must remove the text stored before, not leave it in place.
    environment.setOptionalValue(std::optional<QString>(), "key");
    EXPECT_EQ(environment.value<QString>("key"), std::nullopt);

    EXPECT_TRUE(environment.speechPronunciationFixes().isEmpty());
    environment.setValue(42, speechPronunciationFixesKey);
    EXPECT_TRUE(environment.speechPronunciationFixes().isEmpty()) << "another kind of value reads as empty";
    const HVSpeechPronunciationFixes fixes{{"en", {{"Slidovia", "Slee-doh-via"}}}};
    environment.setSpeechPronunciationFixes(fixes);
    EXPECT_EQ(environment.speechPronunciationFixes(), fixes);

    EXPECT_EQ(HVScriptEnvironment::shared(), HVScriptEnvironment::shared());
    HVScriptEnvironment::shared()->setValue(QStringLiteral("named"), "tests.value");
    EXPECT_EQ(HVScriptValue::named<QString>("tests.value"), QStringLiteral("named"));
    EXPECT_EQ(HVScriptValue::named<double>("tests.value"), std::nullopt);
}
