/*
 * Runs tutorial scripts together with their control panel and checks what the panel shows, what
 * its buttons do and when it closes. start() hands an engine to HVScriptWindowController::run()
 * and picks the controller up from shared(), which holds one at a time: a new start stops the
 * script before it. From there the script moves on as the main queue turns, while the tests click
 * the panel's buttons or call the controller directly. The controller follows the engine that is
 * running, which inside a run() command is that command's sub-engine, and closes the panel when
 * the outermost engine ends. The tests at plain TEST level run scripts without a panel. The mute
 * and subtitle settings live in the program's preferences and outlast a single test, so a test
 * that depends on them sets them first.
 */
#include "HVScriptControllerView.h"
#include "HVScriptWindowController.h"
#include "ScriptTestSupport.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVSubtitleWindowController.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace HVScriptCommands;
using namespace scripttest;

namespace {

// A step can be labelled with an enum value instead of a string. toString() has to stay in the
// same namespace as the enum, as that is where argument-dependent lookup finds it.
enum class StepName { welcome };
[[maybe_unused]] QString toString(StepName) // found by the label's raw-value form
{
    return QStringLiteral("Welcome");
}

class HVScriptWindowControllerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // shared() belongs to the program, not to the fixture, so a script still on its 60 s wait
        // would otherwise run on into the next test. Several tests here count on this and end with
        // their script still waiting.
        if (const auto controller = HVScriptWindowController::shared())
            controller->abort();
        testsupport::drainMainQueue();
    }

    // Kept by the fixture: the cleanup handlers still note into them as the panel goes in TearDown().
    Trace trace;
    // For tests that start a second script, so that its notes can be told apart from the first
    // one's.
    Trace other;

    // Starts the script with its panel and answers the controller.
    std::shared_ptr<HVScriptWindowController> start(const std::shared_ptr<HVScriptEngine> &engine)
    {
        // run() is static and its controller is fetched from shared() afterwards; a script that
        // was already over by then would leave nothing to fetch.
        HVScriptWindowController::run(engine, QStringLiteral("Tutorial"), mainQueue());
        return HVScriptWindowController::shared();
    }
};

} // namespace

