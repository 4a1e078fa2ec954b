/*
 * Drives the scrubbing engine through a stepped stage view: a test sets the playhead by stepping
 * the view to a time, and the engine, as the view's render delegate, decides from that time which
 * slide is current, which layers are loaded and what they show. Media load in the background, so
 * the tests keep stepping or polling until a phase is reached and only then check exact values.
 * SetUp finishes the document before it creates the engine and its renderers; a test that changes
 * a layer's lifetime afterwards makes a new engine.
 */
#include "EngineStageFixtures.h"
#include "document/SVDocument.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVScrubbingEngine.h"
#include "engine/SVScrubbingImageObject.h"
#include "engine/SVScrubbingVideoObject.h"
#include "gpustage/SVSteppedStageView.h"
#include "layers/SVImageObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "platform/media/MediaFixtures.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "renderers/SVScrubbingVideoLayerRenderer.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;

namespace {

// Three slides of 4 seconds (checkpoints 0, 4, 8, the closing slide at 12), joined by cuts except a
// dissolve of 1 s into slide 1. Each slide has a picture layer; slide 0 also a hidden layer, a transparent
// placeholder and a sound, slide 1 a video with in point 2 s.
class ScrubbingEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir folder(testsupport::temporaryFolder());
        const QString picture = folder.filePath("picture.png");
        writePicture(picture, 32, 32);
        const QString movie = folder.filePath("movie.mp4");
        mediafixtures::writeMovie(movie, 60, 64, 48);
        for (int i = 0; i < 3; ++i) {
            auto transition = show.slide(i)->transitionObject();
            auto values = transition->values();
            // Transition i leads into slide i, so the dissolve covers 4 to 5 s. Slide 0 stays
            // visible through it and ends at 5 s instead of 4.
            values.type = i == 1 ? SVTransitionType::dissolve : SVTransitionType::cut;
            values.duration = i == 1 ? 1.0 : 0.0;
            transition->setValues(values);
            layers[i] = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            // A constant envelope of 1 keeps the layer's own opacity out of the results, so that a
            // test can expect exactly 1.0 while the layer is shown.
            layers[i]->setVisualValues([&] {
                auto visual = layers[i]->visualValues();
                visual.opacityEnvelope = envelope({0, 1, 1, 1});
                return visual;
            }());
            // The picture goes to index 0 on each slide. layer() relies on that, and on slide 1 it
            // puts the video at index 1.
            place(layers[i], show.slide(i), picture, 0);
        }
        auto hidden = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        place(hidden, show.slide(0), picture, 1);
        hidden->setHidden(true);
        place(SVModelObject::make<SVTransparentObject>(nullptr, nullptr), show.slide(0), QString(), 2);
        auto sound = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        show.slide(0)->insertObjectInAudioObjects(sound, 0);
        video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
        video->setVideoValues(SVVideoObject::VideoValues{6.0, {64, 48}, 1, true, true});
        auto sound1 = video->audioValues();
        // With the in point at 2 s, the video time at a playhead t on slide 1 is t - 4 + 2.
        sound1.inPoint = 2.0;
        video->setAudioValues(sound1);
        place(video, show.slide(1), movie, 1);

        engine = SVScrubbingEngine::create(show.document, view, nullptr);
        // Comes after all layers are in place, as the engine's media objects are made from the
        // document in the state it has here.
        engine->createRenderers();
    }

    // Frames at the time until the condition holds (loading runs on the engine's load queue).
    bool scrubTo(double seconds, const std::function<bool()> &done)
    {
        // Each poll draws a frame first and then asks the condition, so the condition sees the
        // state after that frame. The result is false if the condition is not met in time, so
        // callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
        return testsupport::spinUntil([&] {
            view->step(SVTime::fromSeconds(seconds));
            return done();
        });
    }

    // Gives the engine's object for the slide's picture, not the document's layer. It is looked up
    // anew at each call, so it follows a replaced engine.
    std::shared_ptr<SVEngineVisualObject> layer(int slide) const
    {
        return std::dynamic_pointer_cast<SVEngineVisualObject>(
            engine->slideObjects()[size_t(slide)]->mediaObjects()[0]);
    }

    // Members are destroyed in reverse order: the fixture lets go of the engine first, then of the
    // view, and of the show last.
    Show show{3, 4.0};
    std::shared_ptr<SVImageObject> layers[3];
    std::shared_ptr<SVVideoObject> video;
    std::shared_ptr<SVSteppedStageView> view = std::make_shared<SVSteppedStageView>();
    std::shared_ptr<SVScrubbingEngine> engine;
};

} // namespace

