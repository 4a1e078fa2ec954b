/*
 * Tests video layers from position arithmetic through loading, playback, looping and sound to
 * movies that cannot play. The fixture's helpers work in sequence: one prepares the model on a
 * slide, the next makes the object with its renderer and hands it the test's clock and mixer, and
 * the others load it and run frames until a given picture appears. Engine time and the player's
 * clock are separate, so a test that moves one usually has to move the other. Loading and decoding
 * run on other threads, which is why results are awaited and not read at once.
 */
#include "EngineStageFixtures.h"
#include "audio/SVAudioMixer.h"
#include "engine/SVEngineVideoObject.h"
#include "layers/SVVideoObject.h"
#include "platform/media/MediaFixtures.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace engine_video_object_tests {

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;
using Status = SVMetalVideoLayerRenderer::Status;

namespace {

// A renderer whose player reaches `ready` only when the test says so.
class SlowVideoRenderer : public SVMetalVideoLayerRenderer {
public:
    using SVMetalVideoLayerRenderer::SVMetalVideoLayerRenderer;
    // Stands for the end of prerolling; the object sees the change at its next frame.
    void becomeReady() { setStatus(Status::ready); }

protected:
    // Reports success without opening the movie and leaves the status at prerolling. That
    // separates the two conditions a video layer waits for: its load has finished, but its player
    // is not ready.
    bool loadMedia() override
    {
        setStatus(Status::prerolling);
        return true;
    }
};

// Swaps in the slow renderer through the creation hook, so the rest of the video object runs
// unchanged.
class SlowVideoObject : public SVEngineVideoObject {
public:
    using SVEngineVideoObject::SVEngineVideoObject;
    std::shared_ptr<SVLayerRendererProtocol> createVideoLayerRenderer(const SVStageSettingsValues &settings) override
    {
        return std::make_shared<SlowVideoRenderer>(settings);
    }
};

// Video layers on a show of 4-second slides joined by cuts; every player runs on the test's clock and
// sounds into the test's mixer.
class EngineVideoObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SVEngineMediaObject::masterVolume();
        const QDir folder(testsupport::temporaryFolder());
        moviePath = folder.filePath("movie.mp4");
        mediafixtures::writeMovie(moviePath, 30, 64, 48);
    }

    // Puts a video on a slide with its own fades switched off and set to zero. Sound and start
    // times in the tests then come only from what each test sets. Callers may change the returned
    // model further, but before the object is made from it.
    std::shared_ptr<SVVideoObject> video(const QString &path, int slide = 0)
    {
        auto model = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
        SVVideoObject::AudioValues sound = model->audioValues();
        sound.fadeinAutomatic = false;
        sound.fadeinDuration = 0.0;
        sound.fadeoutAutomatic = false;
        sound.fadeoutDuration = 0.0;
        model->setAudioValues(sound);
        place(model, show.slide(slide), path);
        return model;
    }

    // The renderer is created first because clock and mixer belong to it. It can be null, as for a
    // video without a file, and then there is nothing to set up. The clock reads the fixture's
    // member at every call, so assigning that member moves the player's time.
    template <class Kind = SVEngineVideoObject>
    std::shared_ptr<Kind> make(const std::shared_ptr<SVVideoObject> &model, int slide = 0)
    {
        auto object = SVEngineMediaObject::make<Kind>(model, show.slide(slide), show.document, engine);
        object->createLayerRenderer(nullptr);
        if (const auto renderer = object->videoRenderer()) {
            renderer->setClock([this] { return clock; });
            renderer->setMixer(mixer);
        }
        return object;
    }

    // Loaded on the engine's load queue.
    static void load(const std::shared_ptr<SVEngineVideoObject> &object)
    {
        object->loadAsync();
        // A failure here ends only this helper, not the test that called it; the later checks
        // still run.
        ASSERT_TRUE(testsupport::spinUntil([&] { return object->phase() >= Phase::loaded; }));
    }

    // Frames at `seconds` until the player shows the picture of `fileTime` (decoding runs ahead on its own
    // thread); answers whether it did.
    bool showsFrame(const std::shared_ptr<SVEngineVideoObject> &object, double seconds, double fileTime)
    {
        // Sets the player's clock to the same time as the engine's frames. The frame is repeated
        // at that one time until the decoder catches up, and the picture's time is empty as long
        // as none is shown.
        clock = seconds;
        return testsupport::spinUntil([&] {
            engine->frame(object, seconds);
            const auto shown = stageVideo(object->videoRenderer())->currentFrameTime();
            return shown && std::abs(*shown - fileTime) < 0.01;
        });
    }

    // Slide lengths agree with the show below. A test that replaces the engine must do so before
    // it makes an object, since the object is given the engine then.
    std::shared_ptr<FakeEngine> engine = FakeEngine::make({4, 4, 4});
    Show show{3, 4.0};
    // At 8000 samples a second, one tenth of a second is 800 samples.
    std::shared_ptr<SVAudioMixer> mixer = std::make_shared<SVAudioMixer>(8000, 1);
    double clock = 0.0;
    QString moviePath;
};

} // namespace

