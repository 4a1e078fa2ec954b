#include "EngineFixtures.h"
#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "audio/SVEngineError.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineLogs.h"
#include "engine/SVEngineVisualObject.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVRecordingEngine.h"
#include "slideshow/SVChapterObject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace engine_playback_tests {

using namespace enginefixtures;

namespace {

using S = SVEngineState;
using Tag = SVMediaObject::MediaValues::Tag;
using Engine = FixtureEngine<SVPlaybackEngine>;
using Recorder = FixtureEngine<SVRecordingEngine>;

// Playback engines here start on the first frame at system time 10 s: slideshow time is system time minus
// 10 until a jump re-anchors the clock.
template <class E> class EngineRunTest : public ::testing::Test {
protected:
    template <class... Args> void make(const std::shared_ptr<SVDocument> &document, Args &&...args)
    {
        engine = SVEngine::make<E>(document, false, std::forward<Args>(args)...);
        driver = std::make_unique<Driver>(engine);
        engine->setUp(driver->view(), delegate, 6.0);
    }
    template <class... Args> void start(const std::shared_ptr<SVDocument> &document, Args &&...args)
    {
        make(document, std::forward<Args>(args)...);
        engine->preload(0);
        driver->frame(10.0);
    }
    void show(double seconds) { driver->frame(10.0 + seconds); }
    double slideshowSeconds() const { return engine->currentSlideshowTime().seconds(); }
    // Lines the frames logged about failed jobs since the capture began.
    int failedJobs() const { return int(stateLog.linesContaining(" - SVEngineError.invalidState").size()); }

    std::shared_ptr<E> engine;
    std::unique_ptr<Driver> driver;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    LogCapture stateLog{SVEngineLogs::logState()};
};

using EnginePlaybackTest = EngineRunTest<Engine>;
using EngineRecordingTest = EngineRunTest<Recorder>;

// ---- Commands in every state ----

enum class Command { play, pause, stop, jumpTo, networkEvent };

struct Outcome {
    bool throwsAtCall = false;
    bool jobFails = false;
    S state;       // after the next frame
    int slide = 0; // current slide after the next frame
};

class EngineCommandTableTest : public EnginePlaybackTest {
protected:
    // An engine in the state, on slide 0 of a show of 2 s slides (the first one waits for the user when
    // the state is waiting).
    void bringTo(S state)
    {
        const ContinueType first = state == S::waiting ? ContinueType::userEvent : ContinueType::slideDuration;
        make(makeDocument({{2.0, first}, {2.0}, {2.0}}));
        engine->preload(0);
        if (state == S::initializing) {
            engine->setRequestedJumpType(std::nullopt);
            driver->frame(0.0);
            return;
        }
        driver->frame(10.0);
        if (state == S::waiting)
            show(2.0);
        if (state == S::paused) {
            engine->pause();
            show(0.5);
        }
        if (state == S::stopping || state == S::stopped) {
            engine->stop();
            show(0.5);
        }
        if (state == S::stopped) {
            driver->frames(10.8, 11.0);
            // A driver that keeps sending frames although the clean-up paused the view.
            driver->view()->setPaused(false);
        }
        ASSERT_EQ(engine->state(), state);
    }
};

TEST_F(EngineCommandTableTest, whatEachCommandDoesInEachState)
{
    const auto runs = [](S state) { return Outcome{false, false, state, 0}; };
    const auto fails = [](S state) { return Outcome{false, true, state, 0}; };
    const auto refused = [](S state) { return Outcome{true, false, state, 0}; };
    struct Row {
        S state;
        std::vector<std::pair<Command, Outcome>> outcomes;
    };
    const std::vector<Row> table = {
        {S::initializing,
         {{Command::play, runs(S::playing)},
          {Command::pause, fails(S::initializing)},
          {Command::stop, runs(S::stopping)},
          {Command::jumpTo, refused(S::initializing)},
          {Command::networkEvent, fails(S::initializing)}}},
        {S::playing,
         {{Command::play, fails(S::playing)},
          {Command::pause, runs(S::paused)},
          {Command::stop, runs(S::stopping)},
          {Command::jumpTo, Outcome{false, false, S::playing, 2}},
          {Command::networkEvent, Outcome{false, false, S::playing, 1}}}},
        {S::waiting,
         {{Command::play, fails(S::waiting)},
          {Command::pause, runs(S::paused)},
          {Command::stop, runs(S::stopping)},
          {Command::jumpTo, Outcome{false, false, S::playing, 2}},
          {Command::networkEvent, fails(S::waiting)}}},
        {S::paused,
         {{Command::play, runs(S::playing)},
          {Command::pause, runs(S::playing)},
          {Command::stop, runs(S::stopping)},
          {Command::jumpTo, refused(S::paused)},
          {Command::networkEvent, fails(S::paused)}}},
        {S::stopping,
         {{Command::play, fails(S::stopping)},
          {Command::pause, fails(S::stopping)},
          {Command::stop, refused(S::stopping)},
          {Command::jumpTo, refused(S::stopping)},
          {Command::networkEvent, fails(S::stopping)}}},
        {S::stopped,
         {{Command::play, fails(S::stopped)},
          {Command::pause, fails(S::stopped)},
          {Command::stop, refused(S::stopped)},
          {Command::jumpTo, refused(S::stopped)},
          {Command::networkEvent, fails(S::stopped)}}},
    };
    for (const Row &row : table) {
        for (const auto &[command, expected] : row.outcomes) {
            SCOPED_TRACE(toString(row.state).toStdString() + " / command " + std::to_string(int(command)));
            bringTo(row.state);
            const double now = engine->currentSystemTime().seconds();
            stateLog.clear();
            bool threw = false;
            try {
                switch (command) {
                case Command::play:
                    engine->play();
                    break;
                case Command::pause:
                    engine->pause();
                    break;
                case Command::stop:
                    engine->stop();
                    break;
                case Command::jumpTo:
                    engine->jumpTo(2);
                    break;
                case Command::networkEvent:
                    engine->jumpWithNetworkEvent();
                    break;
                }
            } catch (const SVEngineError &error) {
                threw = true;
                EXPECT_EQ(error.code(), command == Command::stop ? SVEngineError::Code::invalidState
                                                                 : SVEngineError::Code::invalidIndex);
            }
            EXPECT_EQ(threw, expected.throwsAtCall);
            driver->frame(now + 0.1);
            EXPECT_EQ(failedJobs() > 0, expected.jobFails);
            EXPECT_EQ(engine->state(), expected.state);
            EXPECT_EQ(engine->currentSlideIndex(), expected.slide);
        }
    }
}

TEST_F(EngineCommandTableTest, theQueriesReadTheSnapshot)
{
    struct Case {
        S state;
        bool canPlay, canPause, canStop, canJump;
    };
    for (const Case &c : {Case{S::initializing, false, false, true, false}, Case{S::playing, false, true, true, true},
                          Case{S::waiting, false, true, true, true}, Case{S::paused, true, true, true, false},
                          Case{S::stopping, false, false, false, false}, Case{S::stopped, true, false, false, false}}) {
        SCOPED_TRACE(toString(c.state).toStdString());
        bringTo(c.state);
        EXPECT_EQ(engine->canPlay(), c.canPlay);
        EXPECT_EQ(engine->canPause(), c.canPause);
        EXPECT_EQ(engine->canStop(), c.canStop);
        EXPECT_EQ(engine->canJumpTo(1), c.canJump);
        EXPECT_EQ(engine->canJumpBy(1), c.canJump);
    }
    // An engine set to take jumps while paused (the snippet preview's) may jump there, and only there.
    for (const S state : {S::initializing, S::paused, S::stopping}) {
        SCOPED_TRACE(toString(state).toStdString());
        bringTo(state);
        engine->setJumpsWhilePaused(true);
        EXPECT_EQ(engine->canJumpTo(1), state == S::paused);
        EXPECT_EQ(engine->canJumpBy(1), state == S::paused);
    }
}

// ---- Play and pause ----

TEST_F(EnginePlaybackTest, playStartsAFreshEngine)
{
    make(makeDocument({{2.0}, {2.0}}));
    engine->preload(0);
    engine->setRequestedJumpType(std::nullopt);
    driver->frame(0.0);
    EXPECT_EQ(engine->state(), S::initializing);
    EXPECT_FALSE(engine->canPlay()) << "the query says no";
    engine->play();
    driver->frame(10.0);
    EXPECT_EQ(engine->state(), S::playing) << "yet the job starts the show";
    EXPECT_EQ(slideshowSeconds(), 0.0);
}

TEST_F(EnginePlaybackTest, pausingTwiceResumesWithoutAJump)
{
    start(makeDocument({{5.0}, {5.0}}));
    show(1.0);
    engine->pause();
    show(1.5);
    EXPECT_EQ(engine->state(), S::paused);
    driver->frames(12.0, 14.0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 1.5);
    engine->pause();
    show(4.5);
    EXPECT_EQ(engine->state(), S::playing);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 1.5) << "time goes on from where the pause began";
    show(5.0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 2.0);
}

