#include "TransitionMatrixExpect.h"
#include "transitions/SVThumbThroughTransitionGeometry.h"

TEST(ThumbThroughTransition, theDirectionPutsThePivotOnEitherSideAndTheOptionAddsAShadow)
{
    const auto left = SVThumbThroughTransitionGeometry::forStage(1920, 1080, 1, 1);
    EXPECT_EQ(left.rotationCenter, (SVFloat2{-2880, 540}));
    EXPECT_NEAR(left.rotationAngle1, 26.421978, 1e-6);
    EXPECT_NEAR(left.rotationAngle2, -2.6421978, 1e-7);
    EXPECT_EQ(left.zoomDelta, 0.3);
    EXPECT_TRUE(left.shouldDrawShadow);
    EXPECT_EQ(left.layerSize, (SVFloat2{960, 540}));
    EXPECT_EQ(left.shadowInnerSize, (SVFloat2{933, 513}));
    EXPECT_EQ(left.shadowOuterSize, (SVFloat2{1041, 621}));

    for (long long direction : {0LL, -1LL, 2LL}) {
        const auto right = SVThumbThroughTransitionGeometry::forStage(1920, 1080, direction, 0);
        EXPECT_EQ(right.rotationCenter, (SVFloat2{2880, 540})) << direction;
        EXPECT_NEAR(right.rotationAngle1, -26.421978, 1e-6) << direction;
        EXPECT_FALSE(right.shouldDrawShadow);
        EXPECT_EQ(right.shadowInnerSize, right.layerSize);
        EXPECT_EQ(right.shadowOuterSize, right.layerSize);
    }
}

TEST(ThumbThroughTransition, theSlidesSwingMostAtHalfTimeWhileTheyZoom)
{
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
        const SVFloat4x4 expected = SVTransitionMatrix::product(
            {SVTransitionMatrix::translation(2880, -540, 0), SVTransitionMatrix::rotation(c.swing, {0, 0, 1}),
             SVTransitionMatrix::translation(-2880, 540, 0), SVTransitionMatrix::scale(0.85, 0.85, 1)});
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
    const Case cases[] = {
        {0, false, 1, 1}, {0.85, false, 0.745f, 1},      {1, false, 0, 0},        {0.925, false, 0.3613f, 0.5f},
        {0, true, 0, 0},  {0.075, true, 0.36125f, 0.5f}, {0.15, true, 0.745f, 1}, {1, true, 1, 1},
    };
    for (const Case &c : cases) {
        const SVFloat4 color = SVThumbThroughTransitionGeometry::color(c.eased, c.incoming);
        expectColor(color, c.value, c.opacity, 1e-4f);
    }
    EXPECT_EQ(SVThumbThroughTransitionGeometry::easedFraction(-1), 0);
    EXPECT_EQ(SVThumbThroughTransitionGeometry::easedFraction(0.25), 0.125);
    EXPECT_TRUE(SVThumbThroughTransitionGeometry::incomingFirst(0.49));
    EXPECT_FALSE(SVThumbThroughTransitionGeometry::incomingFirst(0.5));
}