TEST_F(EngineVideoObjectTest, thePositionInTheFileFollowsSlideshowTimeAndWraps)
{
    // The second slide now begins at 100 s and ends at 150 s, which puts times before, inside and
    // after the layer's lifetime within reach.
    engine = FakeEngine::make({100, 50});
    struct Case {
        bool loops;
        double in, out, seconds, expected;
        const char *label;
    };
    // Inside the lifetime the position is the in point plus the time since 100 s, wrapped to the
    // length of the range. For 10 to 20 at 124 s that is 24 mod 10 = 4, so 14. Out point 0 means
    // the 30 s end, a range of 20: at 125 s, 25 mod 20 = 5, so 15. Without looping nothing is
    // clamped, and 34 lies past both the out point and the file's end.
    const Case cases[] = {
        {true, 10, 20, 105, 15, "inside the first pass"},
        {true, 10, 20, 110, 10, "the second pass begins"},
        {true, 10, 20, 124, 14, "third pass"},
        {true, 10, 0, 105, 15, "out point 0: to the file's end"},
        {true, 10, 0, 125, 15, "wrapping at the 30-second end"},
        {false, 10, 20, 124, 34, "not looping"},
        {true, 10, 20, 99, 0, "before the lifetime"},
        {true, 10, 20, 151, 0, "after the lifetime"},
        {true, 35, 0, 120, 30, "a pass of no length stays at the end instead of spinning"},
        {true, 30, 30, 120, 30, "likewise a range of no length"},
    };
    for (const Case &c : cases) {
        auto model = video(moviePath, 1);
        // The length of 30 s is given by hand, so the position can be computed without loading
        // anything or creating a renderer.
        model->setVideoValues(SVVideoObject::VideoValues{30.0, {64, 48}, 1, true, true});
        SVVideoObject::AudioValues sound = model->audioValues();
        sound.inPoint = c.in;
        sound.outPoint = c.out;
        model->setAudioValues(sound);
        SVVideoObject::AudioOptions options = model->audioOptions();
        options.loops = c.loops;
        model->setAudioOptions(options);
        const auto object = SVEngineMediaObject::make<SVEngineVideoObject>(model, show.slide(1), show.document, engine);
        ASSERT_DOUBLE_EQ(object->incomingSlideshowTime().seconds(), 100.0);
        EXPECT_NEAR(object->localVideoTime(SVTime::fromSeconds(c.seconds)), c.expected, 1e-9) << c.label;
    }
    auto unknown = video(moviePath, 1);
    const auto object = SVEngineMediaObject::make<SVEngineVideoObject>(unknown, show.slide(1), show.document, engine);
    EXPECT_EQ(object->localVideoTime(SVTime::fromSeconds(105)), 0.0) << "without movie facts";
}