// ---- Jumps ----

TEST_F(EnginePlaybackTest, jumpToChecksItsIndexAtTheCall)
{
    start(makeDocument(4));
    for (const int index : {0, -1, 4})
        EXPECT_THROW(engine->jumpTo(index), SVEngineError) << index;
    EXPECT_NO_THROW(engine->jumpTo(3));
    show(0.1);
    EXPECT_EQ(engine->currentSlideIndex(), 3);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 15.0) << "the clock continues from the target's checkpoint";
    EXPECT_EQ(engine->lastJumpType(), ContinueType::userEvent);
}

TEST_F(EnginePlaybackTest, relativeJumpsGoRoundALoopingShow)
{
    struct Case {
        int from;
        int delta;
        bool queued;
        int lands;
    };
    // One slide on from the last of a looping show is slide 0, at once as from the queue; taken at once it
    // would otherwise land on the closing copy of slide 0.
    for (const Case &c : {Case{0, -1, false, 3}, Case{0, -1, true, 3}, Case{3, 1, false, 0}, Case{3, 1, true, 0},
                          Case{1, 6, false, 3}, Case{2, -7, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta) + (c.queued ? " queued" : ""));
        SlideSetup setup{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0};
        start(makeDocument(std::vector<SlideSetup>(4, setup), true));
        if (c.from > 0)
            engine->jumpTo(c.from);
        driver->frames(10.0 + 1.0 / 60.0, 13.0);
        ASSERT_EQ(engine->currentSlideIndex(), c.from);
        ASSERT_EQ(engine->phase(), SVEnginePhase::slide);
        const double now = engine->currentSystemTime().seconds();
        if (c.queued) {
            // Issued during a transition, the jump waits for the slide phase.
            engine->setPhase(SVEnginePhase::transition);
            engine->jumpBy(c.delta);
            driver->frame(now + 0.1);
            EXPECT_EQ(engine->queuedJumpByDelta(), c.delta);
        } else {
            engine->jumpBy(c.delta);
        }
        driver->frame(now + 0.2);
        EXPECT_EQ(engine->currentSlideIndex(), c.lands);
        EXPECT_EQ(engine->queuedJumpByDelta(), 0);
    }
}

