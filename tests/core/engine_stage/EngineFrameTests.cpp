/*
 * Drives whole engines with system times the test chooses, and checks slide, state, clock, media
 * phases, log lines and drawing calls along the way. start() builds the engine, preloads it and
 * sends the first frame at 10 s; show() then sends a single frame, so a test decides which moments
 * the engine sees and the engine must cope with the gaps between them. Requests made between
 * frames, such as a jump, a job or muting, are carried out by the next frame. The last test uses
 * the engine's own media items instead of fixtures.
 */
#include "EngineStageFixtures.h"
#include "audio/SVEngineError.h"
#include "engine/SVEngineLogs.h"
#include "platform/foundation/LogCategories.h"
#include "slideshow/SVChapterObject.h"
#include "support/RecordingRenderers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace enginefixtures;

namespace {

using Phase = SVEngineMediaObjectPhase;
using S = SVEngineState;
using Engine = FixtureEngine<SVEngine>;

// Every engine here starts its show on the first frame at system time 10 s, so slideshow time is system
// time minus 10 until a jump re-anchors the clock.
class EngineFrameTest : public ::testing::Test {
protected:
    // The order matters. preload() already loads media and reports the state, so the interval and
    // the delegate are set before it; it also creates the renderers, which need the stage view the
    // driver brings. A second call within one test replaces the engine and the driver but keeps
    // the delegate, together with the calls it has recorded.
    void start(const std::shared_ptr<SVDocument> &document, double preloadInterval = 5.0, int at = 0)
    {
        engine = SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
        engine->setPreloadInterval(SVTime::fromSeconds(preloadInterval));
        engine->setDelegate(delegate);
        driver = std::make_unique<Driver>(engine);
        engine->preload(at);
        driver->frame(10.0);
    }
    // The frame at slideshow time `seconds` (before any re-anchoring).
    void show(double seconds) { driver->frame(10.0 + seconds); }
    double slideshowSeconds() const { return engine->currentSlideshowTime().seconds(); }

