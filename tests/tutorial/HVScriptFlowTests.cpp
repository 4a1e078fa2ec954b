/*
 * Runs small scripts and compares what they noted, to pin down jumps, exits, conditionals and
 * loops, then checks the points computed for views, windows and screens with y counted upwards.
 * Table cases build their commands around a Trace, and runScript takes them through an engine to
 * the end. Scripts that cancel or exit are driven by their tests directly, since they never reach
 * the completion. Named conditions and the counters of labelled loops live in the shared
 * environment, so the loop table clears its counters before each case.
 */
#include "HVScriptFlowCommands.h"
#include "HVScriptPositions.h"
#include "HVScriptWindowController.h"
#include "ScriptTestSupport.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using namespace scripttest;

namespace {

// Runs the script to its end (or until it stops being registered) and answers what it noted.
QStringList runScript(const std::function<HVScriptCommandList(Trace &)> &script)
{
    Trace trace;
    // The list is built against this call's own trace, so the events of one case cannot reach the
    // next. The closures refer to that local, which outlives the run.
    const auto engine = engineFor(script(trace), trace);
    EXPECT_TRUE(runsToEnd(engine));
    return trace.events;
}

} // namespace

TEST(HVScriptJumps, GotoLabelAndPartnerNamespaces)
{
    struct Case {
        const char *name;
        std::function<HVScriptCommandList(Trace &)> script;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"a goto to a later label skips what lies between",
         [](Trace &t) {
             return HVScriptCommandList{goto_("L"), action(t.note("skipped")), label("L"), action(t.note("after"))};
         },
         {"after", "completion", "cleanup"}},
        {"two labels of the same name: the first wins, also from after the second",
         [](Trace &t) {
             // On the first pass "first" has been noted once, so the goto runs and lands on the
             // upper label, not on the nearer one. On the second pass the count is 2, the if skips
             // to its endif, and the script ends.
             return HVScriptCommandList{label("L"),
                                        action(t.note("first")),
                                        label("L"),
                                        action(t.note("second")),
                                        if_([&t] { return t.count("first") == 1; }, "back"),
                                        then("back"),
                                        goto_("L"),
                                        endif("back")};
         },
         {"first", "second", "first", "second", "completion", "cleanup"}},
        {"a goto to a label that is the last command ends the script normally",
         [](Trace &t) {
             // After the label the index is past the last command, which is a normal end and so
             // still calls the completion.
             return HVScriptCommandList{goto_("end"), action(t.note("skipped")), label("end")};
         },
         {"completion", "cleanup"}},
        {"a goto to a label nobody carries goes on after itself",
         [](Trace &t) {
             return HVScriptCommandList{goto_("nowhere"), action(t.note("next"))};
         },
         {"next", "completion", "cleanup"}},
        {"a goto ignores blocks and loops of the same text",
         [](Trace &t) {
             // The for and the endfor carry the text X too and come before the label. If the goto
             // accepted either of them, control would land ahead of the label; landing on the for
             // would also note "loop".
             return HVScriptCommandList{goto_("X"),
                                        for_(HVScriptRange{1, 1}, QStringLiteral("X")),
                                        action(t.note("loop")),
                                        endfor(QStringLiteral("X")),
                                        label("X"),
                                        action(t.note("target"))};
         },
         {"target", "completion", "cleanup"}},
        {"a goto in a sub-script finds the labels of the sub-script only",
         [](Trace &t) {
             // Both scripts have a label L. "inner" shows that the goto stopped at the inner one,
             // and "outer" that the outer script went on right after the sub-script and did not
             // jump to its own L.
             return HVScriptCommandList{
                 run({goto_("L"), action(t.note("inner skipped")), label("L"), action(t.note("inner"))}),
                 action(t.note("outer")), label("L"), action(t.note("end"))};
         },
         {"inner", "outer", "end", "completion", "cleanup"}},
        {"an empty label is an ordinary one",
         [](Trace &t) {
             return HVScriptCommandList{goto_(""), action(t.note("skipped")), label(""), action(t.note("x"))};
         },
         {"x", "completion", "cleanup"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runScript(c.script), c.expected);
    }
}

TEST(HVScriptJumps, ABackwardGotoRepeatsUntilTheScriptIsCancelled)
{
    Trace trace;
    std::shared_ptr<HVScriptEngine> engine;
    engine = engineFor({label("L"), action([&] {
                            trace.events << "pass";
                            // Cancels from inside the script on pass 50. The goto that follows is
                            // no longer carried out, so the count stays at exactly 50.
                            if (trace.count("pass") == 50)
                                engine->cancel();
                        }),
                        goto_("L")},
                       trace);
    PostCounter ended(HVScriptEngine::didEndNotification, engine.get());
    engine->run(mainQueue());
    // A cancelled engine never calls the completion, so the end notification is what can be waited
    // for.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(trace.count("pass"), 50);
    EXPECT_EQ(trace.count("completion"), 0);
    EXPECT_EQ(trace.count("cleanup"), 1);
}

