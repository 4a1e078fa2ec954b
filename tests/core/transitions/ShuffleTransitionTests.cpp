/*
 * Checks how two cards swap places along a path in depth, first as numbers and then as frames. The
 * geometry made by forStage fixes the plane, length and sense of the path; pathAngle turns a
 * fraction into a place on it, and matrix turns that place into a placement for either card.
 * Brightness and opacity come separately from the static color function. The frame tests draw the
 * same transition through the fixture and compare pixels and reference images.
 */
#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVShuffleTransitionGeometry.h"

#include <cmath>

// Angles 0 and 180 turn about the x axis with a path length of 0.6 * 1080 = 648, angles 90 and 270
// about the y axis with 0.6 * 1920 = 1152. The opposite angle keeps axis and length and changes
// just the sign of the direction.
TEST(ShuffleTransition, theAngleChoosesThePlaneAndSenseOfThePath)
{
    struct Case {
        double angle;
        double direction;
        double translation;
        SVTransitionMatrix::Axis axis;
    };
    const Case cases[] = {{0, 180, 648, {1, 0, 0}},
                          {90, 180, 1152, {0, 1, 0}},
                          {180, -180, 648, {1, 0, 0}},
                          {270, -180, 1152, {0, 1, 0}}};
    for (const Case &c : cases) {
        const auto shuffle = SVShuffleTransitionGeometry::forStage(c.angle, 1920, 1080, 0);
        EXPECT_EQ(shuffle.direction, c.direction) << c.angle;
        EXPECT_NEAR(shuffle.translation, c.translation, 1e-9) << c.angle;
        EXPECT_EQ(shuffle.axis, c.axis) << c.angle;
        EXPECT_FALSE(shuffle.shadow.shouldDrawShadow);
        EXPECT_EQ(shuffle.shadow.shadowOuterSize, shuffle.shadow.layerSize);
    }
    const auto shadowed = SVShuffleTransitionGeometry::forStage(0, 1920, 1080, 3);
    EXPECT_TRUE(shadowed.shadow.shouldDrawShadow);
    // Measured from half the stage, 960 by 540, the inner edge lies 27 units inside and the outer
    // edge 81 outside. Without a shadow the outer size equals the layer size.
    EXPECT_EQ(shadowed.shadow.shadowInnerSize, (SVFloat2{933, 513}));
    EXPECT_EQ(shadowed.shadow.shadowOuterSize, (SVFloat2{1041, 621}));
}

TEST(ShuffleTransition, theCardsTravelTheSamePathInDepthAndShrinkAwayFromTheirPlace)
{
    // Both cards take the same path angle; the incoming flag puts them at opposite ends. The far
    // card is scaled by 1 - 0.33 = 0.67, which takes 100 to 67, and lies at -0.5 * 648 = -324.
    const auto shuffle = SVShuffleTransitionGeometry::forStage(0, 1920, 1080, 0);
    const float L = 648;
    // In place at its end of the path, the far end 2L behind the stage (a quarter of it after the flattening).
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(0, false), false), {100, 100, 0, 1}, {100, 100, 0, 1});
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(1, false), true), {100, 100, 0, 1}, {100, 100, 0, 1});
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(0, false), true), {100, 100, 0, 1}, {67, 67, -0.5f * L, 1});
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(1, false), false), {100, 100, 0, 1}, {67, 67, -0.5f * L, 1});
    // Half way the outgoing card has gone a quarter round the path, to one side and back; reversed, to the other.
    const float m = 1 - 0.33f * 0.5f;
    // The scale m = 0.835 shortens the sideways travel to 0.835 * 648 = 541.08 but leaves the
    // depth at -0.25 * 648 = -162. Reversing flips the sign of the sideways part and not of the
    // depth.
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(0.5, false), false), {0, 0, 0, 1}, {0, -m * L, -0.25f * L, 1});
    expectMapsTo(shuffle.matrix(shuffle.pathAngle(0.5, true), false), {0, 0, 0, 1}, {0, m * L, -0.25f * L, 1});
    EXPECT_EQ(shuffle.pathAngle(0.5, true), -90);
}

TEST(ShuffleTransition, theOutgoingCardFadesOutInTheLastTenthAndTheIncomingInTheFirst)
{
    struct Case {
        double eased;
        bool incoming;
        float value;
        float opacity;
    };
    // The value is already multiplied by the opacity. Outgoing it is the root of 1 - 0.6 * eased,
    // so 0.95 gives sqrt(0.43) at opacity 0.5, about 0.328. The incoming card mirrors this, with
    // 0.05 matching 0.95, and 1.5 is held at the end.
    const Case cases[] = {
        {0, false, 1, 1},
        {0.9, false, std::sqrt(1 - 0.54f), 1},
        {0.95, false, 0.5f * std::sqrt(1 - 0.57f), 0.5f},
        {1, false, 0, 0},
        {0, true, 0, 0},
        {0.05, true, 0.5f * std::sqrt(0.43f), 0.5f},
        {1, true, 1, 1},
        {1.5, true, 1, 1},
    };
    for (const Case &c : cases)
        expectColor(SVShuffleTransitionGeometry::color(c.eased, c.incoming), c.value, c.opacity, 1e-5f);
    // The edge of the incoming fade: at exactly 0.1 the opacity has reached 1 while the brightness
    // is still sqrt(1 - 0.6 * 0.9).
    expectColor(SVShuffleTransitionGeometry::color(0.1, true), std::sqrt(0.46f), 1, 1e-5f);
}

namespace {

using namespace transitiontest;

using ShuffleTransitionGpuTest = TransitionGpuTest;

SVTransitionObject::Values shuffleCards(double angle, long long option)
{
    SVTransitionObject::Values values = transition(SVTransitionType::shuffle);
    values.angle = angle;
    values.option = option;
    return values;
}

TEST_F(ShuffleTransitionGpuTest, theOutgoingCardLiesInPlaceAtTheStartAndTheIncomingAtTheEnd)
{
    // The resting card must fill its place whichever way the path runs, so the expected pixels do
    // not depend on angle or sense. The start is drawn with option 1 and the end with option 0.
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << (reversed ? ", reversed" : ""));
            const QImage start = render(shuffleCards(angle, 1), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            const QImage end = render(shuffleCards(angle, 0), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(ShuffleTransitionGpuTest, halfWayTheCardsPassEachOtherOnThePathOfTheAngle)
{
    // Fractions on either side of the middle, so that the frames catch the cards apart and not at
    // the moment they pass.
    expectMatchesReference(render(shuffleCards(0, 0), 0.4), QStringLiteral("shuffle-0-early"), 6, 8);
    expectMatchesReference(render(shuffleCards(0, 0), 0.4, true), QStringLiteral("shuffle-0-early-reversed"), 6, 8);
    expectMatchesReference(render(shuffleCards(90, 0), 0.6), QStringLiteral("shuffle-90-late"), 6, 8);
    // White lets a dark shadow stand out. The clear colour stays set for later frames, so this
    // comparison comes last.
    metal()->setClearColor({1, 1, 1, 1});
    expectMatchesReference(render(shuffleCards(90, 1), 0.6), QStringLiteral("shuffle-90-late-shadow"), 6, 8);
}

} // namespace