TEST_F(HVScriptWindowControllerTest, NumbersStepsStraightThroughSubScripts)
{
    std::vector<QString> numbers;
    std::vector<QString> names;
    // Empty until start() returns, while the actions below read it by reference, so none of them
    // may run inside start(). The script therefore opens with a step and not with a note.
    std::shared_ptr<HVScriptWindowController> controller;
    const auto note = [&] {
        numbers.push_back(controller->currentStepNumber());
        names.push_back(controller->currentStepName());
    };
    const auto engine =
        engineFor({step("one"), action(note), step("two"), action(note),
                   run({step("three"), action(note), step("four"), action(note), step("five"), action(note)}),
                   step("six"), action(note), wait(60)},
                  trace);
    controller = start(engine);
    ASSERT_TRUE(controller);
    // Three steps of the outer script and three of the sub-script. They are counted before the
    // sub-script has run, so the count has to look into the lists of run() commands.
    EXPECT_EQ(controller->stepCount(), 6);
    EXPECT_EQ(controller->scriptID(), engine->id());
    // The 60 s wait at the end keeps the script, and with it the panel, in place for the checks
    // that follow.
    ASSERT_TRUE(testsupport::spinUntil([&] { return numbers.size() == 6; }));
    EXPECT_EQ(numbers, (std::vector<QString>{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));
    EXPECT_EQ(names, (std::vector<QString>{"one", "two", "three", "four", "five", "six"}));
    EXPECT_FLOAT_EQ(controller->progressFraction(), 1.0f);
    EXPECT_TRUE(controller->window() && controller->window()->isVisible());
}

TEST_F(HVScriptWindowControllerTest, BeforeTheFirstStepThePanelShowsNoNameAndTheFirstNumber)
{
    const auto controller = start(engineFor({wait(60), step(StepName::welcome), step("b"), step("c")}, trace));
    EXPECT_EQ(controller->currentStepName(), QString());
    // No step has run, yet number and bar already stand at the first of three; only the name stays
    // empty.
    EXPECT_EQ(controller->currentStepNumber(), QStringLiteral("1/3"));
    EXPECT_FLOAT_EQ(controller->progressFraction(), 1.0f / 3.0f);
    // Copied out of the temporary command, which is gone at the end of this statement; a pointer
    // from as() would be left dangling.
    const HVScriptCommand_step made = *step(StepName::welcome).as<HVScriptCommand_step>();
    EXPECT_EQ(made.label, QStringLiteral("Welcome"));
}

TEST_F(HVScriptWindowControllerTest, StopMidWaitRunsTheCleanupClosesThePanelAndEmptiesShared)
{
    const auto engine = engineFor(
        {step("waiting"), waitForNotification(QStringLiteral("tests.never")), action(trace.note("after"))}, trace);
    const auto controller = start(engine);
    // A QPointer turns null when its widget is deleted, so the check below holds whether the
    // closed panel has been destroyed or only hidden.
    QPointer<QWidget> panel = controller->window();
    // Index 2 means that the wait, at 1, has begun and "after" would be next: the stop falls in
    // the middle of the wait.
    ASSERT_TRUE(testsupport::spinUntil([&] { return engine->commandIndex() == 2; }));
    auto *stop = panel->findChild<QPushButton *>(QStringLiteral("stop"));
    ASSERT_TRUE(stop);
    // click() runs the button's handler before it returns, so the checks below need no turn of the
    // queue.
    stop->click();
    EXPECT_EQ(HVScriptWindowController::shared(), nullptr);
    EXPECT_TRUE(engine->isCancelled());
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
    // The stop cleans up; the panel closing after it does not do it again.
    EXPECT_EQ(trace.events, QStringList{"cleanup"});
    // The very notification the stopped wait was for. Nothing may be listening to it any more.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("tests.never"));
    letRun(std::chrono::milliseconds(20));
    EXPECT_EQ(trace.count("after"), 0);
    EXPECT_EQ(trace.count("completion"), 0);
}

TEST_F(HVScriptWindowControllerTest, ANewStartStopsTheRunningTutorialFirst)
{
    const auto one = engineFor({wait(60)}, trace);
    const auto firstController = start(one);
    QPointer<QWidget> firstPanel = firstController->window();
    // Nothing stops the first script by hand: starting the second has to do it.
    const auto secondController = start(engineFor({wait(60)}, other));
    EXPECT_TRUE(one->isCancelled());
    EXPECT_GE(trace.count("cleanup"), 1);
    EXPECT_TRUE(firstPanel.isNull() || !firstPanel->isVisible());
    // The first controller's closing must not empty shared() once the second has taken its place.
    EXPECT_EQ(HVScriptWindowController::shared(), secondController);
    EXPECT_NE(firstController, secondController);
    // Ending the first script must leave the new one's trace untouched; it stands on its 60 s wait
    // with nothing to note.
    EXPECT_TRUE(other.events.isEmpty());
}

TEST_F(HVScriptWindowControllerTest, OnlyTheRootEnginesEndClosesThePanel)
{
    std::shared_ptr<HVScriptWindowController> controller;
    bool visibleAfterSubScript = false;
    std::shared_ptr<HVScriptEngine> engineAfterSubScript;
    // Two sub-scripts end before the outer script does: one with an action in it, and an empty one
    // that is the last command. Neither end may be taken for the end of the whole.
    const auto engine = engineFor({run({action(trace.note("inner"))}), action([&] {
                                       visibleAfterSubScript = controller->window()->isVisible();
                                       engineAfterSubScript = controller->currentEngine();
                                   }),
                                   run({})},
                                  trace);
    controller = start(engine);
    QPointer<QWidget> panel = controller->window();
    ASSERT_TRUE(testsupport::spinUntil([&] { return HVScriptWindowController::shared() == nullptr; }));
    EXPECT_TRUE(visibleAfterSubScript);
    // Once the sub-script is over, the controller has gone back to the enclosing engine.
    EXPECT_EQ(engineAfterSubScript, engine);
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
    // Once at the end; the panel closing on the end notification does not clean up again.
    EXPECT_EQ(trace.events, (QStringList{"inner", "completion", "cleanup"}));
}

TEST_F(HVScriptWindowControllerTest, RepeatStartsTheCurrentStepAgainAndCancelsItsPendingWait)
{
    const auto engine = engineFor({action(trace.note("intro")), step("first"), action(trace.note("first")),
                                   waitForNotification(QStringLiteral("tests.go")), action(trace.note("done"))},
                                  trace);
    const auto controller = start(engine);
    // The commands are numbered from 0, so 4 means that the wait at 3 has begun.
    ASSERT_TRUE(testsupport::spinUntil([&] { return engine->commandIndex() == 4; }));
    controller->repeatCurrentStep();
    // Both conditions are needed: the second "first" shows that the step has run again, and index
    // 4 that the new wait is listening. A posting sent sooner would be lost.
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("first") == 2 && engine->commandIndex() == 4; }));
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("tests.go"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("done") == 1; }));
    // "intro" stands before the step and is not run again: Repeat goes back to the step, not to
    // the start of the script. Only the first four notes are compared, as the script's own end may
    // or may not have been noted yet.
    EXPECT_EQ(trace.events.mid(0, 4), (QStringList{"intro", "first", "first", "done"}));
    testsupport::drainMainQueue();
    EXPECT_EQ(trace.count("done"), 1) << "the cancelled wait did not finish as well";
}

