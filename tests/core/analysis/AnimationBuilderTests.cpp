/*
 * Checks the numbers the animation controller writes into the position, zoom and rotation
 * keyframes of layers on a 1920 × 1080 stage. Tests put layers on the fixture's slide, call the
 * controller, then read the keyframes back by index, 0 being the start. Where sizes or modes share
 * a rule, a table of cases holds results worked out from stage, picture and speed. Zoom grows by a
 * factor per second, 1.02 here, while pan and scroll speeds come from its cube less one. Steps
 * within a test build on the slide's current flag, duration and layers, so their order matters.
 */
#include "AnimationFixture.h"

#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "model/SVPoint.h"

#include <cmath>

namespace {

// Overwrites a keyframe that already exists; it adds none, so the index must be below the layer's
// count of transforms.
void setTransform(SVVisualObject &layer, qsizetype index, const SVTransform::Values &values)
{
    layer.objectInTransformsAtIndex(index)->setValues(values);
}

} // namespace

// On a slide that is not animated, the builder writes the same zoom to both keyframes but still
// takes the two positions it is given. It must not use up a turn of the alternating zoom
// direction, which outlives the call and would flip the next real zoom.
TEST_F(AnimationFixture, zoomBuilderWithoutAnimationOrSlide)
{
    const auto layer = image(3000, 2000);
    const bool before = nextAlternatingZoomIsIn();
    slide->setAnimated(false);
    controller->applyZoomAnimation(*layer, true, 0.7, false, 2, 1.0, 10, 20, 30, 40);
    EXPECT_EQ(at(*layer, 0), (SVTransform::Values{10, 20, 0.7, 0}));
    EXPECT_EQ(at(*layer, 1), (SVTransform::Values{30, 40, 0.7, 0}));
    EXPECT_FALSE(slide->animated()) << "a still zoom leaves the slide's flag";
    EXPECT_EQ(nextAlternatingZoomIsIn(), before);

    // This layer has no slide as its parent, so the builder has nothing to animate against and
    // must leave the keyframes alone, even with animation asked for.
    auto loose = SVModelObject::make<SVImageObject>(document, nullptr);
    const SVTransform::Values untouched = at(*loose, 0);
    controller->applyZoomAnimation(*loose, true, 3.0, true, 0, 1.0, 1, 1, 1, 1);
    EXPECT_EQ(at(*loose, 0), untouched);
}

// The fill zoom of a 3000 × 2000 picture is max(1920 / 3000, 1080 / 2000) = 0.64. Zooming out ends
// there and starts larger by 1.02 to the power of 5, one factor for each of the slide's five
// seconds, so the frame stays covered throughout. Unlike the builder above, the command switches
// the slide's animation on.
TEST_F(AnimationFixture, zoomCommandFillsTheFrameAndMarksTheSlide)
{
    slide->setAnimated(false);
    const auto layer = image(3000, 2000);
    controller->applyZoomAnimation({layer}, Controller::ZoomDirection::out);
    EXPECT_TRUE(slide->animated());
    EXPECT_NEAR(at(*layer, 0).zoom, 0.64 * 1.1040808032, 1e-6);
    EXPECT_NEAR(at(*layer, 1).zoom, 0.64, 1e-9);

    // Dividing the stage by a zero width or height would put infinity or NaN into the keyframes.
    const auto unloaded = image(0, 0);
    controller->applyZoomAnimation({unloaded}, Controller::ZoomDirection::in);
    EXPECT_TRUE(std::isfinite(at(*unloaded, 0).zoom)) << "a layer without size keeps finite values";
}

