/*
 * Drives slide show playback through real documents and windows: previews, full-screen shows,
 * scrubbing, the teleprompter and the assistant sheet. A start through the document's playback
 * object puts a stage controller into the window, and the stage's engine reports its states to a
 * delegate. Those reports arrive on the main queue and move the controllers and panes between
 * authoring and playback mode, so the tests spin the event loop or step frames before they look at
 * a result. Several settings belong to the whole process, such as the start timeout, the engine
 * factory, the shared full-screen window, the preferences and the remote's current document. A
 * change to one of them reaches later tests unless it is put back.
 */
#include "InsertCommandFixtures.h"
#include "PlaybackFixtures.h"
#include "assistants/SVMacPlaybackAssistantView.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "theme/SVColorTheme.h"

#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVMacPlaybackStageRenderer.h"
#include "playback/SVMacPlaybackStageView.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "playback/SVMacTeleprompterViewController.h"
#include "playback/SVPlaybackKeys.h"
#include "playback/SVPlaybackSleepInhibitor.h"
#include "remote/SVRemoteWebServer.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageFrameRenderer.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVDocumentWindowHooks.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "audio/SVAudioPlayer.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVRendererFactory.h"
#include "engine/SVScrubbingEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVTextureTileCache.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "stageview/SVMetalStageView.h"
#include "text/SVAttributedString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace playback_tests {

namespace {

using playbackfixtures::FrameStepper;
using playbackfixtures::UpdateRequestCounter;
using playbackfixtures::WindowShow;
using State = SVEngineState;

// Real engines whose reports are lost until a test hands them their delegate.
struct SilentEngines {
    // The forwarder of the engine made last, since each start overwrites it. It stays null until a
    // start has called the factory, so a test reads it only after preparing playback.
    std::shared_ptr<SVEngineDelegate> delegate;
    SilentEngines()
    {
        // The factory holds the address of this object, so the object has to outlive every start
        // made while it is installed. That is also why copying is deleted below: a copy would not
        // be the object the installed factory writes to.
        SVMacPlaybackStageViewController::setEngineFactory(
            [this](const auto &document, const auto &view, const auto &forwarder) {
                // The forwarder is kept here rather than passed on, which leaves the start pending
                // until a test calls setDelegate with it.
                delegate = forwarder;
                auto engine = SVEngine::make<SVPlaybackEngine>(document, 1.0, 60.0);
                // The null in the delegate's place is what makes the engine silent. Everything
                // else is set up as for a playing engine, so assignState works on it later.
                engine->setUp(view, nullptr, SVMacPlaybackStageViewController::preloadInterval);
                return engine;
            });
    }
    // Takes out the factory that points at this object. Starts made afterwards get an engine that
    // reports by itself again, which the test of the unanswered start relies on for its second
    // half.
    ~SilentEngines() { SVMacPlaybackStageViewController::setEngineFactory(nullptr); }
    SilentEngines(const SilentEngines &) = delete;
    SilentEngines &operator=(const SilentEngines &) = delete;
};

// Gives each test the running engine, the stage pane and a check of the mode of the whole window,
// and puts the start timeout back afterwards. Tests may therefore shorten the timeout freely, even
// halfway through.
class Playback : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the timeout is put back in that case as well. The main
    // queue is drained before the two checks, because work that closes a window or shows the
    // cursor may still be waiting there.
    void TearDown() override
    {
        SVDocumentPlayback::setPlaybackStartTimeout(savedTimeout);
        testsupport::drainMainQueue();
        EXPECT_FALSE(SVFullscreenPlaybackWindow::shared()) << "a test left its full-screen window";
        EXPECT_FALSE(QApplication::overrideCursor()) << "a test left the cursor hidden";
    }
    // The engine of the running playback as the engine class, which reports its states to its delegate.
    static std::shared_ptr<SVPlaybackEngine> engineOf(const SVMacAuthoringDocument &document)
    {
        // A window without a playback stage gives null, so callers assert the engine before they
        // use it. The same null tells them that no start took place.
        const auto stage = document.windowController()->playbackStageViewController();
        return stage ? stage->playbackEngine() : nullptr;
    }
    // The widget that a preview or scrubbing stage must have as its parent to lie over the editing
    // stage.
    static QWidget *stagePane(const SVMacAuthoringDocument &document)
    {
        return document.windowController()->authoringStageContainerViewController()->containerView();
    }
    // Every registered controller and every pane of the window in the mode.
    static bool allIn(const SVMacAuthoringDocument &document, SVControllerMode mode)
    {
        // One controller left in the other mode is enough to fail, so a half-finished switch of
        // modes does not pass.
        for (const auto &controller : document.controllers())
            if (controller->mode() != mode)
                return false;
        const auto panes = document.windowController()->panesServing(document);
        for (const auto &pane : panes)
            if (pane->mode() != mode)
                return false;
        // Empty lists would pass both loops without a single comparison, so they count as a
        // failure. The document's own mode has to agree as well.
        return !document.controllers().isEmpty() && !panes.empty() && document.mode() == mode;
    }

    // Read while the fixture is constructed, before the test's body can change the timeout. The
    // test framework makes a new fixture for each test, so this is the value the test found.
    std::chrono::milliseconds savedTimeout = SVDocumentPlayback::playbackStartTimeout();
};

// Follows one preview from a refused start through the pending start and the running show to the
// stop. While the start is pending the stage already exists, but the mode changes only with the
// engine's first state.
TEST_F(Playback, PreviewStartsAtThePlayheadOnceAndNotAtTheEndPosition)
{
    WindowShow show(4);
    // Four slides have the indexes 0 to 3, so playhead 4 stands behind the last one and there is
    // nothing to start from. The refusal must leave neither a stage nor a pending start behind.
    show.controller().setPlayhead(4, false, false);
    show.playback().preparePreviewPlayback();
    EXPECT_FALSE(show.document->windowController()->playbackStageViewController()) << "no slide at the end position";
    EXPECT_FALSE(show.playback().isStartingPlayback());

    // Index 3 is the last slide and the highest playhead from which a preview can start.
    show.controller().setPlayhead(3, false, false);
    show.playback().preparePreviewPlayback();
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->startIndex(), 3);
    EXPECT_FALSE(stage->isFullscreenPlayback());
    EXPECT_TRUE(stage->engine());
    EXPECT_TRUE(show.playback().isStartingPlayback());
    EXPECT_FALSE(show.playback().canStartPlayback());
    EXPECT_EQ(stage->viewIfLoaded()->parentWidget(), stagePane(*show.document)) << "over the stage pane";
    EXPECT_EQ(stage->duration(), stage->playbackEngine()->slideObjects().back()->checkpointTime().seconds());

    // The start is still pending here. Comparing the stage pointers shows that the first stage was
    // kept and not replaced by an equal one.
    show.playback().preparePreviewPlayback();
    EXPECT_EQ(show.document->windowController()->playbackStageViewController(), stage) << "a second start is ignored";
    EXPECT_TRUE(testsupport::spinUntil([&] { return !show.playback().isStartingPlayback(); }))
        << "the engine reported its first state";
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::playback));

    // Offscreen no frame runs the fade-out: the stop ends playback once it has waited long enough.
    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    show.playback().stopPlayback();
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return !show.document->windowController()->playbackStageViewController(); }));
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    EXPECT_TRUE(show.playback().canStartPlayback());
}

// Runs a whole show once for each state that may come first, with the test assigning the states by
// hand. Each round checks that the document, its controllers, the panes and the toolbar agree
// after each report.
TEST_F(Playback, TheWindowFollowsTheStatesTheEngineReports)
{
    // The engine goes from initializing to playing without a report of the first: any running state
    // enters playback mode while the start is pending.
    for (const State first : {State::initializing, State::playing, State::waiting, State::paused}) {
        SCOPED_TRACE(toString(first).toStdString());
        WindowShow show(2);
        // Has to be installed before the start, because the start calls the factory. It is
        // declared after the show and so goes before it, which takes the factory out while the
        // document still stands.
        SilentEngines engines;
        std::vector<State> heard;
        // Subscribed before the start, so the very first state is heard too and the list at the
        // end of the round is complete.
        auto subscription = show.playback().playbackStatePublisher().sink([&](State state) { heard.push_back(state); });
        show.playback().preparePreviewPlayback();
        const auto engine = engineOf(*show.document);
        ASSERT_TRUE(engine);
        // Gives a report that slipped through the chance to arrive. That the window is still in
        // authoring mode shows that preparing alone does not switch it.
        testsupport::drainMainQueue();
        ASSERT_TRUE(allIn(*show.document, SVControllerMode::authoring));
        ASSERT_TRUE(show.playback().isStartingPlayback());
        // From here on the engine's states reach the document. Without this line each report below
        // would wait for its limit and fail.
        engine->setDelegate(engines.delegate);
        // The report comes to the document on the main queue; the state publisher sends first there.
        const auto report = [&](State state, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
            // Counts what was heard before assigning the state and waits for one more entry, so
            // that a repeated state is noticed as well. The result is false when nothing arrives
            // within the limit, which the late report at the end of the round expects.
            const size_t before = heard.size();
            engine->assignState(state);
            return testsupport::spinUntil([&] { return heard.size() > before; }, limit);
        };

        // Puts an entry into the tile cache, so that the count of zero further down shows a purge
        // and not a cache that was empty all along. The tiles themselves do not matter, hence the
        // empty callback.
        SVTextureTileCache::shared().tiles(QStringLiteral("/before-playback.png"), 1.0, {}, [](auto) {});
        ASSERT_TRUE(report(first));
        EXPECT_FALSE(show.playback().isStartingPlayback());
        EXPECT_TRUE(allIn(*show.document, SVControllerMode::playback));
        EXPECT_EQ(show.document->windowController()->toolbarViewController()->mode(), SVControllerMode::playback);
        EXPECT_EQ(SVTextureTileCache::shared().entryCount(), 0) << "purged on entering playback";
        const auto &toolbar = *show.document->windowController()->toolbarViewController();
        // In the round that begins with paused, the document and the toolbar must read paused from
        // the first report, without having seen playing before.
        EXPECT_EQ(show.playback().isPlaybackPaused(), first == State::paused);
        EXPECT_EQ(toolbar.isPaused(), first == State::paused);

        // The play/pause button shows the state the engine is in, not the one before.
        ASSERT_TRUE(report(State::paused));
        // The icon names what a press would do and not the present state: a paused show has the
        // play icon and a playing one the pause icon.
        EXPECT_TRUE(show.playback().isPlaybackPaused());
        EXPECT_TRUE(toolbar.isPaused());
        EXPECT_EQ(toolbar.pauseIcon(), QStringLiteral("toolbar-play"));
        ASSERT_TRUE(report(State::playing));
        EXPECT_FALSE(show.playback().isPlaybackPaused());
        EXPECT_FALSE(toolbar.isPaused());
        EXPECT_EQ(toolbar.pauseIcon(), QStringLiteral("toolbar-pause"));

        // A stopped state alone takes the stage out of the window and the controllers back to
        // authoring; stopPlayback is not called in this test.
        ASSERT_TRUE(report(State::stopped));
        EXPECT_FALSE(show.document->windowController()->playbackStageViewController());
        EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
        EXPECT_TRUE(show.playback().canStartPlayback());
        EXPECT_TRUE(SVTextureTileCache::shared().isEnabled()) << "the stage gives the cache back";
        // Each report is passed on once and in order, even when the state does not change. The
        // round that begins with paused hears paused, paused, playing, stopped.
        EXPECT_EQ(heard, (std::vector<State>{first, State::paused, State::playing, State::stopped}));

        // A late report of the engine that has gone changes nothing.
        EXPECT_FALSE(report(State::playing, std::chrono::milliseconds(100)));
        EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    }
}