TEST_F(HVScriptWindowControllerTest, RepeatAndPauseInsideASubScriptActOnItsEngine)
{
    const auto engine =
        engineFor({action(trace.note("outer")),
                   run({step("inner"), action(trace.note("inner")), waitForNotification(QStringLiteral("tests.go"))}),
                   action(trace.note("after"))},
                  trace);
    const auto controller = start(engine);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("inner") == 1; }));
    // Fetched while the sub-script runs; later the controller answers with another engine.
    const auto subEngine = controller->currentEngine();
    ASSERT_NE(subEngine, engine);
    // Lets the sub-script get from its action to the wait behind it, so that Repeat has a pending
    // wait to cancel.
    testsupport::drainMainQueue();
    controller->repeatCurrentStep();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("inner") == 2; }));
    EXPECT_EQ(trace.count("outer"), 1);

    controller->setIsPaused(true);
    EXPECT_TRUE(subEngine->isPaused());
    // Pausing touches the sub-engine alone. The outer script stands still anyway, since its run()
    // command has not completed.
    EXPECT_FALSE(engine->isPaused());
    // The posting arrives during the pause and is not sent again. "after" still follows once the
    // pause is lifted, so the paused script holds back its next move but keeps the event.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("tests.go"));
    letRun(std::chrono::milliseconds(30));
    EXPECT_EQ(trace.count("after"), 0) << "the paused sub-script does not run off its end";
    controller->setIsPaused(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") == 1; }));
    EXPECT_EQ(controller->currentEngine(), engine);
}

