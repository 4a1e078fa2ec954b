/*
 * Checks how an engine's media object works out when it comes in, leaves and unloads, and how its
 * phase follows the frames. Items are built by a fixture engine from a small document, then driven
 * by hand: a load, didAdvance with the slide that has started, and provideProcessingTime once per
 * frame with the system time and the slideshow time. The two clocks are often set apart, so that a
 * result shows which of them it came from. Engines made with false as the second argument load on
 * the calling thread, and results can be read at once. Those made with true load on the load
 * queue, and the tests have to wait for them.
 */
#include "EngineFixtures.h"
#include "audio/SVEngineError.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/UserDefaults.h"
#include "slideshow/SVAudioObject.h"
#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

using namespace enginefixtures;

namespace {

using Phase = SVEngineMediaObjectPhase;
using Engine = FixtureEngine<SVEngine>;

SVTime at(double seconds)
{
    return SVTime::fromSeconds(seconds);
}

// A medium with a natural length of seven seconds.
class NaturalItem : public FixtureMediaObject {
public:
    NaturalItem(const std::shared_ptr<SVMediaObject> &mediaObject, const std::shared_ptr<SVSlideObject> &slide,
                const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine)
        : FixtureMediaObject(mediaObject, slide, document, engine)
    {
        // Set during construction, so the length is already known when the engine reads the item's
        // life time; no test calls a reset afterwards.
        setMediaDuration(7.0);
    }
};

// Holds the engine of the running test. Items do not keep their engine alive, so a test that let
// it go would get errors from calls that need it, as the last test here shows.
class EngineMediaObjectTest : public ::testing::Test {
protected:
    // The fixture item on `slideIndex` of `document`, its engine kept alive by the test.
    std::shared_ptr<FixtureMediaObject> itemOn(const std::shared_ptr<SVDocument> &document, int slideIndex,
                                               qint64 lifetime = 1)
    {
        // The image goes into the document before the engine is made, because the engine's slide
        // objects and their media objects are built from the document.
        addImage(document, slideIndex, lifetime);
        engine = SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
        // The item just added is the last on its slide. The result is null when the slide has no
        // media objects or when the last one is not a fixture item, so a test may assert on it
        // before use.
        return engine->slideObjects()[size_t(slideIndex)]->mediaObjects().empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<FixtureMediaObject>(
                         engine->slideObjects()[size_t(slideIndex)]->mediaObjects().back());
    }
    std::shared_ptr<Engine> engine;
};

TEST_F(EngineMediaObjectTest, slideBoundLifetimes)
{
    const auto document = makeDocument(10, 3.0);
    // Lifetimes count slides. From slide 3, a lifetime of 2 ends at slide 5, while 20 would end at
    // slide 23 and is held to 10, the index of the closing slide after ten real ones.
    addImage(document, 3, 2);
    addImage(document, 3, 20);
    engine = SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
    const auto &items = engine->slideObjects()[3]->mediaObjects();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->outgoingSlideIndex(), 5);
    // With slides of 3 s, slide 3 starts at 9 s and slide 5 at 15 s, which leaves a duration of 6
    // s.
    EXPECT_EQ(items[0]->incomingSlideshowTime(), at(9.0));
    EXPECT_EQ(items[0]->unloadingSlideshowTime(), at(15.0));
    EXPECT_EQ(items[0]->duration(), at(6.0));
    EXPECT_EQ(items[1]->outgoingSlideIndex(), 10) << "no later than the closing slide";
    // It leaves with the closing slide's dissolve.
    EXPECT_EQ(items[1]->outgoingDuration(), SVTime::fromSeconds(0.25 - 1.0 / 30.0));
    // The range ends after the closing slide's checkpoint at 30 s, because the time the item takes
    // to go out is added to it.
    EXPECT_EQ(items[1]->slideshowTimeRange(), std::make_pair(at(9.0), at(30.0) + items[1]->outgoingDuration()));
    EXPECT_FALSE(items[0]->allowPhaseIncoming());
    EXPECT_FALSE(items[0]->allowPhaseOutgoing());
}