// Covers both ends of the start timeout: an engine that stays silent turns into an error, and one
// that answers leaves no timer behind that could end the show later.
TEST_F(Playback, AStartTheEngineNeverAnswersEndsInAnErrorAndPlayCanBePressedAgain)
{
    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    WindowShow show(2);
    // Held by pointer so that the silent factory can be removed in the middle of the test, between
    // the failed start and the good one.
    auto engines = std::make_unique<SilentEngines>();
    show.playback().preparePreviewPlayback();
    ASSERT_TRUE(show.playback().isStartingPlayback());
    EXPECT_FALSE(show.playback().canStartPlayback());
    // No engine report can end this wait, so only the timeout of 50 ms does.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !show.playback().isStartingPlayback(); }));
    // Asserted and not merely expected, because the next line reads the text through it.
    ASSERT_TRUE(show.playback().playbackError());
    EXPECT_FALSE(show.playback().playbackError()->isEmpty());
    EXPECT_FALSE(show.document->windowController()->playbackStageViewController());
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    EXPECT_TRUE(show.playback().canStartPlayback());

    // A start that the engine answers in time is not cut off.
    engines.reset();
    show.playback().preparePreviewPlayback();
    EXPECT_FALSE(show.playback().playbackError()) << "a new start forgets the old error";
    EXPECT_TRUE(testsupport::spinUntil([&] { return !show.playback().isStartingPlayback(); }));
    // The condition is never true, so this simply runs the event loop for 150 ms. That is three
    // times the start timeout, long enough for a timer left over from the start to fire and take
    // the stage away.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_TRUE(show.document->windowController()->playbackStageViewController());
    EXPECT_FALSE(show.playback().playbackError());
    show.playback().stopPlayback();
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return !show.document->windowController()->playbackStageViewController(); }));
}

// Steps, jumps, pauses and stops one running preview, through the document's playback object, the
// stage and the keyboard in turn. Each action is followed by stepping frames until the engine or
// the document shows its effect.
TEST_F(Playback, TheTransportDrivesTheRunningEngine)
{
    WindowShow show(3);
    EXPECT_FALSE(show.playback().canStepPlayback(1)) << "nothing plays";
    // Without a running show this call has to do nothing. The start that follows would show it if
    // the call had left something pending.
    show.playback().stepPlayback(1);
    show.playback().preparePreviewPlayback();
    const auto stage = show.document->windowController()->playbackStageViewController();
    const auto engine = engineOf(*show.document);
    ASSERT_TRUE(engine);
    // The test drives the engine's frames itself, so progress does not depend on a visible window
    // or on the speed of the machine.
    FrameStepper frames{engine};
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().state == State::playing; }));
    EXPECT_FALSE(show.playback().canStepPlayback(-1)) << "on the first slide";
    EXPECT_TRUE(show.playback().canStepPlayback(1));
    show.playback().stepPlayback(1);
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().currentSlideIndex == 1; }));
    EXPECT_TRUE(stage->canJumpToPrevSlide());

    // Aims a hundredth of a second past the third slide's checkpoint, so that the jump lands
    // within that slide and not on the border with the one before it.
    stage->jumpToSlide(engine->slideObjects()[2]->checkpointTime().seconds() + 0.01);
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().currentSlideIndex == 2; }));
    EXPECT_FALSE(show.playback().canStepPlayback(1)) << "the last slide of a show that does not loop";

    // The preview's key monitor hears the keys of any window of the program, the document window's
    // included, where the focus stays during a preview.
    ASSERT_TRUE(stage->hasKeyMonitor());
    QWidget *window = show.document->windowController()->window();
    // Asking for the id creates the native window. Before that windowHandle() may be null, and the
    // key events below are sent to that handle.
    window->winId();
    // Sends the press to the native window and not to a widget, so that it comes in where the
    // preview's key monitor listens.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    };
    press(Qt::Key_Left);
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().currentSlideIndex == 1; }));
    // Pausing is a toggle with several keys: B pauses the show here and the period resumes it.
    press(Qt::Key_B);
    ASSERT_TRUE(frames.until([&] { return show.playback().isPlaybackPaused(); }));
    press(Qt::Key_Period);
    ASSERT_TRUE(frames.until([&] { return !show.playback().isPlaybackPaused(); }));

    EXPECT_TRUE(show.playback().canPausePlayback());
    // The same call pauses and resumes. The second one below must therefore wait until the first
    // has taken effect, or it would not be known which way it turns.
    show.playback().pausePlayback();
    ASSERT_TRUE(frames.until([&] { return show.playback().isPlaybackPaused(); }));
    show.playback().pausePlayback();
    ASSERT_TRUE(frames.until([&] { return !show.playback().isPlaybackPaused(); }));

    // Stopped by its own fade-out, the engine takes the window back to authoring.
    show.playback().stopPlayback();
    // Frames are stepped here, so the fade-out can run to its end and the engine itself reports
    // the stop. For that reason this test leaves the start timeout as it is.
    ASSERT_TRUE(frames.until([&] { return !show.document->windowController()->playbackStageViewController(); }));
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    // The stage is still held by this test's pointer although the window has let go of it, so it
    // can be asked about its key monitor.
    EXPECT_FALSE(stage->hasKeyMonitor()) << "the keys are the window's again";
}

// Counts the holds on sleep that the playback stages take and release.
struct FakeSleepInhibitor : SVPlaybackSleepInhibitor {
    // Counts the calls of inhibit. It never goes down, so a stage that took a second hold after
    // releasing the first would show up as 2.
    int taken = 0;
    // Counts destroyed holds. The holds still in force are the difference between taken and this.
    int released = 0;
    QStringList reasons;

    // Releasing a hold means destroying it, so the destructor does the counting. The owner is a
    // plain pointer, and the inhibitor therefore has to outlive each hold it gave out.
    struct FakeHold : Hold {
        FakeSleepInhibitor *owner;
        explicit FakeHold(FakeSleepInhibitor *owner) : owner(owner) {}
        ~FakeHold() override { ++owner->released; }
    };
    // The caller owns the hold that is returned, and sleep counts as held off for as long as the
    // caller keeps it.
    std::unique_ptr<Hold> inhibit(const QString &reason) override
    {
        ++taken;
        reasons << reason;
        return std::make_unique<FakeHold>(this);
    }
};

// Makes the fake the shared inhibitor for the length of a scope. The test keeps its own reference
// in fake, so the counts can be read after the stage is gone.
struct InstalledSleepInhibitor {
    std::shared_ptr<FakeSleepInhibitor> fake = std::make_shared<FakeSleepInhibitor>();
    InstalledSleepInhibitor() { SVPlaybackSleepInhibitor::setShared(fake); }
    // Takes the fake out at the end of the scope, so that the stages of later tests do not count
    // on it.
    ~InstalledSleepInhibitor() { SVPlaybackSleepInhibitor::setShared(nullptr); }
    InstalledSleepInhibitor(const InstalledSleepInhibitor &) = delete;
    InstalledSleepInhibitor &operator=(const InstalledSleepInhibitor &) = delete;
};