TEST_F(EnginePlaybackTest, jumpsDuringATransitionWaitForTheSlidePhase)
{
    SlideSetup setup{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0};
    start(makeDocument(std::vector<SlideSetup>(5, setup)));
    show(0.1);
    ASSERT_EQ(engine->phase(), SVEnginePhase::transition);
    for (int i = 0; i < 3; ++i)
        engine->jumpBy(1);
    engine->jumpBy(3);
    show(0.2);
    EXPECT_EQ(engine->queuedJumpByDelta(), 6);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    show(1.0);
    EXPECT_EQ(engine->phase(), SVEnginePhase::slide);
    show(1.1);
    EXPECT_EQ(engine->currentSlideIndex(), 4) << "a sum past the last slide stops there";

    // Two jumps to an index during a transition: only the later one takes place.
    show(1.2);
    ASSERT_EQ(engine->phase(), SVEnginePhase::transition);
    engine->jumpTo(1);
    engine->jumpTo(2);
    show(1.3);
    EXPECT_EQ(engine->queuedJumpToIndex(), 2);
    driver->frames(11.4, 12.5);
    EXPECT_EQ(engine->currentSlideIndex(), 2);
    EXPECT_FALSE(engine->queuedJumpToIndex());

    // Allowed to jump at once, a jump during a transition is not queued.
    show(2.6);
    ASSERT_EQ(engine->phase(), SVEnginePhase::transition);
    engine->setAllowJumpImmediately([] { return true; });
    engine->jumpTo(0);
    show(2.7);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
}

