/*
 * Checks what a picture layer shows while a show runs: the transform, opacity and mask derived at
 * each frame, the snapshots its renderer receives, and the phases it passes through when loading
 * succeeds, fails or is undone. Two tables pin the interpolation and easing functions on their
 * own. The tests after them build an object on a fake engine and usually take it through make,
 * create renderer, load, force in and then frames at chosen system times. Model settings have to
 * be in place before the object is made, because it works from copies taken at that moment.
 */
#include "EngineStageFixtures.h"
#include "audio/SVEngineError.h"
#include "engine/SVCoreBundle.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVEngineTextObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalTextLayerRenderer.h"
#include "support/RecordingRenderers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;
using T = SVTransform::Values;

namespace {

// Compares with EXPECT, not ASSERT, so one wrong value does not stop the rows of a table that
// follow; the label tells which row it was.
void expectTransform(const T &actual, const T &expected, const std::string &label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << label;
    EXPECT_NEAR(actual.zoom, expected.zoom, 1e-9) << label;
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-9) << label;
}

// One image layer on the first slide of a show of 10-second slides joined by cuts: its lifetime is the
// first slide, 10 s, and it comes in when the test forces it at system time 0.
class EngineImageObjectTest : public ::testing::Test {
protected:
    // The numbers are chosen so that each value can be worked out by hand. The speed curve is flat
    // at 1, so progress equals the lifetime fraction. Opacity rises over the first fifth and falls
    // over the last, so fraction 0.1 gives 0.1 / 0.2 = 0.5. Layer and mask have different zoom
    // ranges, 1 to 4 and 1 to 2, so mixing up their transforms would show.
    void SetUp() override
    {
        folder = QDir(testsupport::temporaryFolder());
        picturePath = folder.filePath("photo.png");
        writePicture(picturePath, 64, 32);
        image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        image->setStoredTransforms(keyframes({0, 0, 1, 0}, {30, 0, 4, 90}));
        image->setStoredAnimations({envelope({0, 1, 1, 1})});
        SVVisualObject::VisualValues visual = image->visualValues();
        visual.opacityEnvelope = envelope({0, 0, 0.2, 1, 0.8, 1, 1, 0});
        image->setVisualValues(visual);
        image->effectMask()->setStoredTransforms(keyframes({0, 0, 1, 0}, {10, -10, 2, 0}));
    }

    // Brings a layer on screen in one call. Loading is made synchronous first, so the phase is
    // settled when loadAsync returns and the frame at 0 can already make the object active. A
    // picture that cannot be read leaves it failed instead, so callers check the phase themselves.
    // The layer must have been placed on the slide beforehand.
    std::shared_ptr<SVEngineImageObject> start(const std::shared_ptr<SVImageObject> &layer, Show &show, int slide = 0)
    {
        auto object = SVEngineMediaObject::make<SVEngineImageObject>(layer, show.slide(slide), show.document, engine);
        object->setWantsAsyncLoading(false);
        object->createLayerRenderer(nullptr);
        object->loadAsync();
        object->setForcePhaseIncoming(true);
        engine->frame(object, 0.0);
        return object;
    }

    // Shortcut for the fixture's own image: puts it on the first slide with the readable photo,
    // then starts it.
    std::shared_ptr<SVEngineImageObject> start(Show &show)
    {
        place(image, show.slide(0), picturePath);
        return start(image, show);
    }

    std::shared_ptr<FakeEngine> engine = FakeEngine::make({10, 10, 10});
    QDir folder;
    QString picturePath;
    std::shared_ptr<SVImageObject> image;
};

} // namespace