// Feeds lists of states to an engine by hand and compares the holds after each one. A stage may
// take one hold at most, and it has to give it back whether the show stops or is merely cleaned
// up.
TEST_F(Playback, SleepIsHeldOffFromTheFirstRunningStateUntilStoppedOrCleanupAndOnlyOnce)
{
    // Each state in a case has one pair of counts in the last column. In the second case waiting
    // takes the hold, initializing and stopping change nothing, and stopped releases it, which
    // reads {1, 0} three times and then {1, 1}. A show that stops before it ran never takes one
    // and stays at {0, 0}.
    const struct Case {
        const char *name;
        std::vector<State> states;
        bool cleanupAtTheEnd;
        // After each report: holds taken and released so far.
        std::vector<std::pair<int, int>> after;
    } cases[] = {
        {"a whole show",
         {State::playing, State::paused, State::playing, State::stopped},
         false,
         {{1, 0}, {1, 0}, {1, 0}, {1, 1}}},
        {"waiting first",
         {State::waiting, State::initializing, State::stopping, State::stopped},
         false,
         {{1, 0}, {1, 0}, {1, 0}, {1, 1}}},
        {"over before it ran", {State::stopped}, false, {{0, 0}}},
        {"ended without a stop", {State::initializing, State::playing}, true, {{1, 0}, {1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comes first of the locals and so is destroyed last. Holds that a stage still has when
        // the show goes can then be counted on a living inhibitor.
        InstalledSleepInhibitor inhibitor;
        WindowShow show(2);
        SilentEngines engines;
        std::vector<State> heard;
        show.playback().preparePreviewPlayback();
        const auto stage = show.document->windowController()->playbackStageViewController();
        const auto engine = engineOf(*show.document);
        ASSERT_TRUE(engine);
        // Listens to the stage's own publisher, since it is the stage that takes the holds. The
        // subscription has to stand before the first state is assigned, or the loop below would
        // wait for an entry that was already sent.
        auto subscription = stage->playbackStatePublisher().sink([&](State state) { heard.push_back(state); });
        testsupport::drainMainQueue();
        EXPECT_EQ(inhibitor.fake->taken, 0) << "preparing holds nothing";
        engine->setDelegate(engines.delegate);
        for (size_t index = 0; index < c.states.size(); ++index) {
            engine->assignState(c.states[index]);
            // One entry is heard for each state, so after the state at index there must be index +
            // 1 of them. By the time the stage has passed a state on, the hold must already be
            // taken or released.
            ASSERT_TRUE(testsupport::spinUntil([&] { return heard.size() > index; }));
            EXPECT_EQ(std::make_pair(inhibitor.fake->taken, inhibitor.fake->released), c.after[index])
                << "after " << toString(c.states[index]).toStdString();
        }
        // This case has no stopped state at all, so cleaning up is the only thing that can release
        // its hold.
        if (c.cleanupAtTheEnd)
            show.playback().cleanupAfterPlayback();
        EXPECT_FALSE(show.document->windowController()->playbackStageViewController());
        // The stage is gone from the window; late reports of its engine take nothing again.
        engine->assignState(State::playing);
        testsupport::drainMainQueue();
        // The number taken must still be the last one in the table. Another hold taken for the
        // late playing state would raise it, for instance from 1 to 2.
        EXPECT_EQ(inhibitor.fake->taken, c.after.back().first);
        EXPECT_EQ(inhibitor.fake->released, inhibitor.fake->taken) << "every hold taken is released";
        for (const QString &reason : inhibitor.fake->reasons)
            EXPECT_EQ(reason, QStringLiteral("Avoid screensaver and system sleep during slideshow playback"));
    }
}

// A preview of `slides` photo slides from `start`, stepped frame by frame, with the keys pressed in its
// document window.
struct SteppedPreview {
    // Only a reference: the show has to be declared before the preview and outlive it.
    WindowShow &show;
    std::shared_ptr<SVMacPlaybackStageViewController> stage;
    std::shared_ptr<SVPlaybackEngine> engine;
    FrameStepper frames;

    // Sets the playhead first, because the start reads it to find its slide. If the start is
    // refused there is no stage, the engine stays null, and playingAt() then answers false instead
    // of failing on it.
    SteppedPreview(WindowShow &show, int start) : show(show)
    {
        show.controller().setPlayhead(start, false, false);
        show.playback().preparePreviewPlayback();
        stage = show.document->windowController()->playbackStageViewController();
        engine = stage ? stage->playbackEngine() : nullptr;
        frames.engine = engine;
    }
    // Asks for the state and the index together, read from one set of values. During a change of
    // slides the index alone could already be right while the engine is not playing yet.
    bool playingAt(int index)
    {
        return engine && frames.until([&] {
            const auto values = engine->currentValues();
            return values.state == State::playing && values.currentSlideIndex == index;
        });
    }
    // Presses the key without modifiers. As in the transport test, the native window has to be
    // created first, since the event goes to its handle.
    void press(Qt::Key key)
    {
        QWidget *window = show.document->windowController()->window();
        window->winId();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }
    // A few frames after a key that must change nothing.
    int slideAfterAWhile()
    {
        // The condition becomes true when it is asked for the 31st time, so this always ends after
        // a short run of frames. It needs a running engine, because the values are read without a
        // check for null.
        int frame = 0;
        frames.until([&] { return ++frame > 30; });
        return engine->currentValues().currentSlideIndex;
    }
    // Stops the show and steps frames until the stage has left the window. The timeout is
    // shortened so that a stop that does not finish its fade-out still ends soon, and the fixture
    // puts it back after the test.
    void end()
    {
        SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
        show.playback().stopPlayback();
        frames.until([&] { return !show.document->windowController()->playbackStageViewController(); });
    }
};

// Each case presses one key in a show of three slides and names the slide expected afterwards.
// With looping on, Up on slide 0 leads to slide 2 and Down on slide 2 leads to slide 0; with
// looping off, the same ends hold the show where it is.
TEST_F(Playback, ThePreviousAndNextKeysWrapAtTheEndsOfALoopingShowOnly)
{
    const struct Case {
        bool loops;
        int start;
        Qt::Key key;
        int expected;
    } cases[] = {
        {false, 0, Qt::Key_Left, 0}, {false, 2, Qt::Key_Right, 2}, {true, 0, Qt::Key_Up, 2},
        {true, 2, Qt::Key_Down, 0},  {true, 1, Qt::Key_PageUp, 0}, {false, 1, Qt::Key_PageDown, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("loops %1, from %2, %3")
                         .arg(c.loops)
                         .arg(c.start)
                         .arg(QKeySequence(c.key).toString())
                         .toStdString());
        WindowShow show(3);
        // Set before the preview is made, so the engine is built for a show that already has the
        // right setting.
        show.document->settings()->setLoops(c.loops);
        SteppedPreview preview(show, c.start);
        ASSERT_TRUE(preview.playingAt(c.start));
        // A case whose expected slide is its start is one where the key must do nothing. The
        // stage's answer to whether it can jump has to agree with that.
        const bool moves = c.expected != c.start;
        // Left, Up and Page Up go back and the other keys of the table go forward, so the key
        // decides which of the two questions is asked.
        EXPECT_EQ(c.key == Qt::Key_Left || c.key == Qt::Key_Up || c.key == Qt::Key_PageUp
                      ? preview.stage->canJumpToPrevSlide()
                      : preview.stage->canJumpToSuccSlide(),
                  moves);
        preview.press(c.key);
        // When nothing should move, playingAt() would succeed at once and prove nothing. The other
        // branch therefore lets frames pass before it looks at the slide.
        if (moves)
            EXPECT_TRUE(preview.playingAt(c.expected));
        else
            EXPECT_EQ(preview.slideAfterAWhile(), c.start);
        preview.end();
    }
}

// Starts on the middle one of three slides, where both directions are open while the show plays. A
// refusal to jump can then come only from the pause.
TEST_F(Playback, WhilePausedTheSlideKeysWaitButThePauseAndVolumeKeysAct)
{
    WindowShow show(3);
    SteppedPreview preview(show, 1);
    ASSERT_TRUE(preview.playingAt(1));
    preview.press(Qt::Key_B);
    ASSERT_TRUE(preview.frames.until([&] { return preview.stage->isPaused(); }));
    // Slide 1 has a neighbour on either side, and both answers must still be false while the show
    // is paused.
    EXPECT_FALSE(preview.stage->canJumpToPrevSlide());
    EXPECT_FALSE(preview.stage->canJumpToSuccSlide());
    preview.press(Qt::Key_Right);
    preview.press(Qt::Key_Left);
    EXPECT_EQ(preview.slideAfterAWhile(), 1);

    // The master volume belongs to the whole process, so it is kept here and put back once the
    // volume keys have been tried.
    const double saved = SVAudioPlayer::masterVolume();
    SVAudioPlayer::setMasterVolume(0.25);
    // The keys move the square root of the volume. From 0.25 the root is 0.5, and one step up
    // makes it 0.55, which is a volume of 0.3025. The two steps down that follow lead over 0.5 to
    // 0.45, which is 0.2025.
    preview.press(Qt::Key_Plus);
    EXPECT_NEAR(SVAudioPlayer::masterVolume(), 0.55 * 0.55, 1e-9) << "the square root moves by 0.05";
    preview.press(Qt::Key_Minus);
    preview.press(Qt::Key_Minus);
    EXPECT_NEAR(SVAudioPlayer::masterVolume(), 0.45 * 0.45, 1e-9);
    SVAudioPlayer::setMasterVolume(saved);

    preview.press(Qt::Key_Period);
    ASSERT_TRUE(preview.playingAt(1)) << "the pause key resumes";
    EXPECT_TRUE(preview.stage->canJumpToSuccSlide());
    preview.end();
}

// Four slides are split by a chapter at slide 0 and, in most cases, another at slide 3. Page Down
// in a looping first chapter skips the rest of it and goes from 0 to 3, while the right arrow goes
// to slide 1 as usual.
TEST_F(Playback, PageDownLeavesALoopingChapterForTheStartOfTheNextOne)
{
    const struct Case {
        const char *name;
        bool chapterLoops;
        bool nextChapter;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"looping chapter", true, true, Qt::Key_PageDown, 3},
        {"right arrow in a looping chapter", true, true, Qt::Key_Right, 1},
        {"chapter that does not loop", false, true, Qt::Key_PageDown, 1},
        {"looping chapter without a next one: it goes on looping", true, false, Qt::Key_PageDown, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowShow show(4);
        // The first chapter begins at slide 0. Without the second one below it reaches to the end
        // of the show, and there is no next chapter to leave for.
        show.controller().addChapterObject(show.controller().objectInSlideObjectsAtIndex(0));
        if (c.nextChapter)
            show.controller().addChapterObject(show.controller().objectInSlideObjectsAtIndex(3));
        // Only the first chapter's looping is set. The loop setting of the show is a different one
        // and is not touched here.
        show.controller().slideObjects()[0]->currentChapter()->setLoops(c.chapterLoops);
        show.document->undoManager()->removeAllActions();
        SteppedPreview preview(show, 0);
        ASSERT_TRUE(preview.playingAt(0));
        preview.press(c.key);
        // An expected 0 means that the show stays where it started, so that case waits a number of
        // frames instead of asking for a slide it is already on.
        if (c.expected != 0)
            EXPECT_TRUE(preview.playingAt(c.expected));
        else
            EXPECT_EQ(preview.slideAfterAWhile(), 0);
        preview.end();
    }
}

// How many times the application's cursor is overridden now.
int cursorOverrides()
{
    // Qt tells the top of its stack of override cursors but not the depth. So the stack is emptied
    // while counting and then filled again to the same depth. The entries put back are all blank
    // cursors, which fits only as long as the ones taken off were blank too.
    int count = 0;
    for (; QGuiApplication::overrideCursor(); ++count)
        QGuiApplication::restoreOverrideCursor();
    for (int again = 0; again < count; ++again)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    return count;
}

// Sends pointer events straight to a stage view and compares its count of hides with the
// application's stack of cursors. The two must agree, since each hide needs its own restore before
// the cursor is visible again.
TEST_F(Playback, TheStageHidesTheCursorOncePerPointerMoveInFullScreenAndShowsItOnLeaving)
{
    enum Pointer { enters, moves, leaves };
    // Entering and moving each add one hide in full screen, and leaving takes all of them back. So
    // three moves and a leave end at 0, and entering, leaving and entering again ends at 1. A
    // preview never hides the cursor.
    const struct Case {
        const char *name;
        bool fullscreen;
        std::vector<Pointer> pointer;
        int hidden;
    } cases[] = {
        {"preview", false, {enters, moves, moves}, 0},
        {"full screen, three moves", true, {moves, moves, moves}, 3},
        {"full screen, entering and a move", true, {enters, moves}, 2},
        {"full screen, three moves and leaving", true, {moves, moves, moves, leaves}, 0},
        {"full screen, leaving and coming back", true, {enters, leaves, enters}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget content;
        std::unique_ptr<SVFullscreenPlaybackWindow> window;
        if (c.fullscreen) {
            window = std::make_unique<SVFullscreenPlaybackWindow>(QGuiApplication::primaryScreen(), &content);
            // The view below is not placed in this window. Being set as the shared full-screen
            // window is enough to make the view hide the cursor.
            SVFullscreenPlaybackWindow::setShared(window.get());
        }
        {
            // Lives in a scope of its own, so that it is destroyed while the full-screen window is
            // still there. The check after the scope then shows that the view's end restores each
            // cursor it had hidden.
            SVMacPlaybackStageView view(QRectF(0, 0, 320, 180));
            EXPECT_EQ(view.shouldHideCursor(), c.fullscreen);
            for (const Pointer pointer : c.pointer) {
                const QPointF at(10, 10);
                if (pointer == enters) {
                    QEnterEvent event(at, at, at);
                    QCoreApplication::sendEvent(&view, &event);
                } else if (pointer == moves) {
                    QMouseEvent event(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(&view, &event);
                } else {
                    QEvent event(QEvent::Leave);
                    QCoreApplication::sendEvent(&view, &event);
                }
            }
            EXPECT_EQ(view.hideCount(), c.hidden);
            EXPECT_EQ(cursorOverrides(), c.hidden) << "every hide of the view is one of the application's";
        }
        EXPECT_EQ(cursorOverrides(), 0) << "the stage that goes shows the cursor again";
        // The shared pointer is cleared before the window is destroyed, so that it never points at
        // a window that is gone.
        if (window)
            SVFullscreenPlaybackWindow::setShared(nullptr);
        window.reset();
    }
}

// Covers the way from the question whether the document may close to the end of a running preview,
// with the hooks installed only after the start.
TEST_F(Playback, TheWindowsAnswersStopARunningPreviewBeforeTheDocumentCloses)
{
    WindowShow show(2);
    show.playback().preparePreviewPlayback();
    const auto engine = engineOf(*show.document);
    ASSERT_TRUE(engine);
    FrameStepper frames{engine};
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().state == State::playing; }));
    // Installed while the show plays, as the document controller installs them in a document it keeps.
    show.document->setHooks(documentWindowHooks(show.document));
    // The answer is yes although a show is running. The stage may leave the window only later, so
    // frames are stepped below until the fade-out is through.
    EXPECT_TRUE(show.document->canClose());
    ASSERT_TRUE(frames.until([&] { return !show.document->windowController()->playbackStageViewController(); }));
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
}

// Starts and stops three previews in the same window, one for each key. The second and third round
// also show that a stop by key leaves the document ready for the next start.
TEST_F(Playback, EscapeCtrlPeriodAndTheSpaceBarStopAPreview)
{
    WindowShow show(2);
    // The space bar stops a preview only under this setting. Under playPause it would pause
    // instead, and the wait for the stage to go would fail.
    SVPrefs::shared().spaceKeyBehavior.setValue(SVPrefs::SpaceKeyBehavior::playStop);
    QWidget *window = show.document->windowController()->window();
    // Done once before the loop, since the window and its native handle stay the same over all
    // three previews.
    window->winId();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } stops[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Period, Qt::ControlModifier}, {Qt::Key_Space, {}}};
    for (const auto &c : stops) {
        SCOPED_TRACE(QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString());
        show.playback().preparePreviewPlayback();
        const auto engine = engineOf(*show.document);
        ASSERT_TRUE(engine);
        FrameStepper frames{engine};
        ASSERT_TRUE(frames.until([&] { return engine->currentValues().state == State::playing; }));
        // Sent to the document window, which keeps the focus during a preview, and with the
        // modifiers of the case: a period without Ctrl would pause the show and not stop it.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
        EXPECT_TRUE(frames.until([&] { return !show.document->windowController()->playbackStageViewController(); }));
        EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    }
}