    std::shared_ptr<Engine> engine;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::unique_ptr<Driver> driver;
};

TEST_F(EngineFrameTest, aShowRunsFromItsFirstFrameToStopped)
{
    start(makeDocument({{2.0}, {3.0}}));
    EXPECT_EQ(engine->state(), S::playing);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_EQ(engine->nextSlideIndex(), 1);
    EXPECT_EQ(slideshowSeconds(), 0.0);
    EXPECT_EQ(engine->phase(), SVEnginePhase::slide) << "a cut has no transition phase to wait for";
    // The start slide is entered like any other, and the state becomes playing between willAdvance
    // and didAdvance.
    EXPECT_EQ(delegate->calls(),
              QStringList({"state initializing", "willAdvance 0", "state playing", "didAdvance 0", "progress 0"}));
    EXPECT_EQ(engine->currentValues().state, S::playing);
    EXPECT_EQ(engine->currentValues().count, 2);

    // A frame exactly on a checkpoint belongs to the new slide: at 1.99 slide 0 is still current,
    // at 2.0 slide 1 is.
    show(1.99);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    show(2.0);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(engine->lastJumpType(), ContinueType::slideDuration);
    // The two slides last 2 + 3 seconds, so the closing slide, index 2, is entered at 5.0.
    show(5.0);
    EXPECT_EQ(engine->currentSlideIndex(), 2) << "the closing slide";
    EXPECT_EQ(engine->state(), S::stopping) << "entering it stops the show";
    show(5.25);
    EXPECT_EQ(engine->state(), S::stopping) << "the fade-out lasts a quarter second";
    delegate->clear();
    // These frames run well past the end of the fade-out. The delegate was cleared just before, so
    // a second stop would show up as a second entry.
    driver->frames(15.3, 17.0);
    EXPECT_EQ(engine->state(), S::stopped);
    EXPECT_EQ(delegate->callsStartingWith("state"), QStringList({"state stopped"})) << "cleaned up once";

    // A driver that keeps sending frames never takes the engine past the closing slide.
    EXPECT_EQ(engine->currentSlideIndex(), 2);
    EXPECT_EQ(engine->nextSlideIndex(), 3);
    EXPECT_FALSE(engine->canAdvance(3));
    // A requested jump gets no further than the ordinary way on, and a direct advance(3) is
    // ignored without a word to the delegate. The slide list has three entries, so index 3 must
    // never be entered.
    engine->setRequestedJumpType(ContinueType::userEvent);
    EXPECT_FALSE(engine->canAdvance(3));
    engine->advance(3);
    EXPECT_EQ(engine->currentSlideIndex(), 2);
    EXPECT_TRUE(delegate->callsStartingWith("didAdvance").isEmpty());
}

TEST_F(EngineFrameTest, howEachContinueTypeEndsItsSlide)
{
    struct Case {
        ContinueType type;
        int slideAtThree;        // the current slide at slideshow time 3
        S stateAtThree;          // and the state
        double slideshowAtThree; // and the slideshow time
    };
    // At 3 s the first slide, 2 s long, is over. slideDuration has moved on to slide 1. userEvent
    // and networkEvent both hold the clock at the end of the slide, 2.0, but of the two just
    // userEvent changes the state to waiting. audioMarker keeps the slide as well, yet lets the
    // clock run on to 3.0.
    const std::vector<Case> cases = {
        {ContinueType::slideDuration, 1, S::playing, 3.0},
        {ContinueType::userEvent, 0, S::waiting, 2.0},
        {ContinueType::networkEvent, 0, S::playing, 2.0},
        {ContinueType::audioMarker, 0, S::playing, 3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SVSlideObject::continueTypeName(c.type).toStdString());
        // Each case needs a fresh engine, because the one before has ended on slide 1.
        start(makeDocument({{2.0, c.type}, {5.0}}));
        driver->frames(10.0, 13.0);
        EXPECT_EQ(engine->currentSlideIndex(), c.slideAtThree);
        EXPECT_EQ(engine->state(), c.stateAtThree);
        EXPECT_DOUBLE_EQ(slideshowSeconds(), c.slideshowAtThree);
        if (c.slideAtThree == 0) {
            // A request of the slide's own kind carries it on at the next frame, from the target's checkpoint.
            engine->setRequestedJumpType(c.type);
            show(3.5);
            EXPECT_EQ(engine->currentSlideIndex(), 1);
            EXPECT_EQ(engine->state(), S::playing);
            // For audioMarker the clock goes back here: it had run past 2.0 while the slide was
            // held.
            EXPECT_DOUBLE_EQ(slideshowSeconds(), 2.0);
            EXPECT_EQ(engine->lastJumpType(), c.type);
            // The advance uses the request up, so the same request cannot carry the show on a
            // second time.
            EXPECT_FALSE(engine->requestedJumpType());
        }
    }
}

TEST_F(EngineFrameTest, waitingForMediaThatAreNotLoadedYet)
{
    const auto document = makeDocument({{2.0}, {5.0}, {5.0}});
    // Items marked manual stay in the loading phase until the test calls finishLoading(), which
    // lets it choose the moment at which the wait ends.
    addImage(document, 1, 1, "manual");
    addImage(document, 2, 1, "manual");
    start(document, 0.0);
    LogCapture playback(platform::logPlayback());
    const auto slowItem = engine->fixtures()[0];
    EXPECT_EQ(slowItem->phase(), Phase::inactive) << "not within the preload interval of zero";
    show(2.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_EQ(slowItem->phase(), Phase::loading) << "the waiting show asks it to load";
    // The line says inactive although the item is loading by the end of the frame: the check is
    // logged before the load is asked for. The next frame then logs the loading phase.
    EXPECT_EQ(
        playback.linesContaining(" WAITING at checkpoint because item@1 is not loaded yet (phase inactive)").size(), 1);
    show(2.5);
    EXPECT_EQ(
        playback.linesContaining(" WAITING at checkpoint because item@1 is not loaded yet (phase loading)").size(), 1)
        << "a warning on every frame";
    EXPECT_GT(slideshowSeconds(), 2.0) << "a slide that continues by its duration is not held";
    slowItem->finishLoading();
    // Slide 1 is entered 0.6 s late and the clock keeps the late time. A requested jump would have
    // set it to the checkpoint, 2.0.
    show(2.6);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 2.6) << "the clock was not re-anchored";

    // A requested jump whose target is not loaded waits too, and starts no loading of its own.
    playback.clear();
    const auto farItem = engine->fixtures()[1];
    // Slide 1 is planned to run until 7.0, so at 3.0 it is the request alone that asks for slide
    // 2.
    engine->setRequestedJumpType(ContinueType::userEvent);
    show(3.0);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(playback.linesContaining("FixtureEngine.canAdvance(to:) WAITING for jump because item@2").size(), 1);
    EXPECT_EQ(farItem->phase(), Phase::inactive);
}

TEST_F(EngineFrameTest, mediaThatFailToLoadDoNotHoldTheShow)
{
    const auto document = makeDocument({{2.0}, {5.0}});
    addImage(document, 1, 1, "fail");
    // The capture has to exist before start(), because the item already fails in there: its
    // checkpoint at 2.0 lies within the default interval of 5 s.
    LogCapture state(SVEngineLogs::logState());
    start(document);
    const auto broken = engine->fixtures()[0];
    EXPECT_EQ(broken->phase(), Phase::failed);
    EXPECT_EQ(state.linesContaining("item@1.load() - the medium cannot be read").size(), 1);
    show(2.0);
    EXPECT_EQ(engine->currentSlideIndex(), 1) << "the show goes on without it";
    show(3.0);
    EXPECT_EQ(broken->loads, 1) << "a failed item is not asked again";
    // Slide 1 covers 2.0 to 7.0, so this frame enters the closing slide and leaves the item
    // behind. Until then the item stays failed and its load count stays at one.
    show(7.0);
    EXPECT_EQ(broken->phase(), Phase::inactive) << "unloaded once its slides are left";
}

TEST_F(EngineFrameTest, mediaAreRequestedOnePreloadIntervalAhead)
{
    const auto document = makeDocument({{10.0}, {10.0}, {10.0}});
    addImage(document, 1);
    LogCapture state(SVEngineLogs::logState());
    // The preload time is the checkpoint of slide 1 minus the interval, 10 - 6 = 4.
    start(document, 6.0);
    const auto item = engine->fixtures()[0];
    show(3.9);
    EXPECT_EQ(item->phase(), Phase::inactive);
    // One line comes from the first frame inside start(), the other from the frame at 3.9.
    EXPECT_EQ(state
                  .linesContaining(".loadMediaObjects(for:) STOP PRELOADING slideIndex=1 checkpointTime=10.0 "
                                   "preloadTime=4.0")
                  .size(),
              2)
        << "on every playing frame";
    show(4.0);
    EXPECT_EQ(item->phase(), Phase::loaded);
    state.clear();
    // With slide 1 served, the search goes one slide further and stops at slide 2, whose preload
    // time is 20 - 6 = 14.
    show(4.5);
    EXPECT_EQ(state.linesContaining("STOP PRELOADING slideIndex=2").size(), 1);
}

TEST_F(EngineFrameTest, aLoopingShowLoadsItsFirstSlideBeforeTheEnd)
{
    const auto document = makeDocument({{10.0}, {10.0}}, true);
    addImage(document, 0);
    start(document, 6.0);
    const auto first = engine->fixtures()[0];
    show(10.0);
    ASSERT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(engine->nextSlideIndex(), 0) << "the last slide continues at slide 0";
    // Counted back from the end of slide 1 at 20.0, an interval of 6 s would put the load at 14.0.
    // But the target's checkpoint is 0.0, which the clock has long passed, so this frame loads it.
    show(10.1);
    EXPECT_EQ(first->phase(), Phase::loaded) << "the next slide lies before the current one: loaded at once";
    // The loop goes straight to slide 0; the closing slide, index 2, is not entered.
    show(20.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 0.0) << "the loop re-anchors the clock";
    EXPECT_EQ(engine->state(), S::playing);
}

TEST_F(EngineFrameTest, framesWhilePausedFreezeTheShow)
{
    start(makeDocument({{2.0}, {5.0}}));
    show(1.0);
    // The test pauses by hand, with the pause time set first and the state after it. From then on
    // pausableSystemTime() stays at 11 s while the frames run on to 14 s.
    engine->setPauseSystemTime(engine->currentSystemTime());
    engine->setState(S::paused);
    delegate->clear();
    bool jobRan = false;
    engine->displayLinkQueue().addJob([&](SVEngine &) { jobRan = true; });
    driver->frames(11.5, 14.0);
    EXPECT_TRUE(jobRan) << "queued jobs still run";
    EXPECT_EQ(slideshowSeconds(), 1.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    EXPECT_TRUE(delegate->callsStartingWith("progress").isEmpty());
    EXPECT_EQ(engine->pausableSystemTime(), SVTime::fromSeconds(11.0));
}

TEST_F(EngineFrameTest, aFailingJobSkipsTheRestOfItsFrame)
{
    start(makeDocument({{2.0}, {5.0}}));
    show(1.0);
    LogCapture state(SVEngineLogs::logState());
    // Jobs run before the frame sets its slideshow time, so the exception leaves the clock at 1.0.
    // The engine catches and logs it, and the driver does not see it.
    engine->displayLinkQueue().addJob([](SVEngine &) { throw SVEngineError(SVEngineError::Code::invalidState); });
    show(1.5);
    EXPECT_EQ(slideshowSeconds(), 1.0) << "the slideshow time of the failed frame was not set";
    EXPECT_EQ(
        state.linesContaining("FixtureEngine.provideProcessingTime(currentSystemTime:) - SVEngineError.invalidState")
            .size(),
        1);
    // The clock comes out at 11.6 - 10 = 1.6, as if no frame had been lost. The throwing job has
    // left the queue, or it would have failed this frame too.
    show(1.6);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 1.6) << "the next frame runs normally";
}

TEST_F(EngineFrameTest, thePublishedSnapshotIsACopy)
{
    const auto document = makeDocument({{2.0}, {5.0}});
    addImage(document, 0);
    start(document);
    // Taken before the removal below and read again after it. A snapshot that shared its container
    // with the engine would lose the item along with it.
    const SVEngineValues values = engine->currentValues();
    ASSERT_EQ(values.currentMediaObjects.size(), 1u);
    engine->removeCurrentMediaObject(engine->fixtures()[0]);
    show(0.5);
    EXPECT_TRUE(engine->currentMediaObjects().empty());
    EXPECT_EQ(values.currentMediaObjects.size(), 1u);
    EXPECT_TRUE(engine->currentValues().currentMediaObjects.empty());
    // Half a second into a slide of 2 s.
    EXPECT_DOUBLE_EQ(engine->currentValues().currentSlideFraction, 0.25);
}

TEST_F(EngineFrameTest, theForegroundFadesWithTheTransition)
{
    // The last two values of a SlideSetup tell whether the slide shows the foreground layer and
    // the camera layer; when they are left out, both are shown. The slides start at 0, 5, 10 and
    // 15 s.
    SlideSetup shows{5.0};
    SlideSetup hides{5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0, 0, false, true};
    SlideSetup hidesCut{5.0, ContinueType::slideDuration, SVTransitionType::cut, 0.0, 0, true, false};
    start(makeDocument({shows, hides, hides, hidesCut}));
    EXPECT_EQ(engine->foregroundLayerAlpha(), 1.0);
    // The foreground goes from 1 to 0 over the 1 s dissolve that begins at 5.0, so half a second
    // later it stands at 0.5.
    show(5.5);
    EXPECT_DOUBLE_EQ(engine->foregroundLayerAlpha(), 0.5) << "half way through the dissolve";
    EXPECT_EQ(engine->cameraLayerAlpha(), 1.0) << "both show the camera layer";
    show(6.5);
    EXPECT_EQ(engine->foregroundLayerAlpha(), 0.0);
    show(10.5);
    EXPECT_EQ(engine->foregroundLayerAlpha(), 0.0) << "neither shows it";
    // The cut has no length to divide the elapsed time by, so its first frame must already have
    // the final alphas.
    show(15.0);
    EXPECT_EQ(engine->foregroundLayerAlpha(), 1.0) << "a zero-length transition switches at once";
    EXPECT_EQ(engine->cameraLayerAlpha(), 0.0);
}

TEST_F(EngineFrameTest, eachFrameBracketsItsPassesInOrder)
{
    start(makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::fade, 1.0}}));
    auto *stage = dynamic_cast<RecordingStageRenderer *>(engine->stageRenderer().get());
    ASSERT_TRUE(stage);
    // A transition belongs to the slide it leads into, so the fade from slide 0 to slide 1 is
    // found on slide 1.
    auto *fade = dynamic_cast<RecordingTransitionRenderer *>(engine->slideObjects()[1]->transitionRenderer().get());
    // Both records in one order, without the arguments.
    const auto order = [&] {
        std::vector<RenderCallRecord::Call> calls = stage->record().calls();
        for (const auto &call : fade->record().calls())
            calls.push_back(call);
        // Sequence numbers can be compared across the two records, so sorting by them restores the
        // order in which the calls were made.
        std::sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) { return a.sequence < b.sequence; });
        QStringList names;
        // The Layers calls keep their argument, because it alone tells the outgoing pass from the
        // incoming one.
        for (const auto &call : calls)
            names.append(call.name.section(QLatin1Char('('), 0, 0) +
                         (call.name.contains("Layers") ? QLatin1Char('(') + call.name.section('(', 1) : QString()));
        return names;
    };
    stage->record().clear();
    show(5.5);
    // Both layer passes are closed before the frame opens, and the transition is drawn inside the
    // frame, when the pictures of both slides are complete.
    EXPECT_EQ(order(),
              QStringList({"beginRenderingLayers(outgoing)", "endRenderingLayers(outgoing)",
                           "beginRenderingLayers(incoming)", "endRenderingLayers(incoming)", "prepareTransition",
                           "beginRenderingFrame", "renderTransition", "endRenderingFrame"}));
    // The lifetimes run on system time: slide 0 from 10 s for 5 s plus the 1 s fade into slide 1; slide 1 was
    // entered in this very frame.
    EXPECT_DOUBLE_EQ(fade->lastRenderedFrame().transitionFraction, 0.5);
    EXPECT_NEAR(fade->lastRenderedFrame().outgoingSlideLifetimeFraction, 5.5 / 6.0, 1e-9);
    EXPECT_EQ(fade->lastRenderedFrame().incomingSlideLifetimeFraction, 0.0);
    EXPECT_EQ(fade->lastRenderedFrame().systemTime, SVTime::fromSeconds(15.5));
    stage->record().clear();
    // The fade was over at 6.0, so this frame has a single active pass in place of the outgoing
    // and incoming ones.
    show(6.5);
    EXPECT_EQ(stage->record().names(), QStringList({"beginRenderingLayers(active)", "endRenderingLayers(active)",
                                                    "beginRenderingFrame", "endRenderingFrame"}));
    EXPECT_EQ(stage->bracketingErrorCount(), 0);
    EXPECT_EQ(stage->openPass(), std::nullopt);
    // Two starting points are in use. The transition fraction counts from slide 1's checkpoint and
    // is not capped at one: (6.5 - 5.0) / 1 = 1.5. The slide's lifetime counts from the frame that
    // entered it, at 5.5, so 1 s has passed out of 5 + 0.25 - 1/30 = 5.2167 s, which is about
    // 0.192.
    EXPECT_DOUBLE_EQ(fade->lastRenderedFrame().transitionFraction, 1.5);
    EXPECT_NEAR(fade->lastRenderedFrame().incomingSlideLifetimeFraction, 1.0 / (5.25 - 1.0 / 30.0), 1e-9)
        << "5 s plus the closing slide's dissolve";
}