TEST_F(HVScriptWindowControllerTest, MutingSwitchesSubtitlesOnAndUnmutingLeavesThem)
{
    auto &defaults = platform::prefs();
    // The same string is the key of the setting and the name of the notification posted when it
    // changes.
    const QString subtitles = QStringLiteral("HVSubtitleWindowController.displaySubtitles");
    // Switched off before the counters exist, so that this change isn't counted and muting has
    // something to switch on.
    defaults.setValue(subtitles, false);
    PostCounter muteNotes(HVScriptWindowController::muteAudioNotification);
    PostCounter subtitleNotes(subtitles);
    HVScriptWindowController::setMuteAudio(true);
    EXPECT_TRUE(HVScriptWindowController::muteAudio());
    EXPECT_TRUE(defaults.boolValue(subtitles));
    HVScriptWindowController::setMuteAudio(false);
    EXPECT_FALSE(HVScriptWindowController::muteAudio());
    EXPECT_TRUE(defaults.boolValue(subtitles));
    EXPECT_EQ(muteNotes.count(), 2);
    // One posting from the muting. Unmuting leaves the setting as it is and so announces nothing,
    // while the mute setting itself was announced both times.
    EXPECT_EQ(subtitleNotes.count(), 1);
}

TEST_F(HVScriptWindowControllerTest, CriticalRegionsAreRecordedAndEqualOnesRemovedTogether)
{
    const auto controller = start(engineFor({wait(60)}, trace));
    const QPoint before = controller->window()->pos();
    // The panel's own frame, so the region lies right under it: the clearest reason to move, were
    // moving switched on.
    const QRectF region(controller->window()->frameGeometry());
    controller->addCriticalRegion(region);
    controller->addCriticalRegion(region);
    controller->addCriticalRegion(QRectF(0, 0, 10, 10));
    EXPECT_EQ(controller->window()->pos(), before) << "the panel moves only when switched on";
    // Removal goes by value, so one call takes out both equal entries and leaves the third region
    // alone.
    controller->removeCriticalRegion(region);
    EXPECT_EQ(controller->criticalRegions(), std::vector<QRectF>{QRectF(0, 0, 10, 10)});
    controller->clearCriticalRegions();
    EXPECT_TRUE(controller->criticalRegions().empty());
}

TEST_F(HVScriptWindowControllerTest, WithAutoMoveOnARegionJustAboveThePanelMovesItBelowTheRegion)
{
    const auto controller = start(engineFor({wait(60)}, trace));
    QWidget *panel = controller->window();
    const QRectF before(panel->frameGeometry());
    // 20 points above the panel, nearer than the 32 points kept clear around a region.
    const QRectF region(before.left(), before.top() - 30, before.width(), 10);
    // A static switch, on just for this call and off again at once, so that other tests keep a
    // panel that stays put. The move has to happen within addCriticalRegion().
    HVScriptWindowController::autoMoveWindow = true;
    controller->addCriticalRegion(region);
    HVScriptWindowController::autoMoveWindow = false;
    const QRectF after(panel->frameGeometry());
    // The region's bottom is at before.top() - 30 + 10, which is 20 above the panel. With 32 kept
    // clear, the panel comes to before.top() + 12: it moves 12 points down and not sideways.
    EXPECT_EQ(after.top(), region.bottom() + 32);
    EXPECT_EQ(after.left(), before.left());
    controller->removeCriticalRegion(region);
    EXPECT_EQ(QRectF(panel->frameGeometry()), after) << "the panel does not move back";
}

TEST_F(HVScriptWindowControllerTest, PanelShowsTheStepAndItsButtonsPauseAndRepeat)
{
    const auto engine = engineFor({step("Open the song"), action(trace.note("open")), step("Tap along"),
                                   action(trace.note("tap")), waitForNotification(QStringLiteral("tests.go"))},
                                  trace);
    const auto controller = start(engine);
    QWidget *panel = controller->window();
    auto *number = panel->findChild<QLabel *>(QStringLiteral("stepNumber"));
    auto *name = panel->findChild<QLabel *>(QStringLiteral("stepName"));
    ASSERT_TRUE(number && name);
    // The label is read, not the controller, so this waits until the step has reached the panel.
    ASSERT_TRUE(testsupport::spinUntil([&] { return number->text() == QStringLiteral("2/2"); }));
    EXPECT_EQ(name->text(), QStringLiteral("Tap along"));

    panel->findChild<QPushButton *>(QStringLiteral("pause"))->click();
    EXPECT_TRUE(controller->isPaused());
    EXPECT_TRUE(engine->isPaused());
    panel->findChild<QPushButton *>(QStringLiteral("repeat"))->click();
    letRun(std::chrono::milliseconds(20));
    EXPECT_EQ(trace.count("tap"), 1) << "a repeated step waits while the script is paused";
    // The same button lifts the pause, and the repeat asked for meanwhile is then carried out.
    panel->findChild<QPushButton *>(QStringLiteral("pause"))->click();
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("tap") == 2; }));
    // Repeat went back to the second step, the current one, and not to the first.
    EXPECT_EQ(trace.count("open"), 1);
}