// A jump back to the slide being left, taken at once during the transition out of it (Go To with Ctrl held):
// its layer, still on its way out, comes in again instead of going on out and unloading, which left the
// slide with nothing but the background until the layer had loaded once more.
TEST_F(EnginePlaybackTest, aJumpBackDuringTheTransitionBringsTheLeavingLayerBackIn)
{
    using Phase = SVEngineMediaObjectPhase;
    SlideSetup setup{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0};
    const auto document = makeDocument(std::vector<SlideSetup>(3, setup));
    for (int slide = 0; slide < 3; ++slide)
        addImage(document, slide, 1, QStringLiteral("layer:0"));
    start(document);
    const auto first = engine->slideObjects()[0]->mediaObjects().front();
    engine->setAllowJumpImmediately([] { return true; });
    driver->frames(10.0 + 1.0 / 60.0, 15.5);
    ASSERT_EQ(engine->currentSlideIndex(), 1);
    ASSERT_EQ(first->phase(), Phase::outgoing);
    engine->jumpBy(-1);
    show(5.5 + 1.0 / 60.0);
    ASSERT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 0.0) << "the time goes back to the slide's start";
    QStringList phases;
    for (int frame = 2; frame <= 150; ++frame) {
        show(5.5 + frame / 60.0);
        const Phase phase = first->phase();
        if (phase != Phase::incoming && phase != Phase::active)
            phases << QStringLiteral("%1 at frame %2").arg(toString(phase)).arg(frame);
    }
    EXPECT_TRUE(phases.isEmpty()) << phases.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(first->phase(), Phase::active);
    EXPECT_TRUE(engine->currentMediaObjects().contains(first));
}

// Set to take them, a paused engine jumps at once and the show stays paused on the slide it jumped to, standing as it
// does once its transition is over: the slide's layer in, the one left gone, the time at the end of the transition and
// reported once. Resumed, the show goes on from there.
TEST_F(EnginePlaybackTest, aJumpWhilePausedStandsOnItsSlideWithItsTransitionOver)
{
    using Phase = SVEngineMediaObjectPhase;
    SlideSetup setup{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0};
    const auto document = makeDocument(std::vector<SlideSetup>(3, setup), true);
    for (int slide = 0; slide < 3; ++slide)
        addImage(document, slide, 1, QStringLiteral("layer:0"));
    start(document);
    engine->setJumpsWhilePaused(true);
    driver->frames(10.0 + 1.0 / 60.0, 12.0);
    engine->pause();
    show(2.1);
    ASSERT_EQ(engine->state(), S::paused);
    const auto layerOf = [&](int slide) { return engine->slideObjects()[size_t(slide)]->mediaObjects().front(); };

    struct Step {
        const char *name;
        std::function<void()> jump;
        int lands;
    };
    const Step steps[] = {
        {"to the last slide", [&] { engine->jumpTo(2); }, 2},
        {"back by one", [&] { engine->jumpBy(-1); }, 1},
        {"on by two, round the loop", [&] { engine->jumpBy(2); }, 0},
    };
    double at = 2.1;
    int left = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        delegate->clear();
        step.jump();
        // A frame to load the slide's layer, one to take it in.
        show(at += 0.1);
        show(at += 0.1);
        ASSERT_EQ(engine->currentSlideIndex(), step.lands);
        EXPECT_EQ(engine->state(), S::paused);
        const double settled = engine->slideObjects()[size_t(step.lands)]->checkpointTime().seconds() + 1.0;
        EXPECT_DOUBLE_EQ(slideshowSeconds(), settled);
        EXPECT_EQ(engine->phase(), SVEnginePhase::slide);
        EXPECT_EQ(layerOf(step.lands)->phase(), Phase::active) << toString(layerOf(step.lands)->phase()).toStdString();
        EXPECT_TRUE(engine->currentMediaObjects().contains(layerOf(step.lands)));
        // It stands still over the frames that follow; the layer it left is gone with the next one.
        for (int frame = 1; frame <= 60; ++frame)
            show(at + frame / 60.0);
        at += 1.0;
        EXPECT_EQ(engine->currentSlideIndex(), step.lands);
        EXPECT_DOUBLE_EQ(slideshowSeconds(), settled);
        EXPECT_FALSE(engine->currentMediaObjects().contains(layerOf(left)));
        EXPECT_EQ(delegate->callsStartingWith(QStringLiteral("progress")),
                  QStringList{QStringLiteral("progress %1").arg(settled)});
        EXPECT_EQ(delegate->callsStartingWith(QStringLiteral("didAdvance")),
                  QStringList{QStringLiteral("didAdvance %1").arg(step.lands)});
        EXPECT_TRUE(delegate->callsStartingWith(QStringLiteral("state")).isEmpty());
        left = step.lands;
    }

    engine->pause();
    show(at + 0.1);
    ASSERT_EQ(engine->state(), S::playing);
    show(at + 0.6);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 1.5) << "the show goes on from where the jump stood";
}