// Checks when the menu item is enabled, and then follows it through the assistant sheet into
// full-screen playback and out again.
TEST_F(Playback, PlayFullScreenIsThereWheneverTheShowCanStartFullScreen)
{
    WindowShow show(2);
    const auto &handlers = show.document->windowController()->menuTable().handlers();
    const auto fullscreen = QStringLiteral("play.fullscreen");
    // With this preference off the show starts at the playhead. In a show of two slides playhead 1
    // is then good and playhead 2 is the end position. With the preference on the playhead does
    // not matter, which is why the item comes back without moving it.
    SVPrefs::shared().setPlayFromBeginning(false);
    show.controller().setPlayhead(1, false, false);
    EXPECT_TRUE(commandfixtures::isEnabled(handlers, fullscreen));
    show.controller().setPlayhead(2, false, false);
    EXPECT_FALSE(commandfixtures::isEnabled(handlers, fullscreen)) << "no slide after the end";
    SVPrefs::shared().setPlayFromBeginning(true);
    EXPECT_TRUE(commandfixtures::isEnabled(handlers, fullscreen)) << "it starts at the first slide";

    // The item opens the playback assistant; its Play starts full-screen playback.
    commandfixtures::choose(handlers, fullscreen);
    const auto sheets = SVModalSheetController::presentedSheets();
    // Exactly one sheet may be up, and only then is it sound to take the first as the assistant.
    ASSERT_EQ(sheets.size(), 1u);
    const auto assistant = std::dynamic_pointer_cast<SVMacPlaybackAssistantViewController>(sheets.front());
    ASSERT_TRUE(assistant);
    EXPECT_FALSE(show.playback().isStartingPlayback()) << "nothing plays before Play in the sheet";
    // Does what the sheet's Play does. The playhead stood at the end position, 2, and the start
    // from the beginning has moved it to 0 when the check below reads it.
    assistant->ok();
    EXPECT_FALSE(assistant->isPresented());
    EXPECT_TRUE(show.playback().isStartingPlayback());
    EXPECT_EQ(show.controller().playhead(), 0);
    EXPECT_FALSE(commandfixtures::isEnabled(handlers, fullscreen)) << "one start at a time";
    // Full screen needs its preflight before the window appears, hence a longer limit than for a
    // preview.
    ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                       std::chrono::seconds(20)));
    EXPECT_FALSE(commandfixtures::isEnabled(handlers, fullscreen));
    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    show.playback().stopPlayback();
    EXPECT_TRUE(testsupport::spinUntil([] { return !SVFullscreenPlaybackWindow::shared(); }));
    SVPrefs::shared().setPlayFromBeginning(false);
    // Full-screen playback makes its document the current one of the shared remote server. It is
    // taken out here so that later tests do not find this document there.
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
}