// The panel takes clicks on its buttons only: beside them (the step's name, the progress bar) a click goes
// to the window below.
TEST_F(HVScriptWindowControllerTest, ThePanelTakesClicksOnItsButtonsOnly)
{
    const auto engine = engineFor({step("Open the song"), waitForNotification(QStringLiteral("tests.go"))}, trace);
    const auto controller = start(engine);
    auto *panel = dynamic_cast<HVScriptControllerPanel *>(controller->window());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(testsupport::spinUntil([&] { return panel->isVisible(); }));
    // In the panel's own coordinates, hence the mapTo() calls below: a child's position is
    // relative to its direct parent, which need not be the panel.
    const QRegion clickable = panel->clickableArea();
    for (const char *name : {"repeat", "pause", "stop", "muteAudio", "subtitles"}) {
        const auto *button = panel->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        const QRect onPanel(button->mapTo(panel, QPoint()), button->size());
        // The whole rectangle has to come back from the intersection, so a button that takes
        // clicks on just a part of its area fails.
        EXPECT_EQ(clickable.intersected(onPanel), QRegion(onPanel)) << name << " does not take its clicks";
    }
    for (const char *name : {"stepName", "stepNumber"}) {
        const auto *label = panel->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_TRUE(label) << name;
        const QPoint centre = label->mapTo(panel, label->rect().center());
        EXPECT_FALSE(clickable.contains(centre)) << name << " takes a click";
    }
    // Two points below the top edge, halfway across, where no button stands.
    EXPECT_FALSE(clickable.contains(QPoint(panel->width() / 2, 2))) << "the panel's edge takes a click";
}

// A press beside the panel's buttons, and its release, go to the program's window below it, at the same
// point of the screen; a button's click stays the button's.
TEST_F(HVScriptWindowControllerTest, AClickBesideThePanelsButtonsGoesToTheWindowBelow)
{
    // Stands in for the program's window and notes what mouse events reach it, and where on the
    // screen.
    class Below : public QWidget {
    public:
        QStringList events;
        QPoint at;

    protected:
        void mousePressEvent(QMouseEvent *event) override
        {
            events << QStringLiteral("press");
            at = event->globalPosition().toPoint();
        }
        void mouseReleaseEvent(QMouseEvent *) override { events << QStringLiteral("release"); }
    };
    Below below;
    // Covers the primary screen, so the window lies under the panel wherever on that screen the
    // panel opens.
    below.setGeometry(QGuiApplication::primaryScreen()->geometry());
    below.show();
    const auto engine = engineFor({step("Open the song"), waitForNotification(QStringLiteral("tests.go"))}, trace);
    const auto controller = start(engine);
    QWidget *panel = controller->window();
    ASSERT_TRUE(testsupport::spinUntil([&] { return panel->isVisible(); }));
    // sendEvent() hands the events straight to the widget, with no window system to choose the
    // window under the pointer. So a press on the label reaches the window below only if the panel
    // passes it on.
    const auto clickOn = [](QWidget *widget) {
        const QPoint local = widget->rect().center();
        const QPoint global = widget->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        // The button named is the one let go, while the set of buttons still held is empty, as in
        // a real release.
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        return global;
    };
    auto *name = panel->findChild<QLabel *>(QStringLiteral("stepName"));
    ASSERT_TRUE(name);
    const QPoint global = clickOn(name);
    EXPECT_EQ(below.events, (QStringList{"press", "release"}));
    EXPECT_EQ(below.at, global);
    // Emptied so that the next check sees the button's click alone.
    below.events.clear();
    clickOn(panel->findChild<QPushButton *>(QStringLiteral("pause")));
    EXPECT_TRUE(below.events.isEmpty()) << "a click on a button went below";
    EXPECT_TRUE(controller->isPaused());
}