TEST_F(AnimationFixture, panCommandTravelsAsFarAsTheSlideAllows)
{
    // Speed (1.02³ − 1) × 0.25 × 1920 × 0.5 px/s; over 5 s that is L.
    const double L = 5.0 * (std::pow(1.02, 3) - 1.0) * 0.25 * 1920 * 0.5;
    // The amplitude is the distance from the centre at either end, so the picture travels twice
    // that in all.
    struct Case {
        double width, height;
        bool horizontal;
        double zoom, amplitude;
        const char *label;
    };
    // L is about 73.45 px. A picture that starts L off centre covers the stage only if its zoomed
    // width is at least 1920 + 2L, about 2066.9 px, which gives zoom 0.689 for a width of 3000. At
    // 6000 × 1000 the fill zoom 1.08 already leaves 2280 px spare on each side, so no extra zoom
    // is needed. The vertical case expects the same L, worked from the stage's width and not its
    // height.
    const Case cases[] = {
        {3000, 2000, true, (2 * L + 1920) / 3000, L, "3:2 on 16:9 pans sideways, zoomed up to travel L"},
        {6000, 1000, true, 1.08, L, "a large excess: the height fills and the picture moves only by L"},
        {1920, 1080, true, (2 * L + 1920) / 1920, L, "no excess: zoomed up until the travel fits"},
        {1000, 3000, false, 1.92, L, "tall: pans vertically at the width's zoom"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto layer = image(c.width, c.height);
        controller->applyPanAnimation({layer});
        EXPECT_NEAR(at(*layer, 0).zoom, c.zoom, 1e-9);
        EXPECT_NEAR(at(*layer, 1).zoom, c.zoom, 1e-9);
        const double travel = c.horizontal ? at(*layer, 0).x : at(*layer, 0).y;
        EXPECT_NEAR(travel, c.amplitude, 1e-9) << "direction right / up starts at +amplitude";
        EXPECT_NEAR(c.horizontal ? at(*layer, 1).x : at(*layer, 1).y, -c.amplitude, 1e-9);
    }
}

// For 4000 × 3000 the width asks for 1920 / 4000 = 0.48 and the height for 1080 / 3000 = 0.36:
// filling takes the larger, fitting the smaller. Replacing a file applies the same choice to the
// stage, the placeholder or the mask as the target rectangle.
TEST_F(AnimationFixture, fillFitAndFileReplacement)
{
    using Behavior = SVVisualObject::FileReplaceBehavior;
    const auto layer = image(4000, 3000);
    // A third keyframe makes index 1 a middle one, so a refit that touched only the first and the
    // last would be noticed.
    layer->insertObjectInTransforms(std::make_shared<SVTransform>(5, 5, 2, 0), 2);
    // Position and rotation start away from zero to show that both helpers reset them as well as
    // the zoom.
    SVTransform transform(30, 40, 9, 9);
    controller->zoomToFillStage(*layer, transform);
    EXPECT_EQ(transform.values(), (SVTransform::Values{0, 0, 0.48, 0}));
    controller->zoomToFitStage(*layer, transform);
    EXPECT_EQ(transform.values(), (SVTransform::Values{0, 0, 0.36, 0}));

    struct Case {
        Behavior behavior;
        double startZoom, endZoom;
        const char *label;
    };
    // The placeholder is 1000 × 1000 at zoom 1.0, then 1.1: fitting gives 1000 / 4000 = 0.25 and
    // 1100 / 4000 = 0.275, filling divides by 3000 instead. The 800 × 400 mask grows to 1200 × 600
    // at zoom 1.5, so fitting takes min(0.3, 0.2) and filling max(0.3, 0.2), the same at both
    // ends.
    const Case cases[] = {
        {Behavior::fitStage, 0.36, 0.36, "fit the stage: the height limits"},
        {Behavior::fillStage, 0.48, 0.48, "fill the stage"},
        {Behavior::fitLayer, 0.25, 0.275, "fit the placeholder's area, keeping its zoom path"},
        {Behavior::fillLayer, 1.0 / 3.0, 1.1 / 3.0, "fill the placeholder's area"},
        {Behavior::fitMask, 0.2, 0.2, "the larger of the mask's two rectangles decides"},
        {Behavior::fillMask, 0.3, 0.3, "fill the mask"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both positions are set again for each case, because a stage case moves them to the
        // centre and the others are expected to keep x at 10.
        setTransform(*layer, 0, {10, 20, 1, 0});
        setTransform(*layer, 1, {30, 40, 1, 0});
        SVVisualObject::PlaceholderValues values = layer->placeholderValues();
        values.fileReplaceBehavior = c.behavior;
        values.initialPlaceholderSize = QSizeF(1000, 1000);
        values.initialPlaceholderTransforms = {std::make_shared<SVTransform>(0, 0, 1.0, 0),
                                               std::make_shared<SVTransform>(0, 0, 1.1, 0)};
        layer->setPlaceholderValues(values);
        const auto mask = layer->effectMask();
        mask->setWidth(800);
        mask->setHeight(400);
        mask->objectInTransformsAtIndex(0)->setZoom(1.0);
        mask->objectInTransformsAtIndex(1)->setZoom(1.5);
        controller->adjustTransformsWithFileReplaceBehavior(*layer);
        EXPECT_NEAR(at(*layer, 0).zoom, c.startZoom, 1e-9);
        EXPECT_NEAR(at(*layer, layer->countOfTransforms() - 1).zoom, c.endZoom, 1e-9);
        const bool stage = c.behavior == Behavior::fitStage || c.behavior == Behavior::fillStage;
        EXPECT_EQ(at(*layer, 0).x, stage ? 0.0 : 10.0);
        if (stage) {
            EXPECT_EQ(at(*layer, 1), at(*layer, 0)) << "every keyframe, also the middle one";
        }
    }

    // The last case left the zoom at 0.3, so it goes back to 1 before the lock; a refit would then
    // show.
    setTransform(*layer, 0, {10, 20, 1, 0});
    layer->setLocked(true);
    controller->adjustTransformsWithFileReplaceBehavior(*layer);
    EXPECT_EQ(at(*layer, 0).zoom, 1.0) << "a locked layer is not refitted";
}

// Doubling both stage sides gives the factor 2 for positions, zoom, stroke, shadow, lens, line,
// vignette and feather values, while rotation stays at 10 degrees.
TEST_F(AnimationFixture, aStageSizeChangeScalesEveryPositionZoomAndSizeLikeValue)
{
    const auto layer = image(3000, 2000);
    setTransform(*layer, 0, {100, 50, 1, 10});
    layer->effectStroke()->setWidth(4);
    layer->effectShadow()->setBlurRadius(3);
    layer->effectShadow()->setOffset(std::make_shared<SVPoint>(2.0, -1.0));
    layer->effectLensDistortion()->setRadius(7);
    layer->effectLensDistortion()->setCenter(std::make_shared<SVPoint>(5.0, 6.0));
    layer->effectVideo()->setLineWidth(1.5);
    layer->effectVignette()->setRadius(0.4);
    layer->effectVignette()->setFeather(0.2);
    layer->effectMask()->setFeather(2);
    layer->setLocked(true);

    SVSettings::Values from;
    from.width = 1920;
    from.height = 1080;
    SVSettings::Values to = from;
    to.width = 3840;
    to.height = 2160;
    controller->adjustTransforms(*document, from, to, SVSettings::ResizeBehavior::crop, false);
    EXPECT_EQ(at(*layer, 0), (SVTransform::Values{200, 100, 2, 10})) << "locked layers are scaled too";
    EXPECT_DOUBLE_EQ(layer->effectStroke()->width(), 8);
    EXPECT_DOUBLE_EQ(layer->effectShadow()->blurRadius(), 6);
    EXPECT_DOUBLE_EQ(layer->effectShadow()->offset()->x(), 4);
    EXPECT_DOUBLE_EQ(layer->effectLensDistortion()->radius(), 14);
    EXPECT_DOUBLE_EQ(layer->effectLensDistortion()->center()->y(), 12);
    EXPECT_DOUBLE_EQ(layer->effectVideo()->lineWidth(), 3);
    EXPECT_DOUBLE_EQ(layer->effectVignette()->radius(), 0.8);
    EXPECT_DOUBLE_EQ(layer->effectVignette()->feather(), 0.4);
    EXPECT_DOUBLE_EQ(layer->effectMask()->feather(), 4);
    EXPECT_EQ(layer->effectMask()->width(), 0) << "the mask's size stays";
    // The rescale lifts the locks to reach this layer and must put them back before it returns.
    EXPECT_FALSE(document->overrideLocked());

    // From 1920 × 1080 to a square of 1080 the sides scale by 0.5625 and 1. Crop takes the larger,
    // letterbox the smaller, and none leaves everything alone, so x = 100 becomes 56.25 for
    // letterbox only.
    to.width = 1080;
    to.height = 1080;
    const double factors[] = {1.0, 1.0, 0.5625};
    const SVSettings::ResizeBehavior behaviors[] = {SVSettings::ResizeBehavior::none, SVSettings::ResizeBehavior::crop,
                                                    SVSettings::ResizeBehavior::letterbox};
    for (int i = 0; i < 3; ++i) {
        setTransform(*layer, 0, {100, 50, 1, 0});
        controller->adjustTransforms(*document, from, to, behaviors[i], false);
        EXPECT_NEAR(at(*layer, 0).x, 100 * factors[i], 1e-9);
    }
}

// A caller that overrides locks around the rescale (a snippet import, a smart-group update) still has its
// override afterwards: begins and ends are counted.
TEST_F(AnimationFixture, theRescaleKeepsAnOuterLockOverride)
{
    const auto layer = image(3000, 2000);
    SVSettings::Values from;
    from.width = 1920;
    from.height = 1080;
    SVSettings::Values to = from;
    to.width = 3840;
    to.height = 2160;
    // The rescale runs its own begin and end inside this pair. If its end cleared the override
    // outright, the check right after it would fail.
    document->overrideLockedBegin();
    controller->adjustTransforms(*document, from, to, SVSettings::ResizeBehavior::crop, true);
    EXPECT_TRUE(document->overrideLocked());
    layer->setLocked(true);
    controller->adjustTransformsWithFileReplaceBehavior(*layer);
    document->overrideLockedEnd();
    EXPECT_FALSE(document->overrideLocked());
}

// Zoom is stretched as a power: 1.02 to the power of 5 over 5 s becomes 1.02 to the power of 10,
// about 1.219, over 10 s. Pans and turns are linear, so 200 px in 4 s becomes 300 px in 6 s. In a
// zoom out the larger start is raised and the end stays. The last case would reach 2000 px, but
// the picture's edge meets the stage's at 4000 / 2 − 960 = 1040.
TEST_F(AnimationFixture, speedIsKeptWhenTheSlideDurationChanges)
{
    struct Case {
        SVTransform::Values start, end;
        double oldDuration, newDuration;
        SVTransform::Values wantedStart, wantedEnd;
        const char *label;
    };
    // The 4000 × 3000 picture at zoom 1 is far larger than the stage, so pans here open no gap.
    const Case cases[] = {
        {{0, 0, 1, 0}, {0, 0, 1.1040808032, 0}, 5, 10, {0, 0, 1, 0}, {0, 0, 1.2189944199, 0}, "zoom in"},
        {{0, 0, 1.1040808032, 0}, {0, 0, 1, 0}, 5, 10, {0, 0, 1.2189944199, 0}, {0, 0, 1, 0}, "zoom out"},
        {{0, 0, 1, 0}, {200, 0, 1, 0}, 4, 6, {0, 0, 1, 0}, {300, 0, 1, 0}, "pan"},
        {{0, 0, 1, 0}, {0, 0, 1, 10}, 5, 10, {0, 0, 1, 0}, {0, 0, 1, 20}, "turn"},
        {{0, 0, 1, 0}, {1000, 0, 1, 0}, 1, 2, {0, 0, 1, 0}, {1040, 0, 1, 0}, "a gap on the left closed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto layer = image(4000, 3000);
        setTransform(*layer, 0, c.start);
        setTransform(*layer, 1, c.end);
        controller->adjustAnimationSpeed({{slide, c.oldDuration, c.newDuration}});
        EXPECT_NEAR(at(*layer, 0).zoom, c.wantedStart.zoom, 1e-6);
        EXPECT_NEAR(at(*layer, 1).zoom, c.wantedEnd.zoom, 1e-6);
        EXPECT_NEAR(at(*layer, 1).x, c.wantedEnd.x, 1e-9);
        EXPECT_NEAR(at(*layer, 1).rotation, c.wantedEnd.rotation, 1e-9);
        EXPECT_EQ(at(*layer, 0).x, c.wantedStart.x) << "the start never moves";
        // Each case needs a slide with its own layer only, since the adjustment works on the whole
        // slide.
        slide->removeObjectFromVisualObjectsAtIndex(0);
    }

    // Without the mask that moves from 0 to 50, the other layer's pan would be stretched from 200
    // to 300 as in the table.
    const auto masked = image(4000, 3000);
    const auto other = image(4000, 3000);
    setTransform(*other, 1, {200, 0, 1, 0});
    masked->effectMask()->setWidth(100);
    masked->effectMask()->setHeight(100);
    masked->effectMask()->setEnabled(true);
    masked->effectMask()->objectInTransformsAtIndex(1)->setX(50);
    controller->adjustAnimationSpeed({{slide, 4, 6}});
    EXPECT_EQ(at(*other, 1).x, 200) << "a moving mask on the slide leaves every layer as it was";
}

TEST_F(AnimationFixture, reversalSwapsTheKeyframesOfAnimatedUnlockedLayers)
{
    const auto layer = image(3000, 2000);
    setTransform(*layer, 0, {1, 2, 1, 0});
    setTransform(*layer, 1, {3, 4, 2, 5});
    EXPECT_TRUE(controller->canReverseAnimation({layer}));
    controller->reverseAnimation({layer});
    EXPECT_EQ(at(*layer, 0), (SVTransform::Values{3, 4, 2, 5}));
    EXPECT_EQ(at(*layer, 1), (SVTransform::Values{1, 2, 1, 0}));

    // A second reversal would restore the first order, so the swapped values still standing show
    // that a still slide is skipped. An empty list has nothing to reverse.
    slide->setAnimated(false);
    EXPECT_FALSE(controller->canReverseAnimation({layer}));
    controller->reverseAnimation({layer});
    EXPECT_EQ(at(*layer, 0), (SVTransform::Values{3, 4, 2, 5}));
    EXPECT_FALSE(controller->canReverseAnimation({}));
}

// SetUp has already made the registration; setting a null document has to take it back.
TEST_F(AnimationFixture, theControllerRegistersWithItsDocument)
{
    EXPECT_TRUE(document->controllers().contains(QStringLiteral("SVSlideshowAnimationController")));
    controller->setDocument(nullptr);
    EXPECT_FALSE(document->controllers().contains(QStringLiteral("SVSlideshowAnimationController")));
}

TEST_F(AnimationFixture, textLargerThanTheStageScrollsThroughIt)
{
    const auto text = [this](double width, double height) {
        auto layer = SVModelObject::make<SVTextObject>(document, slide);
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(width, height), 1});
        slide->insertObjectInVisualObjects(layer, slide->countOfVisualObjects());
        return layer;
    };
    // Scroll speed is this number times 0.9 times the stage's side along the scroll: about 59.5
    // px/s vertically and 105.8 px/s horizontally.
    const double e = std::pow(1.02, 3) - 1.0;

    const auto fitting = text(1000, 1080);
    const SVTransform::Values before = at(*fitting, 1);
    controller->applyDefaultAnimation({fitting}, false);
    EXPECT_EQ(at(*fitting, 1), before) << "exactly as tall as the stage: no scroll, and no zoom path either";
    EXPECT_EQ(slide->duration(), 5.0);

    // The text starts and ends just outside the stage, (3000 + 1080) / 2 = 2040 from the centre.
    // The whole way would take about 68.6 s, above the limit of 60. The ticker below goes (2000 +
    // 1920) / 2 = 1960 to either side in about 37 s.
    const auto credits = text(1000, 3000);
    controller->applyScrollAnimation(*credits);
    EXPECT_EQ(at(*credits, 0).y, -2040);
    EXPECT_EQ(at(*credits, 1).y, 2040);
    EXPECT_EQ(slide->duration(), 60.0) << "4080 px at " << e * 0.9 * 1080 << " px/s is clamped to 60 s";

    const auto ticker = text(2000, 100);
    controller->applyScrollAnimation(*ticker);
    EXPECT_EQ(at(*ticker, 0).x, 1960);
    EXPECT_EQ(at(*ticker, 1).x, -1960);
    EXPECT_NEAR(slide->duration(), 3920 / (e * 0.9 * 1920), 1e-9);

    // With factor 2 the speed is 7 × 0.9 × 1920 = 12096 px/s, which would cross in about a third
    // of a second. The preference has to be removed again, because the last check counts on 1.02.
    platform::prefs().setValue(Controller::toString(Key::animationFactorPerSecond), 2.0);
    controller->applyScrollAnimation(*ticker);
    EXPECT_EQ(slide->duration(), 2.0) << "a fast scroll still lasts two seconds";
    platform::prefs().removeObject(Controller::toString(Key::animationFactorPerSecond));

    // The duration is put back to 5 because the fast scroll left it at 2. With it fixed, the text
    // covers only about 297 px and ends near y = −1742.5, still short of the far side.
    slide->setAnimated(false);
    slide->setDuration(5);
    slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
    controller->applyScrollAnimation(*credits);
    EXPECT_EQ(slide->duration(), 5.0) << "the audio keeps the duration";
    EXPECT_NEAR(at(*credits, 1).y, -2040 + e * 0.9 * 1080 * 5, 1e-9) << "and the text travels less";
    EXPECT_TRUE(slide->animated());
}