// Starts on the middle slide with all previews missing, and watches the preflight count up before
// there is a stage. It then checks the window, the key monitor and the remote while the show is
// up.
TEST_F(Playback, FullScreenRunsItsPreflightOnTheMainThreadThenPlaysInAFramelessWindow)
{
    WindowShow show(3);
    // Gives the preflight something to do on all three slides. Its last step must therefore read 3
    // of 3.
    for (int index = 0; index < 3; ++index)
        show.controller().slideObjects()[size_t(index)]->discardPreview();
    std::vector<std::pair<int, int>> steps;
    // Gathers over all steps, so that a single call on another thread is enough to fail the check
    // after the wait.
    bool offMainThread = false;
    auto subscription = show.playback().playbackPreflightPublisher().sink([&](int done, int total) {
        offMainThread |= QThread::currentThread() != qApp->thread();
        steps.emplace_back(done, total);
    });
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    show.controller().setPlayhead(1, false, false);
    show.playback().prepareFullscreenPlayback(screen);
    EXPECT_TRUE(show.playback().isStartingPlayback());
    EXPECT_FALSE(show.document->windowController()->playbackStageViewController())
        << "the stage comes after the preflight";
    // A second call during the preflight must be ignored. Were it to begin again, the steps done
    // could fall back, which the comparison of neighbouring steps below would show.
    show.playback().prepareFullscreenPlayback(screen);
    ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                       std::chrono::seconds(20)));

    EXPECT_FALSE(offMainThread);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(3, 3)) << "every slide preview was missing";
    // The number done may stay the same from one step to the next but must never go down.
    for (size_t index = 1; index < steps.size(); ++index)
        EXPECT_GE(steps[index].first, steps[index - 1].first);
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    EXPECT_TRUE(stage->isFullscreenPlayback());
    EXPECT_TRUE(stage->hasKeyMonitor());
    EXPECT_EQ(stage->startIndex(), 1);
    auto *window = SVFullscreenPlaybackWindow::shared();
    // The window shows the stage's view directly as its content, where a preview places it over
    // the stage pane.
    EXPECT_EQ(window->contentView(), stage->viewIfLoaded());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // The way of hiding the cursor depends on the number of screens. With a single one it stays
    // hidden while the show plays, and with more it comes back when the mouse moves.
    EXPECT_EQ(window->cursorHiding(), QGuiApplication::screens().size() == 1
                                          ? SVFullscreenPlaybackWindow::CursorHiding::whilePlaying
                                          : SVFullscreenPlaybackWindow::CursorHiding::untilMouseMoves);
    EXPECT_EQ(SVRemoteWebServer::shared().currentDocument(), show.document);
    EXPECT_FALSE(show.playback().canStartPlayback()) << "one full-screen playback at a time";

    // Assigns the states directly, so no frame has to run. The stopped state must close the window
    // by itself, without a call of stopPlayback.
    engineOf(*show.document)->assignState(State::playing);
    engineOf(*show.document)->assignState(State::stopped);
    EXPECT_TRUE(testsupport::spinUntil([] { return !SVFullscreenPlaybackWindow::shared(); }));
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(allIn(*show.document, SVControllerMode::authoring));
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
}

// The input textures of the picture of the first layer drawn by an image renderer among `renderers`; empty
// until its tiles have come.
std::vector<platform::gpu::TexturePtr>
pictureTextures(const std::vector<std::shared_ptr<SVLayerRendererProtocol>> &renderers)
{
    for (const auto &renderer : renderers) {
        const auto *picture = dynamic_cast<const SVMetalImageLayerRenderer *>(renderer.get());
        if (!picture || picture->isAwaitingTiles() || picture->showsStandInPicture())
            continue;
        std::vector<platform::gpu::TexturePtr> textures;
        for (const auto &tile : picture->textureTiles())
            textures.push_back(tile->inputTexture());
        return textures;
    }
    return {};
}

// The show goes full screen on the slide the editing stage shows: its engine is made once the stage stands on
// its screen, so that it asks for the slide's picture as the shown stage draws it, and takes the editing
// stage's own textures of it instead of loading it again beside its first frames.
TEST_F(Playback, FullScreenMakesItsEngineOnTheShownStageWhichTakesTheEditingStagesPicture)
{
    // The stage's own renderers, as the program has them.
    const auto installed = SVRendererFactory::installed();
    // Replaces the factory for the whole process. The one found before is kept above and installed
    // again at the end of the test.
    SVMetalRendererFactory::install();
    WindowShow show(2);
    const auto editing =
        show.document->windowController()->authoringStageContainerViewController()->leftStageViewController();
    // Both are needed, since the lambda below goes through the frame renderer without a check.
    ASSERT_TRUE(editing && editing->frameRenderer());
    // Gathers the renderers anew on each call, because the picture's tiles arrive some time after
    // the window has been made.
    const auto editingPicture = [&] {
        std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderers;
        for (const auto &entry : editing->frameRenderer()->layerRendererEntries())
            renderers.push_back(entry.renderer);
        return pictureTextures(renderers);
    };
    ASSERT_TRUE(testsupport::spinUntil([&] { return !editingPicture().empty(); }, std::chrono::seconds(20)))
        << "the editing stage shows the first slide's picture";
    // Taken before the show starts, so that the later comparison is with what the editing stage
    // drew on its own.
    const std::vector<platform::gpu::TexturePtr> shown = editingPicture();

    // Filled in by the factory at the moment the engine is made and checked after the window is
    // up. By then the stage would be visible in any case, so looking later would not show which
    // came first.
    struct AtTheStart {
        bool made = false;
        bool visible = false;
        QSizeF drawable;
    } atTheStart;
    // Unlike the silent factory this one passes the forwarder on, so the show runs as usual. It
    // refers to locals of this test and so must be taken out before the test ends.
    SVMacPlaybackStageViewController::setEngineFactory(
        [&](const auto &document, const auto &view, const auto &forwarder) {
            atTheStart.made = true;
            // A view of another class, or one without a context, leaves the defaults of false and
            // an empty size, and the expectations below then fail.
            if (const auto stage = std::dynamic_pointer_cast<SVMetalStageView>(view)) {
                atTheStart.visible = stage->isVisible();
                atTheStart.drawable = stage->context() ? stage->context()->drawableSize() : QSizeF();
            }
            auto engine = SVEngine::make<SVPlaybackEngine>(document, 1.0, 60.0);
            engine->setUp(view, forwarder, SVMacPlaybackStageViewController::preloadInterval);
            return engine;
        });
    show.playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
    ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                       std::chrono::seconds(20)));
    SVMacPlaybackStageViewController::setEngineFactory(nullptr);
    ASSERT_TRUE(atTheStart.made);
    EXPECT_TRUE(atTheStart.visible) << "the stage is shown before the engine is made";
    EXPECT_FALSE(atTheStart.drawable.isEmpty()) << "the stage has its drawable before the engine is made";

    const auto engine = engineOf(*show.document);
    ASSERT_TRUE(engine);
    // Collects the layer renderers of all visual objects on the engine's first slide. Media
    // objects of other kinds have none to offer and are passed over.
    const auto playing = [&] {
        std::vector<std::shared_ptr<SVLayerRendererProtocol>> renderers;
        for (const auto &object : engine->slideObjects().front()->mediaObjects())
            if (const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object))
                renderers.insert(renderers.end(), visual->layerRenderers().begin(), visual->layerRenderers().end());
        return pictureTextures(renderers);
    };
    ASSERT_TRUE(testsupport::spinUntil([&] { return !playing().empty(); }, std::chrono::seconds(20)));
    // Compares the texture pointers and not the pixels. The same picture loaded a second time
    // would look alike and still fail here.
    EXPECT_EQ(playing(), shown) << "the full-screen stage draws the editing stage's textures of the picture";

    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    show.playback().stopPlayback();
    EXPECT_TRUE(testsupport::spinUntil([] { return !SVFullscreenPlaybackWindow::shared(); }));
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
    SVRendererFactory::install(installed);
}

// Uses three pairs of window and playback screen. A teleprompter is left out only when the show
// would cover the screen of the document window. Without a window, or without a playback screen,
// there is no such clash and the answer is yes.
TEST_F(Playback, ATeleprompterIsMadeOnlyAwayFromTheDocumentWindowsScreen)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    QWidget window;
    struct Case {
        QWidget *window;
        QScreen *playback;
        bool teleprompter;
    };
    for (const Case &c : {Case{nullptr, primary, true}, Case{&window, primary, false}, Case{&window, nullptr, true}})
        EXPECT_EQ(SVDocumentPlayback::needsTeleprompter(c.window, c.playback), c.teleprompter);
}

// Destroys the document while the preflight is still under way. Work already queued for it must
// then do nothing when its turn comes.
TEST_F(Playback, ClosingTheDocumentDuringAStartCallsItOff)
{
    auto show = std::make_unique<WindowShow>(2);
    show->playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
    ASSERT_TRUE(show->playback().isStartingPlayback());
    show.reset();
    // Runs the event loop for 100 ms with nothing to wait for, so that a preflight that was not
    // called off could go on and open its window.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(SVFullscreenPlaybackWindow::shared()) << "the preflight of a closed document does not finish";
}

// The muted kinds are kept as a list of numbers in the order they were muted. Unmuting must take
// out repeats too, or a kind listed twice would stay muted after the toggle.
TEST_F(Playback, MutingAppendsTheKindAndUnmutingRemovesEveryOccurrence)
{
    using Tag = SVMediaObject::MediaValues::Tag;
    WindowShow show(1);
    auto &settings = *show.document->settings();
    // Music stands in the list twice as 10. The first toggle turns {30, 10, 20, 10} into {30, 20},
    // and the toggle for video then appends 25 to make {30, 20, 25}. The other entries keep their
    // order.
    settings.setMutedAudioTracks({30, 10, 20, 10});
    EXPECT_TRUE(show.playback().muteAudioState(Tag::music));
    show.playback().toggleMuteAudio(Tag::music);
    EXPECT_EQ(settings.mutedAudioTracks(), (std::vector<qint64>{30, 20}));
    EXPECT_FALSE(show.playback().muteAudioState(Tag::music));
    show.playback().toggleMuteAudio(Tag::video);
    EXPECT_EQ(settings.mutedAudioTracks(), (std::vector<qint64>{30, 20, 25}));
    EXPECT_TRUE(show.playback().muteAudioState(Tag::video));
}

// Scrubbing uses a stage of its own and leaves the document in authoring mode. The test follows
// that stage from its first preparation until its document is taken away.
TEST_F(Playback, ScrubbingShowsItsStageOverThePaneUntilItsDocumentGoes)
{
    WindowShow show(2);
    show.playback().prepareScrubbingPlayback();
    const auto scrubbing = windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController);
    ASSERT_TRUE(scrubbing);
    EXPECT_TRUE(scrubbing->scrubbingEngine());
    EXPECT_EQ(scrubbing->viewIfLoaded()->parentWidget(), stagePane(*show.document));
    EXPECT_EQ(show.document->mode(), SVControllerMode::authoring) << "scrubbing is no playback mode";
    // Preparing again while the stage is up must give the same controller, not a second one over
    // the first.
    show.playback().prepareScrubbingPlayback();
    EXPECT_EQ(windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController), scrubbing);
    // Taking the document away is what ends scrubbing. The local pointer keeps the controller
    // alive, so it can still be asked for its engine and its view's parent.
    scrubbing->setDocument(nullptr);
    EXPECT_FALSE(windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController));
    EXPECT_FALSE(scrubbing->scrubbingEngine());
    EXPECT_FALSE(scrubbing->viewIfLoaded()->parentWidget());
}