TEST_F(HVScriptWindowControllerTest, ChainedSubScriptsEndFromTheInnermostOutwards)
{
    // Addresses of the engines in the order they announced their end, kept only to be compared.
    std::vector<const void *> ended;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didEndNotification, nullptr,
        [&](const platform::Notification &n) { ended.push_back(n.object); });
    // Kept in variables of their own, so that their sub-engines can be asked for once the script
    // is over.
    HVAnyScriptCommand innermost = run({action(trace.note("innermost"))});
    // Each inner script is the last command of the one around it. The innermost end thus completes
    // the middle script, whose end completes the outer one, in one chain.
    HVAnyScriptCommand middle = run({action(trace.note("middle")), innermost});
    const auto engine = engineFor({action(trace.note("outer")), middle}, trace);
    const auto controller = start(engine);
    ASSERT_TRUE(testsupport::spinUntil([&] { return HVScriptWindowController::shared() == nullptr; }));
    const auto middleEngine = middle.as<HVScriptCommand_run>()->subEngine();
    const auto innermostEngine = innermost.as<HVScriptCommand_run>()->subEngine();
    ASSERT_TRUE(middleEngine && innermostEngine);
    EXPECT_EQ(ended, (std::vector<const void *>{innermostEngine.get(), middleEngine.get(), engine.get()}));
    EXPECT_EQ(controller->currentEngine(), engine);
    // A single "completion" and "cleanup", after the innermost note: they belong to the outer
    // engine, not to the sub-scripts.
    EXPECT_EQ(trace.events.mid(0, 5), (QStringList{"outer", "middle", "innermost", "completion", "cleanup"}));
}

TEST(HVScriptRun, RunsItsListAsOneStepOfTheEnclosingScript)
{
    Trace trace;
    // Which engine announced a command, in order, with a null entry where an engine ended.
    std::vector<const void *> announced;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::willExecuteCommandNotification, nullptr,
        [&](const platform::Notification &n) { announced.push_back(n.object); });
    std::vector<const void *> ended;
    auto endToken = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didEndNotification, nullptr, [&](const platform::Notification &n) {
            ended.push_back(n.object);
            announced.push_back(nullptr); // marks where the end fell among the announcements
        });
    const auto environment = HVScriptEnvironment::shared();
    // Setting the value inside the sub-script and reading it outside shows that both work on the
    // same environment.
    HVAnyScriptCommand nested =
        run({action(trace.note("inner 1")), wait(0.02),
             action([environment] { environment->setValue(7, "tests.run.value"); }), action(trace.note("inner 2"))});
    const auto engine = engineFor({action(trace.note("before")), nested, action(trace.note("after"))}, trace);
    ASSERT_TRUE(runsToEnd(engine));
    EXPECT_EQ(trace.events, (QStringList{"before", "inner 1", "inner 2", "after", "completion", "cleanup"}));
    EXPECT_EQ(environment->value<int>("tests.run.value"), 7);
    const auto subEngine = nested.as<HVScriptCommand_run>()->subEngine();
    ASSERT_TRUE(subEngine) << "the stored copy shares the running copy's sub-engine";
    // Read in order: "before" and the run() command on the outer engine, four commands on the
    // sub-engine, the sub-engine's end, "after" on the outer engine, and the outer end. So the
    // sub-script lies wholly within the one step that holds it.
    const std::vector<const void *> expected{engine.get(),    engine.get(),    subEngine.get(),
                                             subEngine.get(), subEngine.get(), subEngine.get(),
                                             nullptr,         engine.get(),    nullptr};
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(ended, (std::vector<const void *>{subEngine.get(), engine.get()}));
}