TEST_F(EngineFrameTest, layersAreDrawnByLayerIndexInTheirSlidesPass)
{
    const auto document = makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0}});
    // The marks set the layer index. They are added out of order, so a renderer that kept the
    // order of insertion would fail. In the recorded names, L1@0 stands for layer index 1 on slide
    // 0.
    for (const char *mark : {"layer:2", "layer:0", "layer:1"})
        addImage(document, 0, 1, mark);
    for (const char *mark : {"layer:1", "layer:1"})
        addImage(document, 1, 1, mark);
    start(document);
    const auto record = FixtureLayer::record();
    auto *stage = dynamic_cast<RecordingStageRenderer *>(engine->stageRenderer().get());
    const auto both = [&] {
        std::vector<RenderCallRecord::Call> calls = stage->record().calls();
        for (const auto &call : record->calls())
            calls.push_back(call);
        std::sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) { return a.sequence < b.sequence; });
        QStringList names;
        // The calls that open and close the frame are left out, which keeps the lists to the
        // layers and their passes.
        for (const auto &call : calls)
            if (!call.name.contains("Frame"))
                names.append(call.name);
        return names;
    };
    show(1.0);
    record->clear();
    stage->record().clear();
    show(2.0);
    // The pre calls for all layers come before the first pass opens; the draw calls fall inside
    // the pass of the layer's own slide.
    EXPECT_EQ(both(), QStringList({"pre L0@0", "pre L1@0", "pre L2@0", "beginRenderingLayers(active)", "draw L0@0",
                                   "draw L1@0", "draw L2@0", "endRenderingLayers(active)"}));

    // During the dissolve into slide 1 the left slide's layers draw in the outgoing pass; the two layers of
    // equal index keep the order in which the current media objects hold them.
    show(5.0);
    record->clear();
    stage->record().clear();
    show(5.5);
    EXPECT_EQ(both(), QStringList({"pre L0@0", "pre L1@0", "pre L2@0", "pre L1@1", "pre L1@1",
                                   "beginRenderingLayers(outgoing)", "draw L0@0", "draw L1@0", "draw L2@0",
                                   "endRenderingLayers(outgoing)", "beginRenderingLayers(incoming)", "draw L1@1",
                                   "draw L1@1", "endRenderingLayers(incoming)"}));
    // The dissolve ended at 6.0 and this is the first frame after it. The records are cleared
    // behind it, so the list below shows a settled frame.
    show(6.5);
    EXPECT_TRUE(engine->fixtures().empty());
    record->clear();
    stage->record().clear();
    show(6.6);
    EXPECT_EQ(both(), QStringList({"pre L1@1", "pre L1@1", "beginRenderingLayers(active)", "draw L1@1", "draw L1@1",
                                   "endRenderingLayers(active)"}))
        << "the left slide's layers have gone";
}