// The preload loads the slides that come within the preload interval of the start slide (6 s here) before
// the show's first frame, rather than leaving them to the first frames that show the start slide; slides
// before the start and past the interval wait.
TEST_F(EnginePlaybackTest, thePreloadLoadsTheSlidesWithinItsIntervalBeforeTheFirstFrame)
{
    const auto document = makeDocument(6, 2.0);
    for (int slide = 0; slide < 6; ++slide)
        addImage(document, slide);
    make(document);
    engine->preload(1);
    std::vector<int> loads;
    for (const auto &fixture : engine->fixtures())
        loads.push_back(fixture->loads);
    // Checkpoints 0, 2, …, 10 s: from slide 1's at 2 s, those up to 8 s.
    EXPECT_EQ(loads, (std::vector<int>{0, 1, 1, 1, 1, 0}));
}

// Set to take them, a paused engine's jump to a slide whose media are still loading takes place once they
// are loaded.
TEST_F(EnginePlaybackTest, aJumpWhilePausedWaitsForTheSlidesMedia)
{
    const auto document = makeDocument({{5.0}, {5.0}, {5.0}});
    addImage(document, 2, 1, "manual");
    start(document);
    engine->setJumpsWhilePaused(true);
    show(1.0);
    engine->pause();
    show(1.1);
    engine->jumpTo(2);
    for (int frame = 1; frame <= 30; ++frame)
        show(1.1 + frame / 60.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0) << "its media are still loading";
    engine->fixtures()[0]->finishLoading();
    show(1.8);
    show(1.9);
    EXPECT_EQ(engine->currentSlideIndex(), 2);
    EXPECT_EQ(engine->state(), S::paused);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 10.0) << "a cut has no transition to wait for";
}

// A fresh engine started paused stands on its first slide as it is once the slide's transition is over, with
// its layer in, and reports its state and time; play() sets it off from there. Asked to play before that first
// frame, it plays.
TEST_F(EnginePlaybackTest, aShowStartedPausedStandsOnItsFirstSlide)
{
    using Phase = SVEngineMediaObjectPhase;
    SlideSetup setup{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 0.5};
    const auto document = makeDocument(std::vector<SlideSetup>(2, setup));
    addImage(document, 0, 1, QStringLiteral("layer:0"));
    make(document);
    engine->preload(0);
    engine->setRequestedJumpType(std::nullopt);
    engine->startPaused();
    driver->frame(10.0);
    ASSERT_EQ(engine->state(), S::paused);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 0.5);
    const auto layer = engine->slideObjects()[0]->mediaObjects().front();
    EXPECT_EQ(layer->phase(), Phase::active);
    EXPECT_EQ(delegate->callsStartingWith(QStringLiteral("state")).last(), QStringLiteral("state paused"));
    EXPECT_EQ(delegate->callsStartingWith(QStringLiteral("progress")), QStringList{QStringLiteral("progress 0.5")});
    driver->frames(10.0 + 1.0 / 60.0, 20.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 0.5);
    engine->play();
    show(10.1);
    EXPECT_EQ(engine->state(), S::playing);
    show(11.0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 1.4);
    EXPECT_THROW(engine->jumpTo(5), SVEngineError);
    stateLog.clear();
    engine->startPaused();
    show(11.1);
    EXPECT_EQ(failedJobs(), 1) << "only a fresh engine starts paused";

    make(document);
    engine->preload(0);
    engine->startPaused();
    engine->play();
    driver->frame(10.0);
    EXPECT_EQ(engine->state(), S::playing);
}

TEST_F(EnginePlaybackTest, jumpsSkipChaptersTheVariantLeavesOut)
{
    const auto document = makeDocument(8);
    const auto chapterAt = [&](int index) {
        auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        document->slideObjects()[size_t(index)]->setChapterObject(chapter);
        return chapter;
    };
    chapterAt(0);
    chapterAt(2)->setIncluded(false, "B");
    chapterAt(4);
    chapterAt(6)->setIncluded(false, "B");
    document->settings()->setPlaybackVariant(QStringLiteral("B"));
    start(document);
    EXPECT_EQ(engine->adjustJumpIndex(2, QStringLiteral("B"), 1), 4);
    EXPECT_EQ(engine->adjustJumpIndex(6, QStringLiteral("B"), 1), 8) << "on to the closing slide";
    EXPECT_EQ(engine->adjustJumpIndex(3, QStringLiteral("B"), -2), 1) << "in steps of the delta";
    EXPECT_EQ(engine->adjustJumpIndex(3, std::nullopt, 1), 3);
    EXPECT_EQ(engine->adjustJumpIndex(2, QStringLiteral("B"), -3), 0) << "back past slide 0 goes on forward";
    engine->jumpTo(3);
    show(0.1);
    EXPECT_EQ(engine->currentSlideIndex(), 4);
}