TEST_F(ScrubbingEngineTest, buildsOnlyTheVisibleLayersAsScrubbingObjects)
{
    const auto &first = engine->slideObjects()[0]->mediaObjects();
    // Slide 0 holds four objects in the document, and only the visible picture may get a media
    // object.
    ASSERT_EQ(first.size(), 1u) << "no hidden layer, no placeholder, no sound";
    EXPECT_TRUE(std::dynamic_pointer_cast<SVScrubbingImageObject>(first[0]));
    EXPECT_TRUE(first[0]->wantsAsyncLoading());
    const auto &second = engine->slideObjects()[1]->mediaObjects();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVScrubbingVideoObject>(second[1]));
    // This link is what carries view->step() into the engine; without it no frame would reach it.
    EXPECT_EQ(view->renderDelegate(), std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    EXPECT_EQ(engine->preloadInterval(), SVTime(0, 60));

    // The request to play is accepted without an error but has no effect, and stop() below may
    // likewise be called although canStop() is false.
    engine->setState(SVEngineState::playing);
    EXPECT_EQ(engine->state(), SVEngineState::paused) << "always paused";
    EXPECT_FALSE(engine->canStop());
    EXPECT_NO_THROW(engine->stop());
    EXPECT_FALSE(engine->supportsLoopAround());
}

TEST_F(ScrubbingEngineTest, theSlideUnderATime)
{
    struct Case {
        double seconds;
        int index;
    };
    // Times outside the show are clamped: -1 s gives slide 0 and 100 s the closing slide, index 3.
    // A checkpoint belongs to the slide that begins there, so 3.99 s is slide 0 and 4 s is slide
    // 1.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{3.99, 0}, Case{4, 1}, Case{9, 2}, Case{100, 3}})
        EXPECT_EQ(engine->slideIndex(SVTime::fromSeconds(c.seconds)), c.index) << c.seconds;
    EXPECT_TRUE(engine->canAdvance(engine->count())) << "the closing slide needs no media";
}

TEST_F(ScrubbingEngineTest, loadsThreeSlidesAroundThePlayheadAndFollowsIt)
{
    int willChangeCount = 0;
    // The subscription is kept in a variable so that it lasts through the test while frames are
    // counted.
    auto subscription = engine->objectWillChange().sink([&] { ++willChangeCount; });
    ASSERT_TRUE(scrubTo(1.0, [&] { return layer(0)->phase() == Phase::active; }));
    EXPECT_GT(willChangeCount, 0) << "a signal every frame";
    EXPECT_EQ(engine->currentSlideIndex(), 0);
    // The lifetime runs from 0 to 5 s, so 1 s is 1 / 5 = 0.2.
    EXPECT_NEAR(layer(0)->currentFraction(), 0.2, 1e-9) << "its lifetime runs to the end of the dissolve out, 5 s";
    EXPECT_DOUBLE_EQ(layer(0)->currentOpacity(), 1.0);
    // No frame is stepped in this wait: the load was started by the earlier frames and has to
    // finish by itself. The layer stops at loaded, because its slide is not yet on the stage.
    EXPECT_TRUE(testsupport::spinUntil([&] { return layer(1)->phase() == Phase::loaded; })) << "the neighbour loads";
    EXPECT_EQ(layer(2)->phase(), Phase::inactive) << "two slides away";

    // The next slide becomes current once its media are there; its layers come in from the time alone.
    ASSERT_TRUE(scrubTo(5.0, [&] { return engine->currentSlideIndex() == 1 && layer(1)->phase() == Phase::active; }));
    EXPECT_EQ(engine->phase(), SVEnginePhase::slide);
    // 4.1 s lies inside the dissolve from 4 to 5 s, so the layer is on its way in again although
    // it was active at 5 s.
    ASSERT_TRUE(scrubTo(4.1, [&] { return layer(1)->phase() == Phase::incoming; }));
    EXPECT_EQ(engine->phase(), SVEnginePhase::slide) << "scrubbing back into the transition keeps the slide phase";

    // Far on: slide 0's layer leaves the window and is unloaded for good, not put back on the stage.
    ASSERT_TRUE(scrubTo(9.0, [&] { return engine->currentSlideIndex() == 2 && layer(0)->phase() == Phase::inactive; }));
    // More frames at the same time, and then the work queued for the main thread, give a wrong
    // reactivation the chance to happen before the checks.
    for (int i = 0; i < 5; ++i)
        view->step(SVTime::fromSeconds(9.0));
    testsupport::drainMainQueue();
    EXPECT_EQ(layer(0)->phase(), Phase::inactive);
    EXPECT_FALSE(engine->currentMediaObjects().contains(layer(0)));
    // The renderer object outlives the unloading; only its picture is released.
    EXPECT_FALSE(std::dynamic_pointer_cast<SVMetalLayerRenderer>(layer(0)->layerRenderer())->picture());
    EXPECT_DOUBLE_EQ(layer(1)->currentOpacity(), 0.0) << "from its unloading time on";
    // Slide 1 lasts from 4 to 8 s and ends with a cut, so at 9 s the fraction is 5 / 4 = 1.25. It
    // is not clamped to 1.
    EXPECT_GT(layer(1)->currentFraction(), 1.0);

    // And back: it loads again.
    ASSERT_TRUE(scrubTo(1.0, [&] { return engine->currentSlideIndex() == 0 && layer(0)->phase() == Phase::active; }));
}