TEST(HVScriptJumps, ExitEndsTheScriptAsACancellation)
{
    // Without a panel: the cleanup runs, the completion never, and nothing after the exit.
    Trace trace;
    const auto engine = engineFor({action(trace.note("a")), exit(), action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    // A fixed time, because the point is what must not happen: neither "after" nor the completion
    // may appear.
    letRun(std::chrono::milliseconds(30));
    EXPECT_EQ(trace.events, (QStringList{"a", "cleanup"}));
    EXPECT_TRUE(engine->isCancelled());

    // With a panel open, an exit in another script stops the panel's tutorial.
    Trace panelTrace;
    // This script waits for ever, so the panel stays open until the exit in the other script stops
    // it.
    const auto panelEngine = engineFor({waitUntil([] { return false; })}, panelTrace);
    HVScriptWindowController::run(panelEngine, QStringLiteral("Tutorial"), mainQueue());
    ASSERT_TRUE(HVScriptWindowController::shared());
    Trace outside;
    const auto other = engineFor({exit(), action(outside.note("after"))}, outside);
    other->run(mainQueue());
    // shared() becoming null is the sign that the panel has gone; the exit reaches it without any
    // reference to the panel's engine.
    ASSERT_TRUE(testsupport::spinUntil([] { return !HVScriptWindowController::shared(); }));
    letRun(std::chrono::milliseconds(20));
    EXPECT_EQ(panelTrace.count("cleanup"), 1);
    EXPECT_TRUE(panelEngine->isCancelled());
    // Not even a cleanup is noted, unlike in the case without a panel: the exit has stopped the
    // panel's engine and its own script stays where it is.
    EXPECT_TRUE(outside.events.isEmpty()) << "the script that holds the exit runs nothing further";
}

TEST(HVScriptConditional, ClosureFormCallsOneBranchAndNamedPartsDefaultToNothing)
{
    const auto environment = HVScriptEnvironment::shared();
    environment->setValue(std::function<bool()>([] { return true; }), "tests.closure.condition");
    environment->removeValue("tests.closure.missing");
    Trace trace;
    environment->setValue(std::function<void()>(trace.note("named then")), "tests.closure.then");
    // Five ifs but four notes: the fourth has a true condition and a missing then-part, so it does
    // nothing. The fifth has a missing condition, counts as false and calls its else-part, which
    // is the function named "tests.closure.then".
    HVScriptCommandList script{
        if_([] { return true; }, trace.note("then"), trace.note("else")),
        if_([] { return false; }, trace.note("then"), trace.note("else")),
        if_(QStringLiteral("tests.closure.condition"), QStringLiteral("tests.closure.then"),
            QStringLiteral("tests.closure.missing")),
        if_(QStringLiteral("tests.closure.condition"), QStringLiteral("tests.closure.missing"),
            QStringLiteral("tests.closure.then")),
        if_(QStringLiteral("tests.closure.missing"), QStringLiteral("tests.closure.then"),
            QStringLiteral("tests.closure.then")),
    };
    ASSERT_TRUE(runsToEnd(engineFor(std::move(script), trace)));
    EXPECT_EQ(trace.events, (QStringList{"then", "else", "named then", "named then", "completion", "cleanup"}));
}

TEST(HVScriptLoops, ClosureLoopsRunAllTheirPassesInOneCommand)
{
    Trace trace;
    int remaining = 3;
    // Ranges include both ends: 2 to 2 is one pass, 1 to 3 is three, and 3 to 1 is none. The range
    // at the largest qint64 must stop before it increments, because a plain "i <= last; ++i" would
    // overflow after its only pass.
    HVScriptCommandList script{
        for_(HVScriptRange{2, 2}, [&](qint64 i) { trace.events << QString::number(i); }),
        for_(HVScriptRange{1, 3}, [&](qint64 i) { trace.events << QString::number(i); }),
        for_(HVScriptRange{3, 1}, [&](qint64) { trace.events << "never"; }),
        for_(HVScriptRange{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
             [&](qint64) { trace.events << "max"; }),
        while_([&] { return remaining > 0; }, [&] { --remaining, trace.events << "w"; }),
        while_([] { return false; }, [&] { trace.events << "never"; }),
        whileNamedBody(QStringLiteral("tests.loop.missing"), QStringLiteral("tests.loop.missing")),
    };
    ASSERT_TRUE(runsToEnd(engineFor(std::move(script), trace)));
    EXPECT_EQ(trace.events, (QStringList{"2", "1", "2", "3", "max", "w", "w", "w", "completion", "cleanup"}));
}

TEST(HVScriptLoops, LabelledLoopsRunTheirPassesAsCommands)
{
    const auto environment = HVScriptEnvironment::shared();
    struct Case {
        const char *name;
        std::function<HVScriptCommandList(Trace &)> script;
        QStringList expected;
    };
    // A labelled for keeps its counter in the environment under its own label, where the body can
    // read it. A noted -1 would mean that the counter is missing.
    const auto counter = [environment](Trace &t) {
        return action(
            [&t, environment] { t.events << QString::number(environment->value<qint64>("tests.for").value_or(-1)); });
    };
    const std::vector<Case> cases = {
        {"1 to 3 counts 1, 2 and 3 and then goes on after the end",
         [&](Trace &t) {
             return HVScriptCommandList{for_(HVScriptRange{1, 3}, QStringLiteral("tests.for")), counter(t),
                                        endfor(QStringLiteral("tests.for")), action(t.note("after"))};
         },
         {"1", "2", "3", "after"}},
        {"5 to 5 runs once",
         [&](Trace &t) {
             return HVScriptCommandList{for_(HVScriptRange{5, 5}, QStringLiteral("tests.for")), counter(t),
                                        endfor(QStringLiteral("tests.for"))};
         },
         {"5"}},
        {"an empty range runs no pass",
         [&](Trace &t) {
             return HVScriptCommandList{for_(HVScriptRange{3, 1}, QStringLiteral("tests.for")), counter(t),
                                        endfor(QStringLiteral("tests.for")), action(t.note("after"))};
         },
         {"after"}},
        {"a finished loop entered again by an outer loop runs its body again",
         [&](Trace &t) {
             // The inner loop has to drop its counter when it finishes. If 2 were still stored
             // when the outer loop enters it again, it would look like a loop under way and the
             // second "1", "2" would be missing.
             return HVScriptCommandList{for_(HVScriptRange{1, 2}, QStringLiteral("tests.outer")),
                                        for_(HVScriptRange{1, 2}, QStringLiteral("tests.for")), counter(t),
                                        endfor(QStringLiteral("tests.for")), endfor(QStringLiteral("tests.outer"))};
         },
         {"1", "2", "1", "2"}},
        {"a loop without its end runs its commands once as straight-line script",
         [&](Trace &t) {
             // Nothing leads back to the for without an endfor, so the counter is set to 1, noted
             // once, and the script runs on.
             return HVScriptCommandList{for_(HVScriptRange{1, 3}, QStringLiteral("tests.for")), counter(t),
                                        action(t.note("after"))};
         },
         {"1", "after"}},
        {"a while whose condition becomes false in the third pass runs the body three times",
         [&](Trace &t) {
             // "head" is noted four times for three bodies: the condition is evaluated before each
             // pass and once more to find that three bodies have run.
             return HVScriptCommandList{while_(
                                            [&t] {
                                                t.events << "head";
                                                return t.count("body") < 3;
                                            },
                                            QStringLiteral("tests.while")),
                                        action(t.note("body")), endwhile(QStringLiteral("tests.while"))};
         },
         {"head", "body", "head", "body", "head", "body", "head"}},
        {"a while that is false at once skips to after its end",
         [&](Trace &t) {
             return HVScriptCommandList{while_([] { return false; }, QStringLiteral("tests.while")),
                                        action(t.note("body")), endwhile(QStringLiteral("tests.while")),
                                        action(t.note("after"))};
         },
         {"after"}},
        {"a named condition that is missing counts as false",
         [&](Trace &t) {
             return HVScriptCommandList{while_(QStringLiteral("tests.loop.missing"), QStringLiteral("tests.while")),
                                        action(t.note("body")), endwhile(QStringLiteral("tests.while"))};
         },
         {}},
        {"for and while of the same label do not find each other",
         [&](Trace &t) {
             // The two blocks overlap. The false while skips to its own endwhile, past the
             // counter; the endfor then leads back to the for, and so the 1 is noted. If the while
             // took the endfor for its end, nothing would be noted.
             return HVScriptCommandList{while_([] { return false; }, QStringLiteral("tests.for")),
                                        for_(HVScriptRange{1, 1}, QStringLiteral("tests.for")), counter(t),
                                        endwhile(QStringLiteral("tests.for")), endfor(QStringLiteral("tests.for"))};
         },
         {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case without an endfor never finishes its loop and so leaves a counter behind, which
        // a later loop of the same label could take for its own.
        environment->removeValue("tests.for");
        environment->removeValue("tests.outer");
        QStringList expected = c.expected;
        expected << "completion"
                 << "cleanup";
        EXPECT_EQ(runScript(c.script), expected);
    }
    EXPECT_EQ(environment->value<qint64>("tests.outer"), std::nullopt) << "a finished loop leaves no counter";

    // Another run of the same script on the same environment runs the loop again.
    HVScriptCommandList script{for_(HVScriptRange{1, 2}, QStringLiteral("tests.for")), action([] {}),
                               endfor(QStringLiteral("tests.for"))};
    for (int run = 0; run < 2; ++run) {
        Trace trace;
        int passes = 0;
        // Copied for each run because the list is moved into the engine; the original has to stay
        // whole for the second run.
        HVScriptCommandList counted = script;
        // Position 1 is just after the for, so the counting action is inside the body and runs
        // once for each pass.
        counted.insert(counted.begin() + 1, action([&] { ++passes; }));
        ASSERT_TRUE(runsToEnd(engineFor(std::move(counted), trace)));
        EXPECT_EQ(passes, 2) << "run " << run;
    }
}

TEST(HVScriptPosition, PointsOfAViewWindowAndScreenWithYUpwards)
{
    QWidget view;
    view.resize(200, 100);
    const QSizeF inset(10, 20);
    using namespace HVScriptPosition;
    // The y axis starts at the bottom edge: 20 below the top of a view 100 high is 100 - 20 = 80,
    // and 10 from the left is 10.
    EXPECT_EQ(topLeft(&view, inset), QPointF(10, 80));
    EXPECT_EQ(top(&view, inset), QPointF(100, 80));
    EXPECT_EQ(bottomRight(&view, inset), QPointF(190, 20));
    EXPECT_EQ(left(&view, inset), QPointF(10, 50));
    EXPECT_EQ(center(&view), QPointF(100, 50));
    // Fractions of the size, from the bottom left: 0.5 of 200 is 100 and 0.25 of 100 is 25.
    EXPECT_EQ(relativePoint(QPointF(0.5, 0.25), &view), QPointF(100, 25));
    EXPECT_EQ(topRight(&view, QSizeF(-5, -5)), QPointF(205, 105)) << "a negative inset grows the bounds";
    // The flip uses the height of the view: 100 - 80 = 20.
    EXPECT_EQ(toView(&view, QPointF(10, 80)), QPointF(10, 20)) << "y upwards becomes Qt's y downwards";

    QMainWindow window;
    auto *content = new QWidget;
    window.setCentralWidget(content);
    window.resize(400, 300);
    // Given a size other than the window's 400 by 300, so the corners below show whose bounds are
    // used. The window is never shown, so no layout pass changes the size.
    content->resize(300, 200);
    EXPECT_EQ(bottomLeft(HVScriptPosition::window(&window)), QPointF(0, 0));
    EXPECT_EQ(topRight(HVScriptPosition::window(&window)), QPointF(300, 200)) << "the content view's bounds";

    // A null source gives the origin whatever inset, fraction or mouse point comes with it. The
    // casts choose the overload, because a bare nullptr would fit both QWidget and QScreen.
    for (const QPointF &point :
         {topLeft(HVScriptPosition::window(nullptr)), center(HVScriptPosition::window(nullptr)),
          relativePoint(QPointF(1, 1), HVScriptPosition::window(nullptr)),
          mousePoint(HVScriptPosition::window(nullptr), QPointF(3, 3)), topLeft(static_cast<const QWidget *>(nullptr)),
          center(static_cast<const QScreen *>(nullptr))})
        EXPECT_EQ(point, QPointF(0, 0));
    EXPECT_EQ(offscreen(), QPointF(1000000, 1000000));

    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Converted to QRectF on purpose of comparison: its right() is left plus width, while
    // QRect::right() is one less, and the corner below would then be off by one.
    const QRectF geometry = screen->geometry();
    // With y upwards the lower edge has the smaller number, so on the primary screen the bottom
    // compares with Qt's top() and the top with Qt's bottom().
    EXPECT_EQ(bottomLeft(screen), QPointF(geometry.left(), geometry.top()));
    EXPECT_EQ(topRight(screen), QPointF(geometry.right(), geometry.bottom()));
    // The inset is taken off on both sides, so the width shrinks by 20 and the height by 40.
    EXPECT_EQ(screenFrame(QSizeF(10, 20)), QRectF(geometry).adjusted(10, 20, -10, -20));
    // Qt's top-left corner of the screen is the top-left point with y upwards.
    EXPECT_EQ(toGlobal(topLeft(screen)), geometry.topLeft());
    const QRectF rect(50, 60, 30, 40);
    EXPECT_EQ(toGlobal(fromGlobal(rect)), rect);

    auto &environment = *HVScriptEnvironment::shared();
    // The window is a local and the shared environment outlives it. A QPointer becomes null when
    // the widget is destroyed, where a plain pointer would dangle.
    environment.setValue(QPointer<QWidget>(&window), "tests.window");
    EXPECT_EQ(HVScriptValue::namedWindow("tests.window"), &window);
    environment.setValue(QStringLiteral("not a window"), "tests.window");
    EXPECT_EQ(HVScriptValue::namedWindow("tests.window"), nullptr);
}