TEST(HVScriptRun, CancellingTheEnclosingScriptReachesTheSubScriptsWait)
{
    Trace trace;
    Trace inner;
    // Three scripts deep: the wait sits in a sub-script of the sub-script, so cancelling has to be
    // passed on twice to reach it.
    HVAnyScriptCommand nested =
        run({action(inner.note("started")), run({waitUntil([] { return false; })}), action(inner.note("after"))});
    const auto engine = engineFor({nested, action(trace.note("after"))}, trace);
    engine->run(mainQueue());
    ASSERT_TRUE(testsupport::spinUntil([&] { return inner.count("started") == 1; }));
    // Gives the innermost wait its turn to begin after "started" has been noted.
    testsupport::drainMainQueue();
    const auto subEngine = nested.as<HVScriptCommand_run>()->subEngine();
    engine->cancel();
    EXPECT_TRUE(subEngine->isCancelled());
    // The cleanup has run by the time cancel() returns, with no "completion", as a cancelled
    // script has not completed.
    EXPECT_EQ(trace.events, QStringList{"cleanup"});
    // Enough real time for another poll of the condition, or for a late completion to carry a
    // script on.
    letRun(std::chrono::milliseconds(30));
    EXPECT_EQ(trace.events, QStringList{"cleanup"});
    EXPECT_EQ(inner.count("after"), 0);
}

TEST(HVScriptStep, WithoutAPanelAStepOnlyCompletes)
{
    Trace trace;
    // A panel left open by another test would make this one pass or fail for the wrong reason, so
    // its absence is checked first.
    ASSERT_EQ(HVScriptWindowController::shared(), nullptr);
    ASSERT_TRUE(runsToEnd(engineFor({step("alone"), action(trace.note("after"))}, trace)));
    EXPECT_EQ(trace.events, (QStringList{"after", "completion", "cleanup"}));
}