TEST_F(EngineVideoObjectTest, playsPausesAndResumesWithTheEngine)
{
    const auto object = make(video(moviePath));
    const auto renderer = stageVideo(object->videoRenderer());
    ASSERT_TRUE(renderer);
    load(object);
    EXPECT_EQ(object->phase(), Phase::loaded);
    EXPECT_EQ(renderer->status(), Status::ready);
    EXPECT_EQ(renderer->currentFrameTime(), 0.0) << "the first picture is there before it plays";

    // The engine tells its objects about every change of state, including those still waiting.
    // Starting the player here would let the movie run before its layer is on screen.
    object->didChangeState(SVEngineState::paused, SVTime(), SVTime());
    object->didChangeState(SVEngineState::playing, SVTime(), SVTime());
    EXPECT_EQ(renderer->status(), Status::ready) << "a video that has not come in is not touched";

    object->setForcePhaseIncoming(true);
    engine->frame(object, 0.0);
    EXPECT_EQ(renderer->status(), Status::playing);
    EXPECT_TRUE(showsFrame(object, 1.25, 1.2));

    // The clock is moved before the change of state, so the player pauses at the same instant the
    // engine names. The picture of 1.3 s is the one on show at 1.35 s.
    clock = 1.35;
    object->didChangeState(SVEngineState::paused, SVTime::fromSeconds(1.35), SVTime::fromSeconds(1.35));
    EXPECT_EQ(renderer->status(), Status::paused);
    EXPECT_TRUE(showsFrame(object, 5.0, 1.3)) << "paused at the pause's frame";
    clock = 5.0;
    object->didChangeState(SVEngineState::playing, SVTime::fromSeconds(5.0), SVTime::fromSeconds(1.35));
    EXPECT_EQ(renderer->status(), Status::playing);
    // The movie goes on from 1.35 s, so 0.2 s later it stands at 1.55 s and shows the picture of
    // 1.5 s. Had the pause counted, it would be at 5.2 s.
    EXPECT_TRUE(showsFrame(object, 5.2, 1.5)) << "resumed where it stood";
    EXPECT_DOUBLE_EQ(renderer->currentTimelinePosition(), 1.55);
}

// Without a clock of its own the movie runs on the engine's time: a second and a quarter of engine time that
// pass in no time on the wall show the picture of 1.2 s, as an offline run must.
TEST_F(EngineVideoObjectTest, framesFollowTheEnginesTimeNotTheWallClock)
{
    // Made by hand and not with the fixture's helper, because that would give the renderer a
    // clock.
    const auto object =
        SVEngineMediaObject::make<SVEngineVideoObject>(video(moviePath), show.slide(0), show.document, engine);
    object->createLayerRenderer(nullptr);
    ASSERT_TRUE(object->videoRenderer());
    object->videoRenderer()->setMixer(mixer);
    load(object);
    object->setForcePhaseIncoming(true);
    // Starting at 100 s shows that the movie counts from the moment it comes in, not from the
    // engine's zero.
    engine->frame(object, 100.0);
    ASSERT_EQ(stageVideo(object->videoRenderer())->status(), Status::playing);
    EXPECT_TRUE(showsFrame(object, 101.25, 1.2));
}

// The engine asks for the load at every frame while it waits; the layer still hears that its movie is there.
TEST_F(EngineVideoObjectTest, loadRequestsAtEveryFrameEndLoaded)
{
    // Repeated because the outcome depends on how the requests fall against the load queue. A
    // further request must neither start the load afresh each time nor lose the news that it has
    // finished.
    for (int round = 0; round < 5; ++round) {
        const auto object = make(video(moviePath));
        const bool loaded = testsupport::spinUntil([&] {
            object->loadAsync();
            return object->phase() == Phase::loaded;
        });
        EXPECT_TRUE(loaded) << "round " << round;
    }
}