TEST_F(EngineFrameTest, aJumpOneBackPlaysTheLeftSlidesTransitionBackwards)
{
    const auto withTransitions = makeDocument({{5.0},
                                               {5.0, ContinueType::slideDuration, SVTransitionType::push, 1.0},
                                               {5.0, ContinueType::slideDuration, SVTransitionType::cube, 1.0}});
    start(withTransitions);
    show(5.0);
    show(10.0);
    ASSERT_EQ(engine->currentSlideIndex(), 2);
    const auto *cube = engine->slideObjects()[2]->transitionRenderer().get();
    // The target is set before the request, and both wait for the next frame. Going from 2 to 1
    // plays slide 2's own transition, the cube, turned round; the push that belongs to slide 1 is
    // not used.
    engine->setNextSlideIndex(1);
    engine->setRequestedJumpType(ContinueType::userEvent);
    show(12.0);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(engine->currentTransitionIndex(), 2) << "the transition of the slide being left";
    EXPECT_TRUE(cube->reversed());
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 5.0) << "the clock continues from the target's checkpoint";
    // Going forward uses the same renderer object, so a reversed flag left standing would play the
    // cube backwards again.
    engine->setNextSlideIndex(2);
    engine->setRequestedJumpType(ContinueType::userEvent);
    show(13.0);
    EXPECT_FALSE(cube->reversed()) << "cleared at the next advance";
    EXPECT_EQ(engine->currentTransitionIndex(), 2);
}