TEST_F(EngineMediaObjectTest, aNaturalLengthGoesOutOnTheFirstSlideAfterItsEnd)
{
    const auto document = makeDocument(3, 3.0);
    // A lifetime of 0 ties the item to no number of slides; its own length decides when it ends.
    addImage(document, 0, 0);
    // An engine that turns the document's images into items with a natural length, since the
    // length has to come from the item's class.
    struct NaturalEngine : Engine {
        using Engine::Engine;
        // shared_from_this needs a shared pointer that already owns the engine, so the items have
        // to be created after the engine's constructor has finished.
        std::shared_ptr<SVEngineMediaObject> createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                     const std::shared_ptr<SVSlideObject> &slide,
                                                                     const std::shared_ptr<SVDocument> &doc) override
        {
            return SVEngineMediaObject::make<NaturalItem>(
                object, slide, doc, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
        }
    };
    const auto natural = SVEngine::make<NaturalEngine>(document, false, 1.0, SVFrameRate(60));
    const auto &item = *natural->slideObjects()[0]->mediaObjects().at(0);
    EXPECT_EQ(item.outgoingSlideIndex(), 3) << "checkpoints 0, 3, 6, 9: 9 is the first at or after 7";
    // The item ends at its own 7 s, not at the checkpoint of slide 3 at 9 s. The slide index and
    // the time answer different questions here.
    EXPECT_EQ(item.outgoingSlideshowTime(), at(7.0));
    EXPECT_EQ(item.unloadingSlideshowTime(), at(7.0));
    EXPECT_EQ(item.slideshowTimeRange().second, at(7.0));
    // Slide 2 runs from 6 to 9 s and still needs the item for its first second. The closing slide,
    // index 3, does not.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(natural->slideObjects()[size_t(i)]->requiredMediaObjects().size(), i < 3 ? 1u : 0u) << i;
}

TEST_F(EngineMediaObjectTest, aFadeBringsTheItemInDuringItsSecondHalf)
{
    // Slide 1 starts at 5 s with a fade of 2 s. The item stays out for the first second and comes
    // in over the second one, hence an offset and a duration of 1 s each.
    const auto document = makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::fade, 2.0}});
    const auto item = itemOn(document, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->incomingOffset(), at(1.0));
    EXPECT_EQ(item->incomingDuration(), at(1.0));
    item->loadAsync();
    ASSERT_EQ(item->phase(), Phase::loaded);
    // The system clock runs 5 s ahead of the slideshow clock. The recorded phase times must be 11
    // and 12 s, the advance at 10 s plus offset and duration; taken from the slideshow clock they
    // would be 6 and 7 s.
    item->didAdvance(1, at(10.0), at(5.0));
    // The frames at 11.0 and 12.0 fall exactly on the limits: a phase begins in the frame that
    // reaches its time, not in the one after.
    const std::vector<std::pair<double, Phase>> frames = {
        {10.5, Phase::loaded}, {11.0, Phase::incoming}, {11.5, Phase::incoming}, {12.0, Phase::active}};
    for (const auto &[time, phase] : frames) {
        item->provideProcessingTime(at(time), at(time - 5.0));
        EXPECT_EQ(item->phase(), phase) << time;
    }
    EXPECT_EQ(item->incomingSystemTime(), at(11.0));
    EXPECT_EQ(item->activeSystemTime(), at(12.0));
}

