/*
 * Checks two slides that swing about a distant pivot and zoom while one passes over the other. The
 * geometry from forStage holds the pivot, the two swings, the zoom and the shadow sizes; matrix
 * combines them for one slide at an eased fraction, while color, easedFraction and incomingFirst
 * need no stage. The shadow sizes reach the frame record through apply. The last tests draw whole
 * frames to show that order, shading and shadow come together.
 */
#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVThumbThroughTransitionGeometry.h"

// The pivot lies one and a half stage widths to the side, 1.5 * 1920 = 2880, and half a height
// along y. The second swing is a tenth of the first in the opposite sense, so one slide moves far
// and the other barely.
TEST(ThumbThroughTransition, theDirectionPutsThePivotOnEitherSideAndTheOptionAddsAShadow)
{
    const auto left = SVThumbThroughTransitionGeometry::forStage(1920, 1080, 1, 1);
    EXPECT_EQ(left.rotationCenter, (SVFloat2{-2880, 540}));
    EXPECT_NEAR(left.rotationAngle1, 26.421978, 1e-6);
    EXPECT_NEAR(left.rotationAngle2, -2.6421978, 1e-7);
    EXPECT_EQ(left.zoomDelta, 0.3);
    EXPECT_TRUE(left.shadow.shouldDrawShadow);
    EXPECT_EQ(left.shadow.layerSize, (SVFloat2{960, 540}));
    EXPECT_EQ(left.shadow.shadowInnerSize, (SVFloat2{933, 513}));
    EXPECT_EQ(left.shadow.shadowOuterSize, (SVFloat2{1041, 621}));

    // Direction 1 alone is told apart here; 0, -1 and 2 all give the mirrored pivot and swing, so
    // an unexpected value still yields a usable geometry.
    for (long long direction : {0LL, -1LL, 2LL}) {
        const auto right = SVThumbThroughTransitionGeometry::forStage(1920, 1080, direction, 0);
        EXPECT_EQ(right.rotationCenter, (SVFloat2{2880, 540})) << direction;
        EXPECT_NEAR(right.rotationAngle1, -26.421978, 1e-6) << direction;
        EXPECT_FALSE(right.shadow.shouldDrawShadow);
        EXPECT_EQ(right.shadow.shadowInnerSize, right.shadow.layerSize);
        EXPECT_EQ(right.shadow.shadowOuterSize, right.shadow.layerSize);
    }
}

TEST(ThumbThroughTransition, theSlidesSwingMostAtHalfTimeWhileTheyZoom)
{
    // The zoom runs between 1 - 0.3 = 0.7 and 1: the outgoing slide shrinks from full size and the
    // incoming one grows to it. At both ends the swing is zero, so 100 simply becomes 70.
    const auto thumb = SVThumbThroughTransitionGeometry::forStage(1920, 1080, 1, 0);
    expectIdentity(thumb.matrix(0, false, false));
    expectIdentity(thumb.matrix(1, true, true));
    expectMapsTo(thumb.matrix(0, true, false), {100, 100, 0, 1}, {70, 70, 0, 1});
    expectMapsTo(thumb.matrix(1, false, false), {100, 100, 0, 1}, {70, 70, 0, 1});

    // At half time each slide is turned by its largest swing about the pivot; reversed, they swap swings.
    struct Case {
        bool incoming;
        bool reversed;
        double swing;
    };
    const Case cases[] = {{false, false, thumb.rotationAngle1},
                          {true, false, thumb.rotationAngle2},
                          {false, true, thumb.rotationAngle2},
                          {true, true, thumb.rotationAngle1}};
    for (const Case &c : cases) {
        // The two translations cancel out except for the turn between them, which puts the turn
        // about the pivot instead of the slide's centre. The scale is 1 - 0.3 * 0.5 = 0.85 for
        // both slides.
        const SVFloat4x4 expected = SVTransitionMatrix::product(
            {SVTransitionMatrix::translation(2880, -540, 0), SVTransitionMatrix::rotation(c.swing, {0, 0, 1}),
             SVTransitionMatrix::translation(-2880, 540, 0), SVTransitionMatrix::scale(0.85, 0.85, 1)});
        // The tolerance is wider than for the ends because the pivot takes the coordinates into
        // the thousands, where float rounding is coarser.
        expectMapsTo(thumb.matrix(0.5, c.incoming, c.reversed), {300, -200, 0, 1},
                     SVTransitionMatrix::apply(expected, {300, -200, 0, 1}), 0.01f);
    }
}