// Zoom is interpolated as a power: start * (finish / start)^t. Position then covers the same share
// of its path as the zoom has covered of its range. From 1 to 4 at t = 0.5 the zoom is 2, the
// share is (2 - 1) / (4 - 1) = 1/3, and x is 10 of 30. At t = 2 the zoom is 16, the share 5, and x
// is 150.
TEST(EngineObjectInterpolationTest, zoomMovesGeometricallyAndPositionFollowsIt)
{
    struct Case {
        T start, finish;
        double t;
        T expected;
        const char *label;
    };
    // Halfway zooms for the two rows around the limit where position changes its rule. The zoom
    // itself is geometric in both; x is 5 at a ratio of 1.02 but about 4.96 at 1.03. The linear
    // rule also covers equal zooms, where the share would be a division by zero.
    const double root102 = std::sqrt(1.02);
    const double root103 = std::sqrt(1.03);
    const Case cases[] = {
        {{0, 0, 1, 0}, {30, 0, 4, 0}, 0.0, {0, 0, 1, 0}, "start"},
        {{0, 0, 1, 0}, {30, 0, 4, 0}, 0.5, {10, 0, 2, 0}, "a zoom from 1 to 4 passes 2 halfway, a third of the way"},
        {{0, 0, 1, 0}, {30, 0, 4, 0}, 1.0, {30, 0, 4, 0}, "finish"},
        {{0, 0, 4, 0}, {30, 0, 1, 0}, 0.5, {20, 0, 2, 0}, "zooming out"},
        {{0, 0, 1, 0}, {30, 0, 4, 0}, 2.0, {150, 0, 16, 0}, "beyond the finish it extrapolates"},
        {{0, 0, 2, 0}, {10, 20, 2, 0}, 0.25, {2.5, 5, 2, 0}, "equal zooms move linearly"},
        {{0, 0, 1, 0}, {10, 0, 1.02, 0}, 0.5, {5, 0, root102, 0}, "a ratio of exactly 1.02 still moves linearly"},
        {{0, 0, 1, 0}, {10, 0, 1.03, 0}, 0.5, {10 * (root103 - 1) / 0.03, 0, root103, 0}, "1.03 follows the zoom"},
        {{0, 0, 0, 0}, {0, 0, 1, 0}, 0.0, {0, 0, 0.001, 0}, "a zoom of 0 counts as 0.001"},
        {{0, 0, 1, 0}, {0, 0, 4, 90}, 0.5, {0, 0, 2, 45}, "rotation is linear whatever the zoom does"},
    };
    for (const Case &c : cases)
        expectTransform(SVEngineVisualObject::interpolate({c.start, c.finish}, c.t), c.expected, c.label);
    // With a single keyframe t has no effect, and with none the result is the identity transform,
    // zoom 1 and not 0.
    expectTransform(SVEngineVisualObject::interpolate({{5, 6, 7, 8}}, 0.5), {5, 6, 7, 8}, "one keyframe");
    expectTransform(SVEngineVisualObject::interpolate({}, 0.5), {0, 0, 1, 0}, "no keyframe");
}

TEST(EngineObjectEasingTest, easingTable)
{
    struct Case {
        double actual, expected;
        const char *label;
    };
    // The three-argument form takes the lengths of the ramps as shares of the whole. With 0.5 and
    // 0.5 there is no level part and the peak speed is 2, so 0.25 gives 2 * 0.25 * 0.25 = 0.125.
    // The span form scales that: 2.5 of 10 becomes 1.25. Input outside the range is clamped, and
    // NaN counts as the start.
    const Case cases[] = {
        {easeInOut(0.5, 0.0, 0.0), 0.5, "no easing is linear"},
        {easeInOut(0.25, 0.5, 0.5), 0.125, "easing in"},
        {easeInOut(0.75, 0.5, 0.5), 0.875, "easing out"},
        {easeInOut(-1.0, 0.2, 0.2), 0.0, "before the start"},
        {easeInOut(2.0, 0.2, 0.2), 1.0, "after the end"},
        {easeInOut(std::nan(""), 0.2, 0.2), 0.0, "not a number"},
        {easeInOut(1.5, 1.0, 2.0, 3.0, 4.0), 0.0625, "rising speed"},
        {easeInOut(2.5, 1.0, 2.0, 3.0, 4.0), 0.5, "full speed"},
        {easeInOut(3.5, 1.0, 2.0, 3.0, 4.0), 0.9375, "falling speed"},
        {easeInOutSpan(2.5, 0.0, 10.0, 0.5, 0.5), 1.25, "over a span"},
        {easeInOutSpan(5.0, 0.0, 10.0, 0.0, 0.0), 5.0, "over a span, linear"},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-12) << c.label;
}