TEST_F(HVScriptWindowControllerTest, PanelStatesFromNoStepsToPausedMutedAndSubtitled)
{
    auto &defaults = platform::prefs();
    // Both are kept between panels and tests, and the muting test above leaves subtitles on, so
    // the starting state is set here.
    defaults.setValue(QStringLiteral("HVScriptWindowController.muteAudio"), false);
    defaults.setValue(QStringLiteral("HVSubtitleWindowController.displaySubtitles"), false);

    // Without steps: no number and an empty bar, not "1/0".
    auto controller = start(engineFor({wait(60)}, trace));
    QWidget *panel = controller->window();
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->width(), 200);
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("stepNumber"))->text(), QString());
    // With no steps there is nothing to divide by, and the fraction has to be a plain 0.
    EXPECT_EQ(controller->progressFraction(), 0.0f);
    auto *bar = platform::childOfType<HVScriptControllerProgressBar>(*panel, QStringLiteral("progress"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->filledWidth(), 0.0);

    // Step 3 of 12 fills a quarter of the bar.
    HVScriptCommandList steps;
    for (int i = 1; i <= 12; ++i) {
        steps.push_back(step(QStringLiteral("Step %1").arg(i)));
        // The wait goes in right after the third step and is never answered, so the script stops
        // at 3/12 and the bar can be read at rest.
        if (i == 3)
            steps.push_back(waitForNotification(QStringLiteral("tests.never")));
    }
    controller = start(engineFor(std::move(steps), other));
    // The new start has closed the first panel, so the pointers to it and to its children must not
    // be used again; panel, bar and labels are looked up afresh.
    panel = controller->window();
    auto *number = panel->findChild<QLabel *>(QStringLiteral("stepNumber"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return number->text() == QStringLiteral("3/12"); }));
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("stepName"))->text(), QStringLiteral("Step 3"));
    bar = platform::childOfType<HVScriptControllerProgressBar>(*panel, QStringLiteral("progress"));
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.25);
    // The filled part follows the bar's real width, so the check holds for whatever size the panel
    // has.
    EXPECT_DOUBLE_EQ(bar->filledWidth(), bar->width() * 0.25);

    // Pause and Continue: the button shows the state, its title stays.
    auto *pause = panel->findChild<QPushButton *>(QStringLiteral("pause"));
    pause->click();
    EXPECT_TRUE(controller->isPaused());
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
    // A second click on the same button goes back to running; the mark on it has to follow the
    // controller's state both ways.
    pause->click();
    EXPECT_FALSE(controller->isPaused());
    EXPECT_FALSE(pause->isChecked());

    // Mute switches subtitles on; both settings are kept for the next panel.
    auto *mute = panel->findChild<QPushButton *>(QStringLiteral("muteAudio"));
    auto *subtitles = panel->findChild<QPushButton *>(QStringLiteral("subtitles"));
    ASSERT_TRUE(mute && subtitles);
    EXPECT_FALSE(mute->isChecked());
    mute->click();
    EXPECT_TRUE(HVScriptWindowController::muteAudio());
    EXPECT_TRUE(mute->isChecked());
    // Nobody clicked this button: it follows the setting that muting has just changed.
    EXPECT_TRUE(subtitles->isChecked());
    // Subtitles can still be switched off while the sound is muted; muting switches them on once
    // and doesn't hold them there.
    subtitles->click();
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("HVSubtitleWindowController.displaySubtitles")));
    // A change made elsewhere shows too.
    HVSubtitleWindowController::setDisplaySubtitles(true);
    EXPECT_TRUE(subtitles->isChecked());

    // A third panel, which has to open with its buttons set from the stored values and not from a
    // default.
    controller = start(engineFor({wait(60)}, trace));
    panel = controller->window();
    EXPECT_TRUE(panel->findChild<QPushButton *>(QStringLiteral("muteAudio"))->isChecked());
    EXPECT_TRUE(panel->findChild<QPushButton *>(QStringLiteral("subtitles"))->isChecked());
    // Puts both settings back to off, so that later tests don't start muted or subtitled.
    HVScriptWindowController::setMuteAudio(false);
    HVSubtitleWindowController::setDisplaySubtitles(false);
}

TEST_F(HVScriptWindowControllerTest, RepeatFromInsideARunningCommandGoesOnOnce)
{
    std::shared_ptr<HVScriptWindowController> controller;
    // The action presses Repeat while it runs, then completes: that completion belongs to the replaced run
    // and must not carry the script on beside the restarted one.
    const auto engine = engineFor({step("Only"), action([&] {
                                       trace.events << "act";
                                       // Only the first run presses Repeat; without this the
                                       // restarted action would press it again, and the script
                                       // would go round for ever.
                                       if (trace.count("act") == 1)
                                           controller->repeatCurrentStep();
                                   }),
                                   action(trace.note("after")), waitForNotification(QStringLiteral("tests.never"))},
                                  trace);
    controller = start(engine);
    ASSERT_TRUE(testsupport::spinUntil([&] { return trace.count("after") >= 1; }));
    // Time for a second "after" to turn up, should the replaced run have gone on as well. The
    // unanswered wait keeps the script from ending meanwhile.
    letRun(std::chrono::milliseconds(30));
    // Two runs of the action, one passage beyond it.
    EXPECT_EQ(trace.events, (QStringList{"act", "act", "after"}));
    // Ended here and not in TearDown(), so that the single cleanup can be counted in spite of the
    // restart.
    controller->abort();
    EXPECT_EQ(trace.count("cleanup"), 1);
}