TEST_F(ScrubbingEngineTest, aLayerOverSeveralSlidesStaysLoadedOverItsLaterSlides)
{
    // Slide 0's picture now lasts to the closing slide: at 9 s (slide 2) only its first slide is outside
    // the window, and it stays on the stage.
    auto values = layers[0]->mediaValues();
    values.lifetime = 3;
    layers[0]->setMediaValues(values);
    // The engine from SetUp was built with the old lifetime. The new one takes over the same view,
    // so scrubTo() drives it without further changes.
    engine = SVScrubbingEngine::create(show.document, view, nullptr);
    engine->createRenderers();
    ASSERT_EQ(layer(0)->slideIndexRange(), std::make_pair(0, 3));
    ASSERT_TRUE(scrubTo(9.0, [&] { return engine->currentSlideIndex() == 2 && layer(0)->phase() == Phase::active; }));
    // The playhead moves from 9.0 to 9.4 s, and the layer must stay active in every frame, not
    // just at the end: unloading and loading again in between would fail here.
    for (int i = 0; i < 5; ++i) {
        view->step(SVTime::fromSeconds(9.0 + 0.1 * i));
        EXPECT_EQ(layer(0)->phase(), Phase::active) << i;
    }
    EXPECT_TRUE(engine->currentMediaObjects().contains(layer(0)));
    // Back at slide 0, slide 2 is two slides away, so its picture has to go, while the long layer
    // is active on its own first slide.
    EXPECT_TRUE(scrubTo(1.0, [&] { return engine->currentSlideIndex() == 0 && layer(2)->phase() == Phase::inactive; }))
        << "single-slide layers still leave the window";
    EXPECT_EQ(layer(0)->phase(), Phase::active);
}

TEST_F(ScrubbingEngineTest, theVideoShowsTheFrameAtThePlayhead)
{
    EXPECT_FALSE(engine->currentVideoTime()) << "slide 0 has no video";
    const auto object = std::dynamic_pointer_cast<SVScrubbingVideoObject>(engine->slideObjects()[1]->mediaObjects()[1]);
    ASSERT_TRUE(scrubTo(5.5, [&] { return engine->currentSlideIndex() == 1 && object->phase() == Phase::active; }));
    ASSERT_TRUE(engine->currentVideoTime());
    // 5.5 s is 1.5 s into slide 1, and the in point adds 2 s: 3.5 s.
    EXPECT_NEAR(*engine->currentVideoTime(), 3.5, 1e-9);
    const auto renderer =
        std::dynamic_pointer_cast<SVScrubbingVideoLayerRenderer>(object->scrubbingVideoLayerRenderer());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(object->layerRenderer(), object->scrubbingVideoLayerRenderer());
    EXPECT_NEAR(renderer->time(), 3.5, 1e-9);
    // The renderer knows its time at once, but the decoded frame may arrive later, so this one is
    // polled for. The tolerance allows for frame times that are not exactly 3.5.
    EXPECT_TRUE(testsupport::spinUntil([&] {
        const auto shown = renderer->currentFrameTime();
        return shown && std::abs(*shown - 3.5) < 0.01;
    }));
    // 4.5 s is 0.5 s into the slide, so the frame at 2.5 s is due, one second before the one
    // shown. The time is still inside the dissolve, where the video already follows the playhead.
    ASSERT_TRUE(scrubTo(4.5, [&] {
        const auto shown = renderer->currentFrameTime();
        return shown && std::abs(*shown - 2.5) < 0.01;
    })) << "backwards as well";
}