// ---- Events ----

TEST_F(EnginePlaybackTest, audioMarkersHaveAGraceTimeAfterAJump)
{
    const auto document = makeDocument(
        {{2.0}, {5.0, ContinueType::audioMarker}, {5.0, ContinueType::audioMarker}, {5.0, ContinueType::audioMarker}});
    start(document);
    show(2.0);
    ASSERT_EQ(engine->currentSlideIndex(), 1);
    ASSERT_EQ(engine->lastJumpType(), ContinueType::slideDuration);
    engine->jumpWithAudioMarker();
    show(2.1);
    EXPECT_EQ(engine->currentSlideIndex(), 2) << "0.1 s after an advance by duration the marker counts";

    engine->jumpTo(3);
    show(2.2);
    ASSERT_EQ(engine->lastJumpType(), ContinueType::userEvent);
    engine->jumpWithAudioMarker();
    show(2.3);
    EXPECT_EQ(engine->currentSlideIndex(), 3) << "0.1 s after the user's jump the marker is ignored";
    engine->jumpWithAudioMarker();
    show(2.5);
    EXPECT_EQ(engine->currentSlideIndex(), 4);
}

TEST_F(EnginePlaybackTest, markersUserAndNetworkEvents)
{
    start(makeDocument({{5.0}, {5.0, ContinueType::userEvent}, {5.0}}));
    engine->jumpWithUserEvent();
    show(0.5);
    EXPECT_EQ(engine->currentSlideIndex(), 0) << "the slide continues by its duration";
    EXPECT_EQ(failedJobs(), 0);
    engine->jumpWithAudioMarker();
    show(0.6);
    EXPECT_EQ(engine->currentSlideIndex(), 0) << "not a marker slide: nothing happens";
    EXPECT_EQ(failedJobs(), 0);

    engine->pause();
    show(0.7);
    engine->jumpWithNetworkEvent();
    show(0.8);
    EXPECT_EQ(failedJobs(), 1) << "a network event while paused fails in its job";
    EXPECT_EQ(engine->state(), S::paused);

    // The audio player's marker reaches the delegate at once, before the job has run.
    delegate->clear();
    SVAudioPlayer player(std::make_shared<SVAudioMixer>(8000, 1));
    engine->didFireAudioMarker(player);
    EXPECT_EQ(delegate->calls(), QStringList({"marker"}));
}

// ---- Stopping ----

// The pictures of the slide a played show starts on may show the thumbnails their layers hold while they
// load; a layer without one, and the slides after, wait for their pictures as before.
TEST(EnginePlaybackStandIns, theThumbnailsOfTheStartingSlidesPicturesStandInForThemWhileTheyLoad)
{
    auto document = makeDocument(2);
    const auto picture = [&](int slide, const QString &name, bool withThumbnail) {
        auto image = addImage(document, slide, 1, name);
        SVMediaObject::MediaValues values = image->mediaValues();
        const QString path = QDir(testsupport::temporaryFolder()).filePath(name);
        QImage file(32, 18, QImage::Format_RGB32);
        file.fill(Qt::red);
        ASSERT_TRUE(file.save(path));
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
        image->setMediaValues(values);
        if (withThumbnail) {
            QImage thumbnail(16, 9, QImage::Format_RGB32);
            thumbnail.fill(Qt::green);
            image->setThumbnailImage(thumbnail);
        }
    };
    picture(0, QStringLiteral("first.jpg"), true);
    picture(0, QStringLiteral("bare.jpg"), false);
    picture(1, QStringLiteral("later.jpg"), true);
    const auto engine = SVEngine::make<SVPlaybackEngine>(document, 1.0, 60.0);
    const auto view = makeSteppedView();
    engine->setStageView(view);
    engine->preload(0);
    std::map<QString, std::optional<QImage>> standIns;
    for (const auto &slide : engine->slideObjects()) {
        for (const auto &object : slide->mediaObjects()) {
            const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object);
            ASSERT_TRUE(visual);
            ASSERT_FALSE(visual->layerRenderers().empty()) << visual->debugName().toStdString();
            const SVLayerRendererSetup &setup = visual->layerRenderers().front()->setup();
            standIns[setup.url.value_or(QUrl()).fileName()] = setup.standInPicture;
        }
    }
    ASSERT_EQ(standIns.size(), 3u);
    ASSERT_TRUE(standIns["first.jpg"]);
    EXPECT_EQ(standIns["first.jpg"]->pixelColor(8, 4), QColor(Qt::green));
    EXPECT_FALSE(standIns["bare.jpg"]);
    EXPECT_FALSE(standIns["later.jpg"]);
}