TEST_F(EngineVideoObjectTest, aPlayerNotReadyHoldsTheLayerAtLoading)
{
    const auto object = make<SlowVideoObject>(video(moviePath));
    object->setWantsAsyncLoading(false);
    object->loadAsync();
    EXPECT_EQ(object->unconstrainedPhase(), Phase::loaded) << "the movie is loaded";
    // The phase seen from outside is held back by the player's state; the unconstrained one is
    // not.
    EXPECT_EQ(object->phase(), Phase::loading) << "but the player cannot play yet";
    object->setForcePhaseIncoming(true);
    engine->frame(object, 0.0);
    EXPECT_EQ(object->phase(), Phase::loading) << "so it does not come in";
    std::static_pointer_cast<SlowVideoRenderer>(object->videoRenderer())->becomeReady();
    // The forced entry from before is still pending, so the layer comes in at this frame without
    // being asked again.
    engine->frame(object, 0.1);
    EXPECT_EQ(object->phase(), Phase::active);
    EXPECT_EQ(stageVideo(object->videoRenderer())->status(), Status::playing);
}

TEST_F(EngineVideoObjectTest, aLoopingRangePlaysRoundAndRound)
{
    auto model = video(moviePath);
    SVVideoObject::AudioValues sound = model->audioValues();
    sound.inPoint = 1.0;
    sound.outPoint = 2.0;
    model->setAudioValues(sound);
    SVVideoObject::AudioOptions options = model->audioOptions();
    options.loops = true;
    model->setAudioOptions(options);
    const auto object = make(model);
    load(object);
    // The picture ready before playback is the one at the in point, not the first of the file.
    EXPECT_EQ(stageVideo(object->videoRenderer())->currentFrameTime(), 1.0);
    object->setForcePhaseIncoming(true);
    engine->frame(object, 0.0);
    EXPECT_TRUE(showsFrame(object, 0.55, 1.5));
    // The range is 1 s long: 1.25 s is 0.25 s into the second pass, file time 1.25 s, and 2.95 s
    // is 0.95 s into the third, file time 1.95 s.
    EXPECT_TRUE(showsFrame(object, 1.25, 1.2)) << "the second pass";
    EXPECT_TRUE(showsFrame(object, 2.95, 1.9)) << "the third pass";
}

TEST_F(EngineVideoObjectTest, theSoundtrackFadesInThroughTheMixerAndDucksTheOthers)
{
    const QString withSound = QDir(testsupport::temporaryFolder()).filePath("sound.mkv");
    writeMovieWithTone(withSound, 20);
    // A video's sound fades in over the transition into its slide: a dissolve of 1 s here.
    engine = FakeEngine::make({4, 4, 4}, FakeEngine::transition(SVTransitionType::dissolve, 1.0));
    auto model = video(withSound);
    SVVideoObject::AudioValues sound = model->audioValues();
    sound.duckingEnabled = true;
    sound.duckingFactor = 0.6;
    model->setAudioValues(sound);
    const auto object = make(model);
    load(object);
    ASSERT_TRUE(stageVideo(object->videoRenderer())->hasSoundtrack());
    object->setForcePhaseIncoming(true);
    engine->frame(object, 0.0);
    EXPECT_EQ(engine->masterDuckingObject(), object);
    // Each round advances the engine by 0.1 s and renders the matching 800 samples. Fourteen
    // rounds go 0.4 s past the fade, to see the volume stay at 1.
    for (int frame = 1; frame <= 14; ++frame) {
        const double seconds = 0.1 * frame;
        engine->frame(object, seconds);
        const auto block = mixer->render(800);
        EXPECT_NEAR(stageVideo(object->videoRenderer())->volume(), std::min(seconds, 1.0), 1e-9) << seconds;
        // Measured in the sound itself, so the tolerance is wider than for the volume that was
        // set. The second argument is the sample position at which this block began.
        EXPECT_NEAR(gainAtEnd(block, int64_t(frame - 1) * 800), std::min(seconds, 1.0), 0.03) << seconds;
    }
    EXPECT_NEAR(engine->currentDuckingFactor(), 0.6, 1e-9) << "the others play at 0.4";
    EXPECT_EQ(object->duckingPriority(), 25);
}