// A scrubbing stage installed over the shown window's stage pane and given the document.
struct ScrubbingStage {
    // Declared first, so the window and its document are there for the whole life of the stage.
    WindowShow show{2};
    std::shared_ptr<SVMacScrubbingStageViewController> scrubbing;

    ScrubbingStage()
    {
        // The window has to be shown before viewSettled() can succeed, because the view is exposed
        // only in a visible window.
        show.document->showWindows();
        show.playback().prepareScrubbingPlayback();
        scrubbing = windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController);
    }
    // Waits for the stage view's own frame after its window was shown: the update requests that follow are
    // the controller's.
    bool viewSettled() const
    {
        // True once the view is exposed and its settling frame is over. A test that counts update
        // requests waits for this first, or that one frame would be counted as a redraw of the
        // controller.
        const auto view = scrubbing->stageView();
        return testsupport::spinUntil([&] { return view->isExposed() && !view->awaitsSettleFrame(); });
    }
};

// Takes the stage view away by deleting the pane it lies in and then hands over a document. The
// controller must neither make an engine nor start its redraws without something to draw on.
TEST_F(Playback, AScrubbingStageWithoutItsStageViewPreparesNothing)
{
    WindowShow show(1);
    const auto scrubbing = std::make_shared<SVMacScrubbingStageViewController>();
    // Allocated on its own so that it can be deleted in the middle of the test, and the stage view
    // with it.
    auto *pane = new QWidget;
    scrubbing->installStageView(pane);
    // The window that held the stage went: the controller has no stage view left to draw on.
    delete pane;
    ASSERT_FALSE(scrubbing->stageView());
    scrubbing->setDocument(show.document);
    EXPECT_FALSE(scrubbing->scrubbingEngine());
    EXPECT_FALSE(scrubbing->isRedrawing());
    scrubbing->setDocument(nullptr);
}

// Hands one stage from document to document and checks each time that the old engine is released,
// the new one is connected and the stage is registered in exactly one document.
TEST_F(Playback, EachDocumentGivenToTheScrubbingStageGetsAFreshEngineAndTheEarlierOneGoes)
{
    ScrubbingStage stage;
    ASSERT_TRUE(stage.scrubbing);
    // A weak pointer, so that the test does not keep the engine alive itself. Once it has expired,
    // the stage has really let go.
    const std::weak_ptr<SVScrubbingEngine> first = stage.scrubbing->scrubbingEngine();
    ASSERT_FALSE(first.expired());
    // Comparing through a cast to the delegate's type matters because the controller has several
    // base classes, and the address of a base can differ from that of the whole object.
    EXPECT_EQ(first.lock()->delegate().get(), static_cast<SVEngineDelegate *>(stage.scrubbing.get()));
    EXPECT_EQ(stage.scrubbing->stageView()->renderDelegate(), first.lock());

    // The stage stands in its document's controllers under its name, and in no other document's.
    const QString name = QStringLiteral("SVMacScrubbingStageViewController");
    EXPECT_EQ(stage.show.document->controllers().value(name).get(),
              static_cast<SVControllerProtocol *>(stage.scrubbing.get()));

    WindowShow other(1);
    // Moves the stage without passing through a null document. The change itself has to take it
    // out of the first document's controllers and put it into the second's.
    stage.scrubbing->setDocument(other.document);
    const std::weak_ptr<SVScrubbingEngine> second = stage.scrubbing->scrubbingEngine();
    EXPECT_TRUE(first.expired()) << "the earlier engine is released";
    EXPECT_FALSE(stage.show.document->controllers().contains(name));
    EXPECT_EQ(other.document->controllers().value(name).get(),
              static_cast<SVControllerProtocol *>(stage.scrubbing.get()));
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(stage.scrubbing->stageView()->renderDelegate(), second.lock());

    // Going back to the first document must make a third engine, since the first one was released
    // and cannot be found again.
    stage.scrubbing->setDocument(stage.show.document);
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(stage.scrubbing->scrubbingEngine());

    // Given no document, the stage leaves the window and its engine goes.
    const std::weak_ptr<SVScrubbingEngine> third = stage.scrubbing->scrubbingEngine();
    stage.scrubbing->setDocument(nullptr);
    EXPECT_TRUE(third.expired());
    EXPECT_FALSE(stage.scrubbing->viewIfLoaded()->parentWidget());
    EXPECT_FALSE(stage.scrubbing->isRedrawing());
    EXPECT_FALSE(stage.show.document->controllers().contains(name)) << "it leaves the document it served";
    EXPECT_FALSE(other.document->controllers().contains(name));
}

// Checks that the redraws keep coming without any change of the playhead, and that they do not
// come faster than the controller's period allows.
TEST_F(Playback, APreparedScrubbingStageIsRedrawnTwentyTimesASecondPausedAndOnTheMainThread)
{
    ScrubbingStage stage;
    ASSERT_TRUE(stage.scrubbing);
    const auto view = stage.scrubbing->stageView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isPaused()) << "no display link: the redraws come from the controller alone";
    EXPECT_TRUE(view->renderOnMainThread());
    // Waits before the counter is attached, so that the view's own settling frame is not among the
    // requests counted.
    ASSERT_TRUE(stage.viewSettled());
    UpdateRequestCounter counter(view.get());
    QElapsedTimer clock;
    clock.start();
    // Nothing moves the playhead: the stage is asked to redraw all the same.
    ASSERT_TRUE(testsupport::spinUntil([&] { return counter.count >= 6; }));
    // Read after the wait, so it covers the whole time of counting. If the period is 50 ms and 300
    // ms have passed, the bound below is 300 / 50 + 2 = 8 redraws.
    const qint64 elapsed = clock.elapsed();
    // One redraw per period begun since the count started, and one more: a redraw due just before
    // it, delivered late on a loaded machine, is followed by the next on time.
    EXPECT_LE(counter.count, elapsed / SVMacScrubbingStageViewController::redrawIntervalMilliseconds + 2)
        << "no more than one redraw per period";
}

// Keeps the controller and its view alive beyond the window, but holds the engine only weakly.
// What still happens after the close is then seen on objects that exist.
TEST_F(Playback, ClosingTheDocumentStopsTheScrubbingRedrawsAndReleasesItsEngine)
{
    std::shared_ptr<SVMacScrubbingStageViewController> scrubbing;
    std::weak_ptr<SVScrubbingEngine> engine;
    std::shared_ptr<SVMetalStageView> view;
    {
        ScrubbingStage stage;
        scrubbing = stage.scrubbing;
        ASSERT_TRUE(scrubbing);
        engine = scrubbing->scrubbingEngine();
        view = scrubbing->stageView();
        ASSERT_TRUE(scrubbing->isRedrawing());
        ASSERT_TRUE(stage.viewSettled());
        ASSERT_FALSE(engine.expired());
        // The scrubbing engine always reads paused; closing lets go of it whatever its state.
        stage.show.document->close();
        // Checked straight after close() with no event loop in between, so the engine must go
        // during the close itself and not at some later turn.
        EXPECT_TRUE(engine.expired());
        EXPECT_FALSE(scrubbing->isRedrawing()) << "a closing document is not redrawn";
    }
    // The window and its document are gone as well by now, and nothing may have made the engine or
    // kept it.
    EXPECT_TRUE(engine.expired());
    if (view) {
        // A redraw the timer asked for just before the close may still be on its way (on a loaded machine it
        // arrives late): what counts is that none is asked for after.
        testsupport::drainMainQueue();
        QCoreApplication::sendPostedEvents();
        UpdateRequestCounter counter(view.get());
        // Nothing can end this wait early. A timer still running with a period of 50 ms would ask
        // for about four redraws in these 200 ms.
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(counter.count, 0);
    }
}