TEST_F(EnginePlaybackTest, stopImmediatelyActsOnTheCallersThread)
{
    start(makeDocument(3));
    show(1.0);
    engine->stopImmediately();
    EXPECT_EQ(engine->state(), S::stopping);
    EXPECT_EQ(engine->systemTimeAtFadeoutBegin(), SVTime::fromSeconds(11.0));
    driver->frames(11.1, 11.5);
    EXPECT_EQ(engine->state(), S::stopped);
    EXPECT_TRUE(driver->view()->isPaused()) << "the cleanup pauses the stage view";
    engine->stopImmediately();
    EXPECT_EQ(engine->state(), S::stopped) << "a stopped engine stays stopped";
}

// Commands and an immediate stop from one thread while another drives the frames: every command reaches
// the engine through its job queue or under its frame lock.
TEST_F(EnginePlaybackTest, commandsFromAnotherThreadWhileFramesRun)
{
    const auto document = makeDocument(6, 0.5);
    addAudio(document, 0, Tag::narration, 6);
    make(document);
    engine->preload(0);
    std::atomic<bool> done{false};
    std::thread frames([&] {
        for (int64_t frame = 600; frame < 1200 && !done; ++frame)
            driver->view()->step(SVTime(frame, 60));
    });
    for (int i = 0; i < 50; ++i) {
        engine->setMuted(i % 2 == 0, Tag::narration);
        try {
            engine->jumpBy(1);
        } catch (const SVEngineError &) {
        }
        testsupport::drainMainQueue();
    }
    engine->stopImmediately();
    done = true;
    frames.join();
    testsupport::drainMainQueue();
    EXPECT_GE(engine->state(), S::stopping);
}

// ---- Recording ----

TEST_F(EngineRecordingTest, withTimingOverriddenSlidesWaitForAJump)
{
    const auto document = makeDocument({{2.0}, {2.0}, {2.0}});
    addImage(document, 1, 1, "manual");
    start(document, true, true);
    EXPECT_TRUE(engine->overrideTiming());
    driver->frames(10.0, 70.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0) << "a minute on a two-second slide";
    EXPECT_EQ(engine->state(), S::playing);
    engine->jumpBy(1);
    show(60.1);
    EXPECT_EQ(engine->currentSlideIndex(), 0) << "the next slide's media are still loading";
    engine->fixtures()[0]->finishLoading();
    show(60.2);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(engine->lastJumpTime(), SVTime::fromSeconds(70.2));

    engine->pause();
    show(60.3);
    engine->setRequestedJumpType(ContinueType::userEvent);
    show(60.4);
    EXPECT_EQ(engine->currentSlideIndex(), 1) << "no advance while paused";

    delegate->clear();
    stateLog.clear();
    LogCapture audio(SVEngineLogs::logAudio());
    SVAudioPlayer player(std::make_shared<SVAudioMixer>(8000, 1));
    engine->didFireAudioMarker(player);
    EXPECT_TRUE(delegate->calls().isEmpty());
    EXPECT_TRUE(audio.lines().isEmpty());
    EXPECT_EQ(engine->displayLinkQueue().pendingJobCount(), 0u);
}

// A jump that a frame takes while the loader has made the next slide's item loaded, but before the item
// joined the current media objects, waits for the join: the item would never hear of the slide and stay out.
TEST_F(EngineRecordingTest, withTimingOverriddenAJumpWaitsForALoadedItemToJoin)
{
    const auto document = makeDocument({{2.0}, {2.0}});
    addImage(document, 1);
    engine = SVEngine::make<Recorder>(document, true, true, true, 1.0, 60.0);
    driver = std::make_unique<Driver>(engine);
    engine->setUp(driver->view(), delegate, 6.0);
    const auto item = engine->fixtures().at(0);
    std::atomic<bool> framed = false;
    item->whileLoading = [&] {
        driver->view()->step(SVTime::fromSeconds(20.0));
        framed = true;
    };
    engine->loadQueue().suspend();
    engine->preload(0);
    show(0.0);
    engine->jumpBy(1);
    show(0.1);
    ASSERT_EQ(engine->currentSlideIndex(), 0) << "the item is still loading";
    engine->loadQueue().resume();
    ASSERT_TRUE(testsupport::spinUntil([&] { return framed.load(); }));
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    show(10.1);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(item->phase(), SVEngineMediaObjectPhase::active);
}