TEST_F(EngineImageObjectTest, framesFollowTheLifetimeFraction)
{
    Show show(3);
    const auto object = start(show);
    ASSERT_EQ(object->phase(), Phase::active);
    struct Frame {
        double seconds, fraction, x, zoom, rotation, opacity, maskX;
    };
    // At 1 s the fraction is 0.1 and the zoom 4^0.1, about 1.149, so x is 30 * 0.149 / 3, about
    // 1.49, while rotation is plainly 9 of 90 degrees. The mask's zoom range is 1 wide, so its x
    // needs no divisor.
    const Frame frames[] = {
        {0.0, 0.0, 0, 1, 0, 0.0, 0},
        {1.0, 0.1, 30.0 * (std::pow(4.0, 0.1) - 1) / 3, std::pow(4.0, 0.1), 9, 0.5, 10 * (std::pow(2.0, 0.1) - 1)},
        {5.0, 0.5, 10, 2, 45, 1.0, 10 * (std::sqrt(2.0) - 1)},
        {9.0, 0.9, 30.0 * (std::pow(4.0, 0.9) - 1) / 3, std::pow(4.0, 0.9), 81, 0.5, 10 * (std::pow(2.0, 0.9) - 1)},
    };
    for (const Frame &f : frames) {
        engine->frame(object, f.seconds);
        const std::string label = "at " + std::to_string(f.seconds) + " s";
        EXPECT_NEAR(object->currentFraction(), f.fraction, 1e-9) << label;
        expectTransform(object->currentLayerTransform(), {f.x, 0, f.zoom, f.rotation}, label);
        EXPECT_NEAR(object->currentOpacity(), f.opacity, 1e-9) << label;
        EXPECT_NEAR(object->currentMaskTransform().x, f.maskX, 1e-9) << label;
    }
    // A layer that stays on screen longer than planned goes on past 1 and extrapolates.
    object->setAllowPhaseOutgoing(false);
    // Blocking the outgoing phase above keeps the layer active past its 10 seconds. The transform
    // runs on to 4^1.2, but opacity stays at the last point of its curve, which is 0.
    engine->frame(object, 12.0);
    EXPECT_NEAR(object->currentFraction(), 1.2, 1e-9);
    EXPECT_NEAR(object->currentLayerTransform().zoom, std::pow(4.0, 1.2), 1e-9);
    EXPECT_NEAR(object->currentOpacity(), 0.0, 1e-12);
}

TEST_F(EngineImageObjectTest, theSpeedCurveWarpsProgressAndTheZoomIsCompensated)
{
    // Speed rising from 0 to 1 over the first half: a quarter of the area is covered halfway.
    image->setStoredAnimations({envelope({0.5, 1, 1, 1})});
    Show show(3);
    const auto object = start(show);
    // The two scales multiply to 3, and the layer's zoom is divided by that. The position is
    // worked out from the zoom before the division, so x is unaffected.
    object->setRenderScale(2.0);
    object->setMediaContentScale(1.5);
    engine->frame(object, 5.0);
    // The ramp covers 0.5 * 1 / 2 = 0.25 and the level half 0.5, 0.75 together, so a third of the
    // movement is done at half the time.
    const double progress = 0.25 / 0.75;
    EXPECT_NEAR(object->currentLayerTransform().zoom, std::pow(4.0, progress) / 3.0, 1e-9);
    EXPECT_NEAR(object->currentLayerTransform().x, 30.0 * (std::pow(4.0, progress) - 1) / 3, 1e-9);
    EXPECT_NEAR(object->currentMaskTransform().zoom, std::pow(2.0, progress), 1e-9) << "the mask is not compensated";
    EXPECT_NEAR(object->currentOpacity(), 1.0, 1e-12) << "opacity reads the unwarped fraction";
}