// Puts each key and its modifiers through the questions the stage asks, in full screen and in a
// preview, and under both settings of the space bar.
TEST(PlaybackKeys, EachKeyOfARunningShowHasItsOneMeaning)
{
    using Space = SVPrefs::SpaceKeyBehavior;
    enum Meaning { none, pause, stop, prev, succ, louder, softer };
    // Turns the chain of yes and no answers into one meaning. The order counts when two questions
    // would accept the same key, because the later one is never asked.
    const auto meaning = [](const QEvent &event, bool fullscreen, Space space) {
        using namespace SVPlaybackKeys;
        // Asked in this order, as the playback stage does: the first that answers acts.
        if (isPlaybackPauseKey(event, fullscreen, space))
            return pause;
        if (isPlaybackStopKey(event, fullscreen, space))
            return stop;
        if (isPlaybackPrevKey(event))
            return prev;
        if (isPlaybackSuccKey(event))
            return succ;
        if (isMasterVolumeUpKey(event))
            return louder;
        return isMasterVolumeDownKey(event) ? softer : none;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
                                keypad = Qt::KeypadModifier, meta = Qt::MetaModifier;
    // The three meanings are for full screen, for a preview where Space plays and stops, and for
    // one where it plays and pauses. Space alone is the key that differs between them. Modifiers
    // count key by key: Ctrl turns the period from pause into stop but leaves B a pause key, while
    // Shift leaves B without a meaning and is accepted with Plus.
    const struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Meaning fullscreen, previewPlayStop, previewPlayPause;
    } cases[] = {
        {Qt::Key_Space, {}, pause, stop, pause},
        {Qt::Key_Period, {}, pause, pause, pause},
        {Qt::Key_Period, ctrl, stop, stop, stop},
        {Qt::Key_Period, alt, none, none, none},
        {Qt::Key_B, {}, pause, pause, pause},
        {Qt::Key_B, ctrl, pause, pause, pause},
        {Qt::Key_B, shift, none, none, none},
        {Qt::Key_Space, ctrl, pause, stop, pause},
        {Qt::Key_Escape, shift, stop, stop, stop},
        {Qt::Key_Period, ctrl | shift, stop, stop, stop},
        {Qt::Key_Period, keypad, pause, pause, pause},
        {Qt::Key_Plus, keypad, louder, louder, louder},
        {Qt::Key_Minus, meta, none, none, none},
        {Qt::Key_Escape, {}, stop, stop, stop},
        {Qt::Key_Left, {}, prev, prev, prev},
        {Qt::Key_Up, {}, prev, prev, prev},
        {Qt::Key_PageUp, {}, prev, prev, prev},
        {Qt::Key_Right, {}, succ, succ, succ},
        {Qt::Key_Down, {}, succ, succ, succ},
        {Qt::Key_PageDown, {}, succ, succ, succ},
        {Qt::Key_Plus, shift, louder, louder, louder},
        {Qt::Key_Plus, ctrl, none, none, none},
        {Qt::Key_Minus, {}, softer, softer, softer},
        {Qt::Key_Minus, alt, none, none, none},
        {Qt::Key_P, {}, none, none, none},
        {Qt::Key_Return, {}, none, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString());
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // Full screen has one column for both settings. So Space must give pause there even under
        // playStop, where the same press stops a preview.
        EXPECT_EQ(meaning(press, true, Space::playStop), c.fullscreen);
        EXPECT_EQ(meaning(press, true, Space::playPause), c.fullscreen) << "full screen ignores the setting";
        EXPECT_EQ(meaning(press, false, Space::playStop), c.previewPlayStop);
        EXPECT_EQ(meaning(press, false, Space::playPause), c.previewPlayPause);
        // A release follows each press. If it counted as well, a toggle such as pausing would be
        // undone at once.
        const QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        EXPECT_EQ(meaning(release, true, Space::playStop), none) << "only presses count";
    }
}

TEST(PlaybackRemote, TheMasterVolumeBecomesAWholePercentage)
{
    struct Case {
        double volume;
        std::optional<int> percentage;
    };
    for (const Case &c : {Case{0.0, 0}, Case{0.504, 50}, Case{0.505, 51}, Case{1.0, 100}, Case{-0.2, -19},
                          Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                          Case{std::numeric_limits<double>::infinity(), std::nullopt}})
        EXPECT_EQ(SVRemoteWebServer::masterVolumePercentage(c.volume), c.percentage) << c.volume;
    // Working out a percentage must not start the shared server.
    EXPECT_FALSE(SVRemoteWebServer::shared().isRunning());
}

} // namespace

namespace {

// Gives only the second of three slides a note and then advances to it. This checks which slides
// are listed and that a slide without a note keeps its place in the list.
TEST(PlaybackTeleprompter, ItListsTheSlidesNotesFromTheCurrentOneAndItsProgressStaysWithinZeroAndOne)
{
    WindowShow show(3);
    auto slides = show.controller().slideObjects();
    // The values are a copy, so the changed set has to be handed back to the slide before it
    // counts.
    SVSlideObject::Values values = slides[1]->values();
    values.notes = SVAttributedString(QStringLiteral("Mention the harbour"));
    slides[1]->setValues(values);
    for (const auto &slide : slides)
        slide->setStoredPreviewImage(QImage(64, 36, QImage::Format_RGB32));
    const auto teleprompter = SVMacTeleprompterViewController::make(show.document);
    // Making the controller already puts it into the document's window. Taking its document away
    // at the end of the test removes it again.
    EXPECT_EQ(windowPane(*show.document, &SVMacDocumentWindowController::teleprompterViewController), teleprompter);
    teleprompter->preflight(slides, {});
    EXPECT_TRUE(teleprompter->hasSlideNotes());
    // Progress outside the range is moved to the nearer end, so -1 reads as 0 and 2 as 1. NaN
    // compares false with every number and could slip through a plain comparison, so it has its
    // own row and must read as 0.
    for (const auto &[given, kept] : std::vector<std::pair<double, double>>{
             {0.5, 0.5}, {-1.0, 0.0}, {2.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
        teleprompter->setPreflightProgress(given);
        EXPECT_EQ(teleprompter->preflightProgress(), kept) << given;
    }
    // Index 1 is the second of three slides, so two entries are left. The first has the note and
    // the second an empty string.
    teleprompter->didAdvance(nullptr, 1);
    ASSERT_EQ(teleprompter->slideNotes().size(), 2u);
    EXPECT_EQ(teleprompter->slideNotes()[0].notes.string(), QStringLiteral("Mention the harbour"));
    EXPECT_EQ(teleprompter->slideNotes()[1].notes.string(), QString());
    teleprompter->setDocument(nullptr);
    EXPECT_FALSE(windowPane(*show.document, &SVMacDocumentWindowController::teleprompterViewController));
}

} // namespace

namespace {

// Fractions are cut off and not rounded, so 1919.9 reads 1919. NaN and sizes far outside the range
// of whole numbers read as 0, because converting them directly to an integer is undefined in C++.
TEST(PlaybackAssistant, ScreenTilesShowTheWholePointsOfTheScreensSize)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e300;
    const struct Case {
        QSizeF size;
        const char *text;
    } cases[] = {{{1920, 1080}, "1920 × 1080"},
                 {{2560, 1440}, "2560 × 1440"},
                 {{1919.9, 1080.5}, "1919 × 1080"},
                 {{nan, 1080}, "0 × 1080"},
                 {{huge, -huge}, "0 × 0"}};
    for (const Case &c : cases)
        EXPECT_EQ(SVMacPlaybackAssistantViewController::screenSizeText(c.size), QString::fromUtf8(c.text));
}

// The index stays within 0 and count - 1 and does not wrap. From 2 of 3 a step forward gives 2
// again, and from 0 a step back gives 0. Without any screens there is no valid index, which is
// told by -1.
TEST(PlaybackAssistant, CyclingTheScreensStopsAtTheFirstAndTheLast)
{
    const struct Case {
        int current, direction, count, expected;
    } cases[] = {{0, -1, 3, 0}, {0, 1, 3, 1}, {1, -1, 3, 0}, {2, 1, 3, 2}, {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(SVMacPlaybackAssistantViewController::cycledIndex(c.current, c.direction, c.count), c.expected)
            << c.current << " " << c.direction << " of " << c.count;
}

// Draws the same tile plain and chosen and compares single pixels at half its height. The width of
// the outline is found with one point inside it and one just beyond it.
TEST(PlaybackAssistant, TheChosenTileIsOutlinedInBlueWhenLightAndInTheTextColourWhenDark)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SVPlaybackScreenTile tile(QGuiApplication::primaryScreen());
        QPalette palette = tile.palette();
        // The tile has to tell light from dark by its palette, so the window colour and the text
        // colour are both set and not taken from the system.
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        tile.setPalette(palette);
        tile.resize(180, 110);
        EXPECT_EQ(tile.sizeText(), SVMacPlaybackAssistantViewController::screenSizeText(
                                       QSizeF(QGuiApplication::primaryScreen()->geometry().size())));
        // The unchosen picture is the measure for the points outside the outline. It must be taken
        // before the tile is checked.
        const QImage plain = tile.grab().toImage();
        tile.setChecked(true);
        const QImage chosen = tile.grab().toImage();
        const qreal ratio = chosen.devicePixelRatio();
        // Positions are given in points, while the grabbed image is in device pixels. On a screen
        // with a ratio of 2, the point at 3, 55 is the pixel at 6, 110.
        const auto at = [&](const QImage &image, int x) { return image.pixelColor(int(x * ratio), int(55 * ratio)); };
        // Within the outline's width but past the faint frame around every tile.
        const QColor inside = at(chosen, 3);
        EXPECT_NE(inside, at(plain, 3)) << "only the chosen tile is outlined";
        // When dark the outline is 4 points wide, so x = 3 lies in it and x = 6 no longer does.
        // When light it is 8 points wide, so x = 6 still has the blue and x = 10 is like the plain
        // tile.
        if (dark) {
            EXPECT_EQ(inside, QColor(Qt::white));
            EXPECT_EQ(at(chosen, 6), at(plain, 6)) << "4 points wide";
        } else {
            EXPECT_EQ(at(chosen, 6), Color::svblue()) << "8 points wide";
            EXPECT_EQ(at(chosen, 10), at(plain, 10));
        }
    }
}

// The assistant shown over a show's window.
struct ShownAssistant {
    WindowShow show{2};
    std::shared_ptr<SVMacPlaybackAssistantViewController> assistant;
    // Becomes null by itself if the view is destroyed. It is also null when the assistant's view
    // is of another class, so the tests assert it before use.
    QPointer<SVMacPlaybackAssistantView> view;

    // Shows the document's window before the sheet is presented on it, since the sheet needs a
    // window to lie over.
    ShownAssistant()
    {
        show.document->showWindows();
        assistant = SVMacPlaybackAssistantViewController::make(show.document);
        assistant->presentAsSheet(show.document->windowController()->window());
        view = dynamic_cast<SVMacPlaybackAssistantView *>(assistant->view());
    }
    // A key press at the focused Play button, as the user gives it.
    void press(Qt::Key key) const
    {
        // Sent to the button and not to the view, so the view gets the key only if it takes over
        // the keys of its focused button.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view->playButton(), &event);
    }
};

// Tries the arrow keys, Escape and another key on one sheet, and then both keys that play on a new
// sheet each. Playing closes the sheet, so one sheet cannot serve for both.
TEST(PlaybackAssistant, ItsKeysChooseTheScreenCancelAndPlay)
{
    {
        ShownAssistant shown;
        ASSERT_TRUE(shown.view);
        ASSERT_TRUE(shown.assistant->isPresented());
        QScreen *chosen = shown.assistant->screen();
        ASSERT_TRUE(chosen);
        const auto screens = SVMacPlaybackAssistantViewController::orderedScreens();
        // Starts from a known end of the list. Left then has no screen to go to, and Right moves
        // on only if there is a second one.
        shown.assistant->setScreen(screens.front());
        shown.press(Qt::Key_Left);
        EXPECT_EQ(shown.assistant->screen(), screens.front()) << "the first screen stays chosen";
        shown.press(Qt::Key_Right);
        EXPECT_EQ(shown.assistant->screen(), screens.size() > 1 ? screens[1] : screens.front());
        EXPECT_TRUE(shown.view->playButton()->isDefault());
        // The switch shows the remote as it is: on only while it listens.
        EXPECT_EQ(shown.view->remote()->isChecked(),
                  SVRemoteWebServer::shared().enabled() && SVRemoteWebServer::shared().isRunning());
        EXPECT_FALSE(shown.view->variantPicker()->isVisible()) << "a show of one variant has no variant row";

        shown.press(Qt::Key_Escape);
        // The view remembers the last key it handled. Escape makes Cancel the default button and
        // closes the sheet without a start.
        EXPECT_EQ(shown.view->keyCode(), Qt::Key_Escape);
        EXPECT_TRUE(shown.view->cancelButton()->isDefault());
        EXPECT_FALSE(shown.assistant->isPresented());
        EXPECT_FALSE(shown.show.playback().isStartingPlayback()) << "cancel plays nothing";
        // Handed directly to the view, because the sheet is already closed and Escape has left
        // Cancel as the default.
        shown.view->handleKey(Qt::Key_A);
        EXPECT_TRUE(shown.view->playButton()->isDefault()) << "any other key gives Play back its default";
    }
    // Return is the key of the main block and Enter that of the keypad, and Qt gives them
    // different codes.
    for (const Qt::Key play : {Qt::Key_Return, Qt::Key_Enter}) {
        ShownAssistant shown;
        ASSERT_TRUE(shown.view);
        // This test does not use the fixture, and the preference is shared by the whole process,
        // so its old value is kept here and set again below.
        const bool fromBeginning = SVPrefs::shared().playFromBeginning();
        SVPrefs::shared().setPlayFromBeginning(true);
        // Puts the playhead on the second slide, so that the 0 read after Play shows the start
        // from the beginning and not merely an untouched playhead.
        shown.show.controller().setPlayhead(1, false, false);
        shown.press(play);
        EXPECT_FALSE(shown.assistant->isPresented());
        EXPECT_TRUE(shown.show.playback().isStartingPlayback());
        EXPECT_EQ(shown.show.controller().playhead(), 0) << "from the first slide";
        ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                           std::chrono::seconds(20)));
        EXPECT_EQ(SVFullscreenPlaybackWindow::shared()->playbackScreen(), shown.assistant->screen());
        SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
        shown.show.playback().stopPlayback();
        EXPECT_TRUE(testsupport::spinUntil([] { return !SVFullscreenPlaybackWindow::shared(); }));
        SVPrefs::shared().setPlayFromBeginning(fromBeginning);
        SVRemoteWebServer::shared().setCurrentDocument(nullptr);
    }
}