TEST(ThumbThroughTransition, theOutgoingSlideFadesOutAtTheEndAndTheIncomingFadesInAtTheStart)
{
    struct Case {
        double eased;
        bool incoming;
        float value;
        float opacity;
    };
    // Brightness follows the zoom and is multiplied by an opacity that runs over 0.15 of the eased
    // time. Outgoing at 0.925: 1 - 0.3 * 0.925 = 0.7225, and half the fade is left, so 0.36125.
    // Incoming at 0.075 gives the same: 0.7 + 0.3 * 0.075, times 0.5.
    const Case cases[] = {
        {0, false, 1, 1}, {0.85, false, 0.745f, 1},      {1, false, 0, 0},        {0.925, false, 0.3613f, 0.5f},
        {0, true, 0, 0},  {0.075, true, 0.36125f, 0.5f}, {0.15, true, 0.745f, 1}, {1, true, 1, 1},
    };
    for (const Case &c : cases) {
        const SVFloat4 color = SVThumbThroughTransitionGeometry::color(c.eased, c.incoming);
        expectColor(color, c.value, c.opacity, 1e-4f);
    }
    // Fractions below 0 are held at 0, and the start is slow: a quarter of the time covers an
    // eighth of the way.
    EXPECT_EQ(SVThumbThroughTransitionGeometry::easedFraction(-1), 0);
    EXPECT_EQ(SVThumbThroughTransitionGeometry::easedFraction(0.25), 0.125);
    // The slide drawn first lies underneath. The incoming one is below until half time and on top
    // from exactly 0.5.
    EXPECT_TRUE(SVThumbThroughTransitionGeometry::incomingFirst(0.49));
    EXPECT_FALSE(SVThumbThroughTransitionGeometry::incomingFirst(0.5));
}

namespace {

using namespace transitiontest;

SVTransitionObject::Values thumbThrough(long long direction, long long option)
{
    SVTransitionObject::Values values = transition(SVTransitionType::thumbThrough);
    values.direction = direction;
    values.option = option;
    return values;
}

} // namespace

// The layer size is written with or without a shadow, whereas the inner and outer sizes keep their
// defaults when the option is 0. The slide colour is left alone in both cases.
TEST(ThumbThroughTransition, theFrameRecordCarriesTheShadowOnlyWhenItIsDrawn)
{
    const SVMetalUniformsTransition defaults(true);
    for (const long long option : {0LL, 1LL}) {
        SVMetalUniformsTransition record(true);
        // Apply works on a record that is already built, so fields it does not touch can be
        // compared with an untouched default record.
        SVTransitionDropShadow::forStage(1920, 1080, option).apply(record);
        EXPECT_EQ(record.layerSize, (SVFloat2{960, 540}));
        EXPECT_EQ(record.shadowInnerSize, (option ? SVFloat2{933, 513} : defaults.shadowInnerSize)) << option;
        EXPECT_EQ(record.shadowOuterSize, (option ? SVFloat2{1041, 621} : defaults.shadowOuterSize)) << option;
        EXPECT_EQ(record.shadowColor, (SVFloat4{0, 0, 0, 1}));
        EXPECT_EQ(record.color, defaults.color);
    }
}

namespace {

using ThumbThroughTransitionGpuTest = TransitionGpuTest;

TEST_F(ThumbThroughTransitionGpuTest, theOutgoingSlideLiesOnTopAtTheStartAndTheIncomingAtTheEnd)
{
    // Neither the shadow nor the reversed swing may change the resting frames: the slide on top
    // lies unmoved and opaque and hides the one below.
    for (const long long option : {0LL, 1LL}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "option " << option << (reversed ? ", reversed" : ""));
            const QImage start = render(thumbThrough(1, option), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            const QImage end = render(thumbThrough(1, option), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(ThumbThroughTransitionGpuTest, halfWayTheSlidesSwingAboutThePivotOfTheDirection)
{
    // From half time the incoming slide, zoomed to 0.85 and at 0.85 of its brightness, lies on top.
    const QImage half = render(thumbThrough(1, 0), 0.5);
    EXPECT_TRUE(pixelNear(half, 32, 18, shaded(incomingColor, 0.85)));
    expectMatchesReference(half, QStringLiteral("thumbthrough-left-half"), 6, 8);
    // Before half time the outgoing slide is still on top, so the frames at 0.4 also cover the
    // other drawing order, for the second pivot and for swapped swings.
    expectMatchesReference(render(thumbThrough(0, 0), 0.4), QStringLiteral("thumbthrough-right-early"), 6, 8);
    expectMatchesReference(render(thumbThrough(1, 0), 0.4, true), QStringLiteral("thumbthrough-left-early-reversed"), 6,
                           8);
}

TEST_F(ThumbThroughTransitionGpuTest, theOptionDrawsASoftShadowBesideEachSlide)
{
    // On a white frame, just outside the left edge of the incoming slide on top at half time.
    metal()->setClearColor({1, 1, 1, 1});
    // The two frames differ in the option alone, so the darkening at the same pixel comes from the
    // shadow. It is tested with a bound, since a soft edge has no single expected value; red is
    // enough because black over white is grey.
    const QImage plain = render(thumbThrough(1, 0), 0.5);
    EXPECT_TRUE(pixelNear(plain, 5, 23, QColor(255, 255, 255)));
    const QImage shadowed = render(thumbThrough(1, 1), 0.5);
    EXPECT_LT(shadowed.pixelColor(5, 23).red(), 160);
    // The shadow must stay outside the slide: this pixel keeps the brightness it has without one.
    EXPECT_TRUE(pixelNear(shadowed, 32, 18, shaded(incomingColor, 0.85)));
    expectMatchesReference(shadowed, QStringLiteral("thumbthrough-left-half-shadow"), 6, 8);
}

} // namespace