TEST_F(EngineMediaObjectTest, withoutATransitionAnItemIsActiveInTheFrameOfTheAdvance)
{
    const auto item = itemOn(makeDocument(3), 1);
    item->loadAsync();
    // With slides of 5 s, slide 1 starts at 5 s. The cut gives no offset and no incoming duration,
    // so the item passes from loaded to active within a single frame.
    item->didAdvance(1, at(5.0), at(5.0));
    item->provideProcessingTime(at(5.0), at(5.0));
    EXPECT_EQ(item->phase(), Phase::active);
    // Going out on slide 2: a cut has no outgoing window, so it unloads at once.
    item->didAdvance(2, at(10.0), at(10.0));
    item->provideProcessingTime(at(10.0), at(10.0));
    EXPECT_EQ(item->phase(), Phase::inactive);
    EXPECT_EQ(item->unloads, 1);
    EXPECT_EQ(item->lastCheckpointSystemTime(), SVTime()) << "the clocks start again from zero";
}

// A pause that begins while the engine waits at a slide must record its time too; otherwise resuming
// shifts the clocks by an older pause (or by the whole system time) and animations jump.
TEST_F(EngineMediaObjectTest, pausesShiftEveryClockWhetherPlayingOrWaiting)
{
    const auto item = itemOn(makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::fade, 2.0}}), 1);
    item->loadAsync();
    item->didChangeState(SVEngineState::playing, at(9.0), at(4.0));
    item->didAdvance(1, at(10.0), at(5.0));
    item->provideProcessingTime(at(11.0), at(6.0));
    ASSERT_EQ(item->phase(), Phase::incoming);

    item->didChangeState(SVEngineState::paused, at(11.5), at(6.5));
    // The item came in at 11 s for 1 s, so a running show would have made it active by 13 s.
    item->provideProcessingTime(at(13.0), at(6.5));
    EXPECT_EQ(item->phase(), Phase::incoming) << "no phase changes while paused";
    // The pause lasted from 11.5 to 15.5 s. Each clock moves on by those 4 s: the incoming time
    // from 11 to 15 s, the checkpoint from 10 to 14 s.
    item->didChangeState(SVEngineState::playing, at(15.5), at(6.5));
    EXPECT_EQ(item->incomingSystemTime(), at(15.0)) << "four seconds later";
    EXPECT_EQ(item->lastCheckpointSystemTime(), at(14.0));

    item->didChangeState(SVEngineState::waiting, at(20.0), at(11.0));
    item->didChangeState(SVEngineState::paused, at(21.0), at(11.0));
    EXPECT_EQ(item->pauseSystemTime(), at(21.0));
    // This pause lasted from 21 to 23 s and moves 15 to 17 s. Measured from the older pause at
    // 11.5 s, the shift would be 11.5 s and the result 26.5 s.
    item->didChangeState(SVEngineState::playing, at(23.0), at(11.0));
    EXPECT_EQ(item->incomingSystemTime(), at(17.0)) << "shifted by this pause's two seconds only";
}

TEST_F(EngineMediaObjectTest, phaseChangesAreAnnouncedOnceAndLoadingRequestsAreIdempotent)
{
    const auto item = itemOn(makeDocument(2), 0);
    int notices = 0;
    const auto token = item->objectWillChange().sink([&] { ++notices; });
    item->setPhase(Phase::loaded);
    item->setPhase(Phase::loaded);
    // The main queue is drained before counting, so that a second notice still waiting there would
    // be counted too.
    testsupport::drainMainQueue();
    EXPECT_EQ(notices, 1);

    // In each of these phases a load request must change nothing. That includes failed: an item
    // that could not load is not tried again by loadAsync.
    for (const Phase phase : {Phase::loading, Phase::loaded, Phase::incoming, Phase::active, Phase::failed}) {
        item->setPhase(phase);
        item->loadAsync();
        EXPECT_EQ(item->phase(), phase);
    }
    EXPECT_EQ(item->loads, 0);
    item->setPhase(Phase::unloading);
    item->unloadAsync();
    EXPECT_EQ(item->unloads, 0) << "already unloading";
    // The engine loads on the calling thread, so the count has changed by the time loadAsync
    // returns.
    item->loadAsync();
    EXPECT_EQ(item->loads, 1) << "an unloading item may load again";
}