TEST_F(EngineImageObjectTest, aSlideThatDoesNotAnimateShowsTheStartKeyframes)
{
    Show show(3, 10.0, false);
    const auto object = start(show);
    // The fractions here are 0, 0.5 and 0.9, so a layer that still animated would differ from its
    // start keyframe at the second and third frame.
    for (double seconds : {0.0, 5.0, 9.0}) {
        engine->frame(object, seconds);
        expectTransform(object->currentLayerTransform(), {0, 0, 1, 0}, "layer");
        expectTransform(object->currentMaskTransform(), {0, 0, 1, 0}, "mask");
    }
}

// The lifetime of such a slide is open-ended, so the transform must not extrapolate as it does for
// a layer that merely stays too long. The fraction still counts on to 25 / 10 = 2.5; only the
// progress is held at 1, which keeps the rotation at 90 and not 225.
TEST_F(EngineImageObjectTest, aSlideWaitingForTheUserHoldsTheFinishKeyframe)
{
    Show show(3);
    show.slide(0)->setValues([&] {
        auto values = show.slide(0)->values();
        values.continueType = SVSlideObject::Values::ContinueType::userEvent;
        return values;
    }());
    const auto object = start(show);
    object->setAllowPhaseOutgoing(false);
    engine->frame(object, 25.0);
    EXPECT_NEAR(object->currentFraction(), 2.5, 1e-9);
    expectTransform(object->currentLayerTransform(), {30, 0, 4, 90}, "held at the finish");
}

TEST_F(EngineImageObjectTest, aPauseFreezesTheFrameAndTheResumeGoesOnWithoutAJump)
{
    Show show(3);
    const auto object = start(show);
    engine->frame(object, 4.0);
    // The first time is the system clock, the second the position in the slideshow. They are equal
    // here and drift apart during the pause.
    object->didChangeState(SVEngineState::paused, SVTime::fromSeconds(4.0), SVTime::fromSeconds(4.0));
    engine->frame(object, 8.0);
    EXPECT_NEAR(object->currentFraction(), 0.4, 1e-9);
    const T frozen = object->currentLayerTransform();
    // Six seconds of system time have passed but the slideshow still stands at 4. The object has
    // to take those six seconds off later frames: at 11 s it is (11 - 6) / 10 = 0.5 through its
    // life.
    object->didChangeState(SVEngineState::playing, SVTime::fromSeconds(10.0), SVTime::fromSeconds(4.0));
    engine->frame(object, 10.0);
    EXPECT_NEAR(object->currentFraction(), 0.4, 1e-9);
    expectTransform(object->currentLayerTransform(), frozen, "resumed where it stood");
    engine->frame(object, 11.0);
    EXPECT_NEAR(object->currentFraction(), 0.5, 1e-9);
}