// After Play the show holds the keyboard over the document window it covers: the window manager gives
// that window the keyboard back as the sheet on it closes, and the keys would then act out of sight. Once
// the show ends the document window keeps the keyboard.
TEST(PlaybackAssistant, AfterPlayTheShowTakesTheKeyboardBackFromTheWindowItCovers)
{
    ShownAssistant shown;
    ASSERT_TRUE(shown.view);
    QWidget *documentWindow = shown.show.document->windowController()->window();
    ASSERT_TRUE(documentWindow && documentWindow->windowHandle());
    // Chooses the document window's own screen, so that the show covers that window. Only then
    // does the show hold the keyboard over it.
    shown.assistant->setScreen(documentWindow->screen());
    // Records each change of the focused window in order. Looking only at the present focus could
    // miss the short moment in which the document window had it.
    std::vector<QWindow *> focused;
    const auto watch = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                                        [&](QWindow *window) { focused.push_back(window); });
    shown.press(Qt::Key_Return);
    EXPECT_FALSE(shown.assistant->isPresented());
    ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                       std::chrono::seconds(20)));
    // Becomes null when the window is destroyed, so the wait after the stop can tell that the
    // window is really gone and not just no longer the shared one.
    const QPointer<SVFullscreenPlaybackWindow> show = SVFullscreenPlaybackWindow::shared();
    EXPECT_EQ(show->keyboardHeldOver(), documentWindow) << "the show lies over the document window";
    ASSERT_TRUE(testsupport::spinUntil([&] { return QGuiApplication::focusWindow() == show->windowHandle(); }));

    // The document window (or its stage inside it) is given the keyboard, as the window manager does.
    for (int round = 0; round < 2; ++round) {
        // Each round starts with an empty list. The first entry must then be the document window
        // receiving the keyboard, and at least one more change must follow as the show takes it
        // back. The second round shows that this works more than once.
        focused.clear();
        documentWindow->activateWindow();
        ASSERT_TRUE(testsupport::spinUntil([&] { return focused.size() >= 2; }));
        EXPECT_EQ(focused.front(), documentWindow->windowHandle());
        EXPECT_TRUE(testsupport::spinUntil([&] { return QGuiApplication::focusWindow() == show->windowHandle(); }))
            << "round " << round << ": the show does not take the keyboard back";
    }

    // Kept and set again by hand, since this test has no fixture that does it.
    const auto startTimeout = SVDocumentPlayback::playbackStartTimeout();
    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    shown.show.playback().stopPlayback();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !SVFullscreenPlaybackWindow::shared() && !show; }));
    SVDocumentPlayback::setPlaybackStartTimeout(startTimeout);
    EXPECT_TRUE(testsupport::spinUntil([&] {
        return QGuiApplication::focusWindow() == documentWindow->windowHandle();
    })) << "the document window has the keyboard after the show";
    // With the show gone, activating the document window must leave the keyboard there. The queue
    // is drained first, so that a late attempt to take it back would be seen.
    documentWindow->activateWindow();
    testsupport::drainMainQueue();
    EXPECT_EQ(QGuiApplication::focusWindow(), documentWindow->windowHandle());
    // The connected function writes to a local list, so it has to be disconnected before that list
    // goes.
    QObject::disconnect(watch);
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
}

// Gives the show variants by changing one chapter, then checks both ways between the row's index
// and the name kept in the settings, including a name and an index that do not exist.
TEST(PlaybackAssistant, TheVariantRowShowsWithSeveralVariantsAndChoosesTheSettingsVariant)
{
    ShownAssistant shown;
    ASSERT_TRUE(shown.view);
    auto &controller = shown.show.controller();
    controller.addChapterObject(controller.objectInSlideObjectsAtIndex(0));
    auto chapter = controller.slideObjects()[0]->currentChapter();
    auto values = chapter->values();
    // Leaving the chapter out of one variant is enough to make the variants differ, and the row
    // then has something to choose.
    values.included = QMap<QString, bool>{{QStringLiteral("B"), false}};
    chapter->setValues(values);
    ASSERT_TRUE(shown.assistant->hasMultiplePlaybackVariants());
    const QStringList items = shown.assistant->playbackVariantMenuItems();
    // The first item stands for all slides, and A, B and C follow it. Index 2 is therefore B.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.mid(1), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    shown.assistant->setPlaybackVariant(2);
    EXPECT_EQ(shown.show.document->settings()->playbackVariant(), QStringLiteral("B"));
    EXPECT_EQ(shown.view->variantPicker()->currentIndex(), 2);
    EXPECT_TRUE(shown.view->variantPicker()->isVisibleTo(shown.view));
    // Index 0 is kept as no name at all, and not as the title of the first item.
    shown.assistant->setPlaybackVariant(0);
    EXPECT_FALSE(shown.show.document->settings()->playbackVariant()) << "all slides";
    // Reading an unknown name as index 0 must not change the setting. The check after the next
    // call finds the name still there.
    shown.show.document->settings()->setPlaybackVariant(QStringLiteral("gone"));
    EXPECT_EQ(shown.assistant->playbackVariant(), 0) << "a name that is no variant reads as all";
    // Only the indexes 0 to 3 exist, so 9 is ignored and does not fall back to all slides.
    shown.assistant->setPlaybackVariant(9);
    EXPECT_EQ(shown.show.document->settings()->playbackVariant(), QStringLiteral("gone")) << "no such item";
    shown.assistant->cancel();
}

} // namespace

// Posts the notification that asks for a jump and follows the running engine. The request carries
// its index as a variant, so values of the wrong kind or size can come in and must leave the show
// where it is.
TEST_F(Playback, AStoryboardItemsAskToJumpMovesTheRunningShowToThatSlide)
{
    WindowShow show(3);
    show.playback().preparePreviewPlayback();
    const auto engine = engineOf(*show.document);
    ASSERT_TRUE(engine);
    FrameStepper frames{engine};
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().state == State::playing; }));
    const auto ask = [](const QVariant &index) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("jumpToSlide"), nullptr,
                                                           {{QStringLiteral("index"), index}});
    };
    // Indexes that no slide has, or that are no numbers, move nothing.
    for (const QVariant &bad : {QVariant(-1), QVariant(QStringLiteral("one")), QVariant(qint64(1) << 40), QVariant()})
        ask(bad);
    // Lets a few frames pass, so that a jump wrongly begun by one of the bad indexes would have
    // time to show.
    int steps = 0;
    frames.until([&] { return ++steps >= 10; });
    EXPECT_EQ(engine->currentValues().currentSlideIndex, 0);
    // A good index after the bad ones. It shows that the show was listening all the time and that
    // the earlier requests were turned down.
    ask(2);
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().currentSlideIndex == 2; }));
    show.playback().stopPlayback();
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return !show.document->windowController()->playbackStageViewController(); }));
    // With the show stopped nobody listens any more.
    ask(0);
}

} // namespace playback_tests