TEST_F(EngineMediaObjectTest, loadingOnTheLoadQueueJoinsTheCurrentMediaObjectsAtAFrame)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    engine = SVEngine::make<Engine>(document, true, 1.0, SVFrameRate(60));
    const auto item = engine->fixtures().at(0);
    double reported = -1.0;
    // The handler writes to a local variable, so the item must not report a load after this test
    // has ended.
    item->setLoadDurationHandler([&](double seconds) { reported = seconds; });
    item->loadAsync();
    ASSERT_TRUE(testsupport::spinUntil([&] { return item->phase() == Phase::loaded; }));
    // The load work hands the loaded item to the engine as its last step, after the phase has changed.
    engine->loadQueue().sync([] {});
    EXPECT_TRUE(engine->currentMediaObjects().empty()) << "the set changes only at the start of a frame";
    engine->provideProcessingTime(at(0.0));
    EXPECT_TRUE(engine->currentMediaObjects().contains(item));
    // Setting both times by hand gives a known length, 101.5 - 100.0 = 1.5 s, which floating point
    // holds exactly and which can be compared without a tolerance.
    item->setLoadStartTime(100.0);
    item->setLoadEndTime(101.5);
    EXPECT_EQ(reported, 1.5);

    item->unloadAsync();
    ASSERT_TRUE(testsupport::spinUntil([&] { return item->phase() == Phase::inactive; }));
    // Leaving the set follows the same rule as joining it: the unloaded item is dropped when the
    // next frame starts.
    engine->provideProcessingTime(at(0.1));
    EXPECT_FALSE(engine->currentMediaObjects().contains(item));
}

// Load lengths are measured on the monotonic clock, which setting the time of day does not move.
TEST_F(EngineMediaObjectTest, loadTimesAreTakenFromTheMonotonicClock)
{
    const auto item = itemOn(makeDocument(2), 0);
    const double before = SVEngineMediaObject::monotonicSeconds();
    item->loadAsync();
    // The start time must lie between a reading taken before the load and one taken after it.
    EXPECT_GE(item->loadStartTime(), before);
    EXPECT_LE(item->loadStartTime(), SVEngineMediaObject::monotonicSeconds());
    const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(item->loadStartTime(), steady, 60.0) << "the steady clock, not seconds since the epoch";
}

// The load queue sets the phase clocks back to zero as it finishes an unload, while the frames go on
// reading and moving them: once inactive, every clock is zero and stays so however the frames fell.
TEST_F(EngineMediaObjectTest, anUnloadOnTheLoadQueueResetsTheClocksWhileFramesRun)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    engine = SVEngine::make<Engine>(document, true, 1.0, SVFrameRate(60));
    const auto item = engine->fixtures().at(0);
    // The time is kept across the rounds, so the frames of a new round never go back behind those
    // of the last one.
    double now = 10.0;
    for (int round = 0; round < 20; ++round) {
        item->loadAsync();
        ASSERT_TRUE(testsupport::spinUntil([&] { return item->phase() == Phase::loaded; }));
        item->didAdvance(0, at(now), at(0.0));
        item->provideProcessingTime(at(now), at(0.0));
        // This comparison relies on the order of the phase values: incoming and the phases after
        // it compare greater than loaded.
        ASSERT_GE(item->phase(), Phase::incoming);
        item->unloadAsync();
        // Each poll also runs a frame, 1 ms after the last, so frames keep falling before, during
        // and after the reset on the load queue.
        ASSERT_TRUE(testsupport::spinUntil([&] {
            now += 0.001;
            item->provideProcessingTime(at(now), at(0.0));
            return item->phase() == Phase::inactive;
        }));
        // One more frame, a second later, would show up a clock that an inactive item still moves.
        item->provideProcessingTime(at(now + 1.0), at(0.0));
        for (const SVTime &clock : {item->incomingSystemTime(), item->activeSystemTime(), item->outgoingSystemTime(),
                                    item->unloadingSystemTime(), item->lastCheckpointSystemTime()})
            EXPECT_EQ(clock, SVTime()) << "round " << round;
    }
}