TEST_F(EngineRecordingTest, audioIsCreatedMutedUnlessAskedOtherwise)
{
    const auto document = makeDocument(2);
    addAudio(document, 0, Tag::music);
    const auto mutedItem = [&](bool muteAudio) {
        const auto recorder = SVEngine::make<SVRecordingEngine>(document, false, muteAudio, 1.0, 60.0);
        return recorder->slideObjects()[0]->mediaObjects().at(0)->isMuted();
    };
    EXPECT_TRUE(mutedItem(true));
    EXPECT_FALSE(mutedItem(false));
    document->settings()->setMutedAudioTracks({static_cast<qint64>(Tag::music)});
    EXPECT_TRUE(mutedItem(false)) << "an item muted already stays muted";
}

TEST_F(EngineRecordingTest, theFlagsAndTheApplicationsForm)
{
    const auto document = makeDocument(2);
    const auto plain = std::make_shared<SVRecordingEngine>();
    EXPECT_FALSE(plain->overrideTiming());
    EXPECT_TRUE(plain->muteAudio());
    const auto created = SVRecordingEngine::create(document, nullptr, true, false, delegate);
    EXPECT_TRUE(created->overrideTiming());
    EXPECT_EQ(created->preloadInterval(), SVTime::fromSeconds(6.0));
}

} // namespace

// However the show goes back to its first slide (the left arrow or the remote's previous after the slide has
// gone, a jump to it from further on, a jump queued or taken at once during the transition out of it, one from
// a slide waiting for the user), the slide starts again: its time at 0, its layer coming in over the
// transition and shown from then on, not the background alone.
TEST_F(EnginePlaybackTest, aJumpBackToTheFirstSlideStartsItAgainWithItsLayer)
{
    using Phase = SVEngineMediaObjectPhase;
    struct Case {
        const char *name;
        ContinueType continueType;
        double at; // slideshow time of the jump
        int from;
        bool toFirst; // jumpTo(0) rather than jumpBy(-1)
        bool atOnce;  // jumps allowed during transitions
    };
    const Case cases[] = {
        {"back from the second slide", ContinueType::slideDuration, 7.5, 1, false, false},
        {"to the first slide from the third", ContinueType::slideDuration, 12.5, 2, true, false},
        {"queued during the transition out of it", ContinueType::slideDuration, 5.3, 1, false, false},
        {"at once during the transition out of it", ContinueType::slideDuration, 5.3, 1, false, true},
        {"from a slide waiting for the user", ContinueType::userEvent, 8.0, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlideSetup setup{5.0, c.continueType, SVTransitionType::dissolve, 1.0};
        const auto document = makeDocument(std::vector<SlideSetup>(3, setup));
        for (int slide = 0; slide < 3; ++slide)
            addImage(document, slide, 1, QStringLiteral("layer:%1").arg(slide));
        start(document);
        if (c.continueType == ContinueType::userEvent) {
            driver->frames(10.0 + 1.0 / 60.0, 15.5);
            engine->jumpWithUserEvent();
        }
        if (c.atOnce)
            engine->setAllowJumpImmediately([] { return true; });
        const auto first = engine->slideObjects()[0]->mediaObjects().front();
        driver->frames(10.0 + 1.0 / 60.0, 10.0 + c.at);
        ASSERT_EQ(engine->currentSlideIndex(), c.from);
        if (c.toFirst)
            engine->jumpTo(0);
        else
            engine->jumpBy(-1);
        int frame = 0;
        while (engine->currentSlideIndex() != 0 && frame < 120)
            show(c.at + ++frame / 60.0);
        ASSERT_EQ(engine->currentSlideIndex(), 0);
        EXPECT_DOUBLE_EQ(slideshowSeconds(), 0.0) << "the slide's time starts again";
        const int arrival = frame;
        QStringList wrong;
        for (; frame <= arrival + 180; ++frame) {
            if (frame > arrival)
                show(c.at + frame / 60.0);
            const double since = slideshowSeconds();
            const Phase expected = since < 1.0 ? Phase::incoming : Phase::active;
            if (first->phase() != expected || !engine->currentMediaObjects().contains(first))
                wrong << QStringLiteral("%1 at %2 s").arg(toString(first->phase())).arg(since, 0, 'f', 2);
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace engine_playback_tests