// Follows one renderer from creation to unload. It must hold its snapshots as soon as it is
// created, before anything is loaded, while the picture exists only between load and unload.
TEST_F(EngineImageObjectTest, theRendererGetsTheSnapshotsAndThePicture)
{
    SVVisualObject::PlaceholderValues placeholder;
    placeholder.isPlaceholder = true;
    placeholder.applyPlaceholderStyle = true;
    image->setPlaceholderValues(placeholder);
    image->effectChromaKey()->setValues([&] {
        auto values = image->effectChromaKey()->values();
        values.debug = 2;
        return values;
    }());
    Show show(3);
    place(image, show.slide(0), picturePath);
    auto object = SVEngineMediaObject::make<SVEngineImageObject>(image, show.slide(0), show.document, engine);
    // Animation flag and render scale are set before the renderer is created, since the checks
    // below expect it to have them from creation.
    object->setIsAnimated(true);
    object->setRenderScale(1.5);
    object->createLayerRenderer(nullptr);
    ASSERT_EQ(object->layerRenderers().size(), 1u);
    const auto renderer =
        std::dynamic_pointer_cast<RecordingLayerRendererOf<SVMetalImageLayerRenderer>>(object->layerRenderer());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->url(), QUrl::fromLocalFile(picturePath));
    EXPECT_DOUBLE_EQ(renderer->renderScale(), 1.5);
    EXPECT_TRUE(renderer->isAnimated());
    EXPECT_FALSE(renderer->placeholderValues().isPlaceholder) << "playback never draws placeholder styling";
    EXPECT_EQ(renderer->transformValues(), image->transformValues());
    ASSERT_TRUE(renderer->pipelineEffectValues());
    // The model asks for debug view 2; the snapshot turns it into 0, as it also drops the
    // placeholder flag set above.
    EXPECT_EQ(renderer->pipelineEffectValues()->chromaKey[&SVChromaKeyEffectValues::debug], 0)
        << "no diagnostic view of the key";
    EXPECT_EQ(renderer->pipelineBuildCount(), 1);

    object->setWantsAsyncLoading(false);
    object->loadAsync();
    EXPECT_EQ(object->phase(), Phase::loaded);
    // Loading also enters the object in the engine's list of current media objects.
    EXPECT_TRUE(engine->currentMediaObjects().contains(object));
    ASSERT_TRUE(renderer->picture());
    EXPECT_EQ(renderer->pixelSize(), QSizeF(64, 32));
    object->unloadAsync();
    EXPECT_EQ(object->phase(), Phase::inactive);
    EXPECT_FALSE(renderer->picture());
    EXPECT_EQ(renderer->unloadCount(), 1);
}

TEST_F(EngineImageObjectTest, laterEditsOfTheModelDoNotReachTheRunningShow)
{
    Show show(3);
    const auto object = start(show);
    // Had these edits come through, opacity at the middle would be 0.25 + 0.75 / 2 = 0.625, and a
    // speed rising from 0 would put progress at 0.25 and the zoom at about 1.41.
    image->opacityEnvelope()->points()[1]->setY(0.25);
    image->animationEnvelope()->points()[0]->setY(0.0);
    engine->frame(object, 5.0);
    EXPECT_NEAR(object->currentOpacity(), 1.0, 1e-12);
    EXPECT_NEAR(object->currentLayerTransform().zoom, 2.0, 1e-9);
}

TEST_F(EngineImageObjectTest, namesCountSlidesAndLayersForPeopleAndFromZeroForTheLog)
{
    Show show(3);
    // Two other layers go in first so that the image has index 2 on slide index 1. Slide and layer
    // numbers then differ, and swapping them in a name would be noticed.
    place(SVModelObject::make<SVImageObject>(nullptr, nullptr), show.slide(1), picturePath, 0);
    place(SVModelObject::make<SVImageObject>(nullptr, nullptr), show.slide(1), picturePath, 1);
    place(image, show.slide(1), picturePath, 2);
    const auto object = SVEngineMediaObject::make<SVEngineImageObject>(image, show.slide(1), show.document, engine);
    EXPECT_EQ(object->displayName(), QStringLiteral("Image.2.3"));
    EXPECT_EQ(object->debugName(), QStringLiteral("SVEngineImageObject.1.2"));
    EXPECT_EQ(object->id(), object->displayName());

    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    place(text, show.slide(0), QString());
    const auto textObject = SVEngineMediaObject::make<SVEngineTextObject>(text, show.slide(0), show.document, engine);
    EXPECT_EQ(textObject->displayName(), QStringLiteral("Text.1.1"));
    EXPECT_EQ(textObject->debugName(), QStringLiteral("SVEngineTextObject.0.0"));
}

TEST_F(EngineImageObjectTest, aSlideOutsideTheDocumentMakesNoObject)
{
    auto loose = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    try {
        // The names and times of an object depend on its slide's index, so construction throws for
        // a slide no document contains. FAIL is reached only if it returns normally.
        SVEngineMediaObject::make<SVEngineImageObject>(image, loose, nullptr, engine);
        FAIL() << "no index, no object";
    } catch (const SVEngineError &error) {
        EXPECT_EQ(error.code(), SVEngineError::Code::invalidIndex);
    }
}