// A frame that comes while the loader has made the item loaded but before it joined the current media
// objects must not start the show: the item would never hear of the slide it starts on and never come in.
TEST_F(EngineMediaObjectTest, theShowStartsOnlyOnceALoadedItemHasJoined)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    engine = SVEngine::make<Engine>(document, true, 1.0, SVFrameRate(60));
    Driver driver(engine);
    const auto item = engine->fixtures().at(0);
    // Written on the load queue and read by the test's thread, hence atomic.
    std::atomic<bool> framed = false;
    // The hook has to be in place before preload, which puts the load on the queue; from then on
    // the load may run at any time.
    item->whileLoading = [&] {
        driver.view()->step(at(10.0));
        framed = true;
    };
    engine->preload(0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return framed.load(); }));
    // The frame at 10.0 s found an item that had not joined, so the show has not begun. The frame
    // at 10.1 s starts it and brings the item in.
    EXPECT_EQ(engine->state(), SVEngineState::initializing);
    driver.frame(10.1);
    EXPECT_EQ(engine->state(), SVEngineState::playing);
    EXPECT_EQ(item->phase(), Phase::active);
}

TEST_F(EngineMediaObjectTest, anUnloadAskedForBeforeTheLoadRanWins)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    engine = SVEngine::make<Engine>(document, true, 1.0, SVFrameRate(60));
    const auto item = engine->fixtures().at(0);
    // With the queue suspended, both requests are made before either can run, so the order does
    // not depend on the speed of the threads.
    engine->loadQueue().suspend();
    item->loadAsync();
    item->unloadAsync();
    engine->loadQueue().resume();
    ASSERT_TRUE(testsupport::spinUntil([&] { return item->phase() == Phase::inactive; }));
    // The phase can turn inactive before the unload has been counted. Waiting for the count lets
    // the queued work get through before the loads are checked.
    testsupport::spinUntil([&] { return item->unloads == 1; });
    EXPECT_EQ(item->loads, 0);
    // Items join at the start of a frame, so one is run to bring in an item that might still be
    // waiting to join.
    engine->provideProcessingTime(at(0.0));
    EXPECT_TRUE(engine->currentMediaObjects().empty());
}

TEST_F(EngineMediaObjectTest, jumpingBackBeforeTheFirstSlide)
{
    // Five slides of 5 s start at 0, 5, 10, 15 and 20 s. The two images therefore belong to 15 and
    // 20 s, both after the dissolve of slide 1 at 5 s.
    const auto document =
        makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::dissolve, 1.0}, {5.0}, {5.0}, {5.0}});
    addImage(document, 3);
    addImage(document, 4);
    engine = SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
    const auto live = engine->fixtures().at(0);
    const auto loaded = engine->fixtures().at(1);
    live->loadAsync();
    live->didAdvance(3, at(15.0), at(15.0));
    live->provideProcessingTime(at(15.0), at(15.0));
    ASSERT_EQ(live->phase(), Phase::active);
    // This item is loaded but has never been told of an advance, so it has nothing on show to fade
    // out.
    loaded->loadAsync();

    // Back to slide 1: the live item leaves with slide 1's dissolve; the other is 20 s away, beyond the
    // five-second preload interval, and is unloaded.
    live->didAdvance(1, at(30.0), at(5.0));
    loaded->didAdvance(1, at(30.0), at(5.0));
    EXPECT_TRUE(live->allowPhaseOutgoing());
    EXPECT_EQ(live->outgoingDuration(), at(1.0));
    EXPECT_EQ(loaded->phase(), Phase::inactive);
    live->provideProcessingTime(at(30.0), at(5.0));
    EXPECT_EQ(live->phase(), Phase::outgoing);
    // The dissolve began at system time 30 s and lasts 1 s, so the frame at 31 s ends it and
    // unloads the item.
    live->provideProcessingTime(at(31.0), at(6.0));
    EXPECT_EQ(live->phase(), Phase::inactive);
}