TEST_F(EngineFrameTest, aLoopOfOneSlidePlaysItsItemsInAgain)
{
    const auto document = makeDocument({{2.0}, {2.0}, {2.0}});
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    // A looping chapter that holds slide 1 alone, ended by the chapter on slide 2, makes slide 1
    // its own next slide. Such a pass begins without a change of slide index, so the index cannot
    // tell the items that they have to come in again.
    document->slideObjects()[1]->setChapterObject(chapter);
    chapter->setLoops(true);
    document->slideObjects()[2]->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    addImage(document, 1);
    start(document);
    ASSERT_EQ(engine->slideObjects()[1]->nextSlideIndex(), 1);
    const auto item = engine->fixtures()[0];
    show(2.0);
    ASSERT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_TRUE(engine->requestLoopAround());
    EXPECT_EQ(item->phase(), Phase::active);
    // Slide 1 lasts from 2.0 to 4.0, and at its end the clock is set back to 2.0. The incoming
    // time below is the system time of this frame, 10 + 4 = 14, not the slideshow time.
    show(4.0);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_DOUBLE_EQ(slideshowSeconds(), 2.0) << "each pass starts again at the slide's checkpoint";
    EXPECT_EQ(item->phase(), Phase::incoming) << "it comes in again with the pass";
    EXPECT_EQ(item->incomingSystemTime(), SVTime::fromSeconds(14.0));
    show(4.1);
    EXPECT_EQ(item->phase(), Phase::active);
}