TEST_F(EngineImageObjectTest, missingAndDamagedPictures)
{
    Show show(3);
    // A deleted file shows the missing-media picture, for photos and texts alike.
    place(image, show.slide(0), folder.filePath("deleted.png"));
    // The layer becomes active with the substitute picture, so a deleted file does not count as a
    // failed load.
    const auto missing = start(image, show);
    const auto missingURL = SVCoreBundle::urlForResource(QString::fromLatin1(SVCoreBundle::missingMediaFileName));
    ASSERT_TRUE(missingURL);
    EXPECT_EQ(missing->url(), missingURL);
    EXPECT_EQ(missing->phase(), Phase::active);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalLayerRenderer>(missing->layerRenderer())->picture());

    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    place(text, show.slide(1), folder.filePath("deleted-title.png"));
    const auto textObject = SVEngineMediaObject::make<SVEngineTextObject>(text, show.slide(1), show.document, engine);
    textObject->createLayerRenderer(nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalTextLayerRenderer>(textObject->layerRenderer()));
    EXPECT_EQ(std::dynamic_pointer_cast<SVMetalLayerRenderer>(textObject->layerRenderer())->url(), missingURL);

    // A file that is there but cannot be read fails the object, and the show goes on without it.
    const QString damaged = folder.filePath("damaged.png");
    writeTruncatedCopy(picturePath, damaged, 40);
    auto broken = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    place(broken, show.slide(2), damaged);
    const auto brokenObject = start(broken, show, 2);
    EXPECT_EQ(brokenObject->phase(), Phase::failed);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalLayerRenderer>(brokenObject->layerRenderer())->loadFailed());
    // Failure is final for this object: a further request must not put it back to loading, or an
    // engine that asks repeatedly would retry the same file.
    brokenObject->loadAsync();
    EXPECT_EQ(brokenObject->phase(), Phase::failed) << "not asked to load again";
}

TEST_F(EngineImageObjectTest, withoutEngineThereIsNoRendererButTheObjectStillLoads)
{
    Show show(3);
    place(image, show.slide(0), picturePath);
    auto object = SVEngineMediaObject::make<SVEngineImageObject>(image, show.slide(0), show.document, engine);
    // Detaches the engine after construction, which itself needs one. With no renderer there is
    // nothing to wait for, so the load completes at once.
    object->setEngine({});
    object->createLayerRenderer(nullptr);
    EXPECT_TRUE(object->layerRenderers().empty());
    object->setWantsAsyncLoading(false);
    object->loadAsync();
    EXPECT_EQ(object->phase(), Phase::loaded);
}

// The scrubbing engine and a jump to a slide ask for a load while the unload is still on the load queue.
TEST_F(EngineImageObjectTest, aLoadAskedForWhileUnloadingEndsLoaded)
{
    Show show(3);
    place(image, show.slide(0), picturePath);
    auto object = SVEngineMediaObject::make<SVEngineImageObject>(image, show.slide(0), show.document, engine);
    object->createLayerRenderer(nullptr);
    const auto renderer = std::dynamic_pointer_cast<SVMetalLayerRenderer>(object->layerRenderer());
    ASSERT_TRUE(renderer);
    object->setWantsAsyncLoading(false);
    object->loadAsync();
    ASSERT_EQ(object->phase(), Phase::loaded);

    // The first load was synchronous to get a settled start. From here the work goes through the
    // queue, which is suspended so that the unload is certain to be pending when the new load is
    // requested.
    object->setWantsAsyncLoading(true);
    engine->loadQueue().suspend();
    object->unloadAsync();
    object->loadAsync();
    EXPECT_EQ(object->unconstrainedPhase(), Phase::loading);
    engine->loadQueue().resume();
    // Waits for the queued work by running an empty task behind it. If the earlier unload had the
    // last word, the phase would be inactive, the picture gone and the object missing from the
    // engine's list.
    engine->loadQueue().sync([] {});
    EXPECT_EQ(object->phase(), Phase::loaded);
    EXPECT_TRUE(renderer->picture());
    EXPECT_TRUE(engine->currentMediaObjects().contains(object));
}