TEST_F(EngineMediaObjectTest, theVolumeRule)
{
    const auto item = itemOn(makeDocument({{5.0}, {5.0, ContinueType::slideDuration, SVTransitionType::fade, 2.0}}), 1);
    // A fixed master volume keeps a stored preference from changing the expected numbers. The key
    // is removed at the end, so that later tests do not inherit it.
    platform::prefs().setValue(SVEngineMediaObject::masterVolumeKey, 1.0);
    SVEngineSound values = SVEngineSound::of(SVAudioObject::Values());
    values.volume = 0.8;
    // Without an envelope, an active item's volume is its own value, up to the limit.
    values.volumeEnvelope.reset();
    item->setPhase(Phase::active);
    EXPECT_DOUBLE_EQ(item->currentAudioVolume(values, at(0.0), at(0.0)), 0.8);

    values.volume = 40.0;
    EXPECT_EQ(item->currentAudioVolume(values, at(0.0), at(0.0)), 10.0) << "limited to 10";

    values.volume = 1.0;
    values.volumeEnvelope = SVEnvelope::Curve{{{0.0, 0.0}, {10.0, 1.0}}};
    // Two seconds into the item (its incoming slideshow time is 6 s) is 0.2 of the envelope.
    EXPECT_NEAR(item->currentAudioVolume(values, at(0.0), at(8.0)), 0.2, 1e-12);

    values.volumeEnvelope.reset();
    item->setPhase(Phase::incoming);
    // The fades go by the system time, the second argument, while the envelope goes by the
    // slideshow time, the third. A quarter of a second into the 1 s fade gives 0.25.
    item->setIncomingSystemTime(at(20.0));
    EXPECT_NEAR(item->currentAudioVolume(values, at(20.25), at(0.0)), 0.25, 1e-12) << "fading in over 1 s";
    item->setPhase(Phase::outgoing);
    item->setOutgoingSystemTime(at(30.0));
    // At 31.5 s, 1.5 of the 2 s are over, which leaves 1 - 1.5 / 2 = 0.25 of the volume.
    item->setOutgoingDuration(at(2.0));
    EXPECT_NEAR(item->currentAudioVolume(values, at(31.5), at(0.0)), 0.25, 1e-12) << "fading out over 2 s";

    // Muting wins over the fade, which would still give 0.25 at this time.
    item->setMuted(true);
    EXPECT_EQ(item->currentAudioVolume(values, at(31.5), at(0.0)), 0.0);
    platform::prefs().removeObject(SVEngineMediaObject::masterVolumeKey);
}

TEST_F(EngineMediaObjectTest, anItemOnASlideWithoutIndexIsRefused)
{
    const auto document = makeDocument(1);
    engine = SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
    // Made without a document, this slide has no place in a show and so no index from which a life
    // time could be worked out.
    auto orphan = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    try {
        SVEngineMediaObject::make<FixtureMediaObject>(image, orphan, document,
                                                      std::static_pointer_cast<SVEngineProtocol>(engine));
        FAIL();
    } catch (const SVEngineError &error) {
        EXPECT_EQ(error.code(), SVEngineError::Code::invalidIndex);
    }
    const auto &slide = document->slideObjects()[0];
    const auto item = SVEngineMediaObject::make<FixtureMediaObject>(image, slide, document,
                                                                    std::static_pointer_cast<SVEngineProtocol>(engine));
    // The test held the last owning pointer. Without the engine, working out the life time throws,
    // while reading the range gives two zero times.
    engine.reset();
    EXPECT_THROW(item->resetMediaObjectLifeTime(), SVEngineError) << "the engine is gone";
    EXPECT_EQ(item->slideshowTimeRange(), std::make_pair(SVTime(), SVTime()));
}

} // namespace