TEST_F(EngineFrameTest, theLoadTimeCheckSetsAndClearsTheWarning)
{
    using State = SVMediaObject::AuthoringState;
    const auto document = makeDocument(2);
    const auto image = addImage(document, 0);
    start(document, 6.0);
    LogCapture state(SVEngineLogs::logState());
    const auto item = engine->fixtures()[0];
    // With an interval of 6 s a load of 5.99 s is too slow and one of 5.0 s is not, so the limit
    // lies below the interval itself. A warning set earlier is taken back by a load that is fast
    // enough, while a missing file keeps its state whatever the time.
    struct Case {
        State before;
        double duration;
        State after;
    };
    for (const Case &c :
         {Case{State::ok, 5.99, State::mediaLoadTimeWarning}, Case{State::mediaLoadTimeWarning, 5.0, State::ok},
          Case{State::missingMediaFile, 7.0, State::missingMediaFile}, Case{State::ok, 1.0, State::ok}}) {
        image->setAuthoringState(c.before);
        // A start at zero makes the end time equal to the duration.
        item->setLoadStartTime(0.0);
        item->setLoadEndTime(c.duration);
        // The state is read once the main queue has been worked off, since the change may arrive
        // through it. It appears on the document's image, not on the engine's item.
        testsupport::drainMainQueue();
        EXPECT_EQ(image->authoringState(), c.after) << c.duration;
    }
    // The loads of 5.99 s and 7.0 s: the second is logged as well, although the state of its
    // missing file stays as it was.
    EXPECT_EQ(state.linesContaining(" which is more than allowed").size(), 2);
    EXPECT_EQ(state.linesContaining("loading time for FixtureMediaObject took 5.99 which").size(), 1);

    // The export's engines run without a preload interval and wait for every medium: no load is too slow
    // for them, and the loads the audio pass only marks as done have no length at all.
    engine->setPreloadInterval(SVTime(0, 60));
    item->setLoadStartTime(0.0);
    // An interval of zero switches the check off. Taken as a limit it would make this load, and
    // nearly any other, too slow, and the count of lines below would rise to three.
    item->setLoadEndTime(4850.48);
    testsupport::drainMainQueue();
    EXPECT_EQ(image->authoringState(), State::ok);
    EXPECT_EQ(state.linesContaining(" which is more than allowed").size(), 2);
}