TEST_F(EngineVideoObjectTest, aFadeInOffsetDelaysTheStart)
{
    auto model = video(moviePath);
    SVVideoObject::AudioValues sound = model->audioValues();
    sound.fadeinOffset = 2.0;
    model->setAudioValues(sound);
    const auto object = make(model);
    EXPECT_DOUBLE_EQ(object->incomingOffset().seconds(), 2.0);
    load(object);
    // Tells the object that the slide has begun. Entry is not forced here, since the test is about
    // the layer waiting out its own offset: still loaded at 1.9 s, active at 2.0 s.
    object->didAdvance(0, SVTime(), SVTime());
    engine->frame(object, 1.9);
    EXPECT_EQ(object->phase(), Phase::loaded);
    engine->frame(object, 2.0);
    EXPECT_EQ(object->phase(), Phase::active);
    EXPECT_EQ(stageVideo(object->videoRenderer())->status(), Status::playing);
}

TEST_F(EngineVideoObjectTest, moviesThatCannotPlayFailTheLayerInsteadOfHoldingTheShow)
{
    const QDir folder(testsupport::temporaryFolder());
    const QString truncated = folder.filePath("truncated.mp4");
    writeTruncatedCopy(moviePath, truncated, 600);
    const QString picture = folder.filePath("picture.png");
    writePicture(picture, 8, 8);
    // Four ways to have no playable movie: no file, a deleted one, one cut short and one that is a
    // picture. Only the first leaves the object without a renderer, yet it too must end as failed
    // and not wait for a load.
    for (const QString &path : {QString(), folder.filePath("missing.mp4"), truncated, picture}) {
        const auto object = make(video(path));
        EXPECT_EQ(object->layerRenderers().empty(), path.isEmpty()) << "no working file, no renderer";
        object->loadAsync();
        EXPECT_TRUE(testsupport::spinUntil([&] { return object->phase() == Phase::failed; })) << path.toStdString();
    }
}

TEST_F(EngineVideoObjectTest, setUpNamesAndDucking)
{
    auto model = video(moviePath);
    SVVideoObject::AudioValues sound = model->audioValues();
    sound.inPoint = 0.5;
    sound.outPoint = 2.5;
    sound.playbackSpeed = 2.0;
    model->setAudioValues(sound);
    const auto object = make(model);
    object->setRenderScale(2.0);
    object->setMediaContentScale(3.0);
    // The content scale of 3 does not enter for a video; a picture layer is compensated for both
    // scales.
    EXPECT_DOUBLE_EQ(object->zoomCompensationFactor(), 2.0);
    EXPECT_EQ(object->displayName(), QStringLiteral("Video.1.1"));
    EXPECT_EQ(object->debugName(), QStringLiteral("SVEngineVideoObject.0.0"));
    EXPECT_EQ(object->duckingPriority(), 25);
    // Ducking was not enabled on this model, so the factor is 0 although the priority is the same
    // as for a video that ducks.
    EXPECT_EQ(object->duckingFactor(), 0.0);
    const auto renderer = stageVideo(object->videoRenderer());
    // The renderer was given range and speed when it was created, before any load.
    EXPECT_EQ(renderer->inPoint(), 0.5);
    EXPECT_EQ(renderer->outPoint(), 2.5);
    EXPECT_DOUBLE_EQ(renderer->playbackSpeed(), 2.0);
    EXPECT_FALSE(renderer->isAnimated());
    EXPECT_EQ(renderer->url(), QUrl::fromLocalFile(moviePath));
}

} // namespace engine_video_object_tests