TEST_F(EngineFrameTest, mutingReachesEveryItemOfTheKindAtTheNextFrame)
{
    using Tag = SVMediaObject::MediaValues::Tag;
    const auto document = makeDocument(4);
    addAudio(document, 0, Tag::narration);
    addAudio(document, 3, Tag::narration);
    addAudio(document, 2, Tag::music);
    start(document);
    engine->setMuted(true, Tag::narration);
    // The items come in slide order, not in the order they were added: narration on slide 0, music
    // on 2, narration on 3.
    const auto items = engine->fixtures();
    EXPECT_FALSE(items[0]->isMuted()) << "carried out by the frame";
    show(0.1);
    EXPECT_TRUE(items[0]->isMuted());
    EXPECT_FALSE(items[1]->isMuted()) << "music";
    EXPECT_TRUE(items[2]->isMuted()) << "on a slide not reached yet";
    engine->setMuted(false, Tag::narration);
    show(0.2);
    EXPECT_FALSE(items[2]->isMuted());
}

TEST_F(EngineFrameTest, theBaseEngineCannotStopWhileWaiting)
{
    start(makeDocument({{2.0, ContinueType::userEvent}, {2.0}}));
    // userEvent holds slide 0 at its end, which brings the engine into waiting. canStop() and
    // stop() have to agree there, and a refused stop must leave the state as it was.
    show(2.0);
    ASSERT_EQ(engine->state(), S::waiting);
    EXPECT_FALSE(engine->canStop());
    EXPECT_THROW(engine->stop(), SVEngineError);
    EXPECT_EQ(engine->state(), S::waiting);
}

} // namespace

namespace {

// The engine's own factories, with an audio item that has no file: its load fails, and the show goes on.
TEST(EngineBadInputTest, anAudioItemWithoutItsFileDoesNotHoldTheShow)
{
    const auto document = makeDocument({{2.0}, {2.0}});
    addAudio(document, 1, SVMediaObject::MediaValues::Tag::music);
    const auto engine = SVEngine::create(document);
    Driver driver(engine);
    engine->preload(0);
    driver.frame(10.0);
    const auto item = engine->slideObjects()[1]->mediaObjects().at(0);
    // The load queue fails the item and then asks for it to join the current media objects, which a frame
    // brings in: the frames that follow run in no time, so the test waits for the join, not for the phase.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        // The same system time is sent again and again, so the show stands at its first moment
        // while the load queue works. With the time moving on, slide 1 could be due before the
        // failure has been seen.
        driver.frame(10.0);
        return item->phase() == SVEngineMediaObjectPhase::failed && engine->currentMediaObjects().contains(item);
    }));
    // These frames carry the clock over slide 1's checkpoint at 12.0. A failed item counts as
    // settled there, where one still loading would have held the show on slide 0.
    driver.frames(10.1, 12.1);
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(engine->state(), SVEngineState::playing);
}

} // namespace
