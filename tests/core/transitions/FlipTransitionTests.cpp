/*
 * Checks how a flip cuts the stage into strips, staggers their turns and shades their two sides.
 * forOption turns an option, an angle and a stage size into a geometry holding the strip count,
 * timing, axis and vertices; stripProgress then gives each strip its own progress, which
 * sideMatrix and shadingColor take as input. The rendered tests follow the same chain through
 * whole frames, so their expected shades can be worked out from the numeric tests.
 */
#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVFlipTransitionGeometry.h"

TEST(FlipTransition, theOptionGivesTheStripsAndTheirStagger)
{
    struct Case {
        long long option;
        int count;
        double offset;
        double length;
    };
    // The option is clamped to 1 to 50 strips. With several strips, each turns for 0.75 of the
    // time and the starts are spread over the other 0.25: for 10 strips, strip 9 starts at 9 *
    // 0.25 / 9 = 0.25 and ends at 1. A single strip takes the whole time, which also avoids
    // dividing by count - 1 = 0.
    const Case cases[] = {{-4, 1, 0, 1},
                          {0, 1, 0, 1},
                          {1, 1, 0, 1},
                          {2, 2, 0.25, 0.75},
                          {10, 10, 0.25 / 9, 0.75},
                          {60, 50, 0.25 / 49, 0.75}};
    for (const Case &c : cases) {
        const auto flip = SVFlipTransitionGeometry::forOption(c.option, 0, 400, 200);
        EXPECT_EQ(flip.stripeCount, c.count) << c.option;
        EXPECT_DOUBLE_EQ(flip.fractionOffset, c.offset) << c.option;
        EXPECT_DOUBLE_EQ(flip.fractionLength, c.length) << c.option;
        // Each strip is two triangles of its own, six vertices without sharing.
        EXPECT_EQ(flip.vertices.size(), std::size_t(c.count) * 6) << c.option;
        // The last strip ends with the transition.
        EXPECT_DOUBLE_EQ(flip.stripProgress(1, c.count - 1), 1) << c.option;
    }
}

TEST(FlipTransition, theAngleChoosesTheAxisAndSenseAndTheStripsLieAcrossTheAxis)
{
    struct Case {
        double angle;
        SVTransitionMatrix::Axis axis;
        double direction;
        SVVertex secondStripFarCorner;
    };
    // Four strips on a 400 by 200 stage are 100 wide when they turn about the horizontal axis, so
    // the second ends at -200 + 2 * 100 = 0. About the vertical axis they are 50 high and it ends
    // at -100 + 2 * 50 = 0. In both cases the texture coordinate there is 2 / 4 = 0.5.
    const Case cases[] = {
        {0, {1, 0, 0}, 180, {0.0, 100.0, 0.5, 1.0}},
        {90, {0, 1, 0}, 180, {200.0, 0.0, 1.0, 0.5}},
        {180, {1, 0, 0}, -180, {0.0, 100.0, 0.5, 1.0}},
        {270, {0, 1, 0}, -180, {200.0, 0.0, 1.0, 0.5}},
    };
    for (const Case &c : cases) {
        const auto flip = SVFlipTransitionGeometry::forOption(4, c.angle, 400, 200);
        EXPECT_EQ(flip.axis, c.axis) << c.angle;
        EXPECT_EQ(flip.direction, c.direction) << c.angle;
        EXPECT_EQ(flip.vertices[0].position, (SVFloat2{-200, -100})) << c.angle;
        EXPECT_EQ(flip.vertices[0].texCoords, (SVFloat2{0, 0})) << c.angle;
        // Vertex 11 is the last of the second strip's six (6 to 11), the corner diagonally
        // opposite the strip's start.
        EXPECT_EQ(flip.vertices[11].position, c.secondStripFarCorner.position) << c.angle;
        EXPECT_EQ(flip.vertices[11].texCoords, c.secondStripFarCorner.texCoords) << c.angle;
    }
}

TEST(FlipTransition, eachStripTurnsInItsTurnAndItsSidesDarkenTowardsEdgeOn)
{
    const auto two = SVFlipTransitionGeometry::forOption(2, 0, 400, 200);
    // Strip 0 has used 0.25 of its 0.75, a third, while strip 1 is just about to start. Times
    // before or after a strip's own span clamp to 0 and 1.
    EXPECT_NEAR(two.stripProgress(0.25, 0), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(two.stripProgress(0.25, 1), 0);
    EXPECT_EQ(two.stripProgress(-1, 0), 0);
    EXPECT_EQ(two.stripProgress(2, 1), 1);

    const auto flip = SVFlipTransitionGeometry::forOption(1, 0, 400, 200);
    expectIdentity(flip.sideMatrix(0, false));
    // The incoming side starts half a turn away and ends a whole turn on: flat again, facing the viewer.
    expectMapsTo(flip.sideMatrix(0, true), {0, 50, 0, 1}, {0, -50, 0, 1});
    expectIdentity(flip.sideMatrix(1, true));
    expectMapsTo(flip.sideMatrix(0.5, false), {0, 50, 0, 1}, {0, 0, 50, 1});

    // The shade is 1 - 4 x², which reaches black at edge-on (0.5) and is not clamped: at 1 it is 1
    // - 4 = -3.
    const std::pair<double, float> shades[] = {{0, 1}, {0.25, 0.75f}, {0.5, 0}, {1, -3}};
    for (const auto &[x, v] : shades)
        expectColor(SVFlipTransitionGeometry::shadingColor(x), v);
}

namespace {

using namespace transitiontest;

using FlipTransitionGpuTest = TransitionGpuTest;

SVTransitionObject::Values flip(double angle, long long option)
{
    SVTransitionObject::Values values = transition(SVTransitionType::flip);
    values.angle = angle;
    values.option = option;
    return values;
}

TEST_F(FlipTransitionGpuTest, theCardShowsItsFrontAtTheStartAndItsBackAtTheEnd)
{
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        for (const long long option : {0LL, 5LL}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", option " << option);
            const QImage start = render(flip(angle, option), 0);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            // The end is drawn reversed, the start is not: the sense of the turn must not change
            // which slide is left showing.
            const QImage end = render(flip(angle, option), 1, true);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(FlipTransitionGpuTest, theStripsTurnInTheirTurnAndDarkenTowardsEdgeOn)
{
    // Two columns: at a quarter the first is a third turned (shade 1 - 4/9), the second still flat.
    const QImage quarter = render(flip(0, 2), 0.25);
    EXPECT_TRUE(pixelNear(quarter, 16, 18, shaded(outgoingColor, 1 - 4.0 / 9)));
    EXPECT_TRUE(pixelNear(quarter, 48, 18, outgoingColor));
    // At three quarters the first has turned over (its back is the incoming slide), the second is two
    // thirds through.
    const QImage threeQuarters = render(flip(0, 2), 0.75);
    // The first strip is at 0.75 / 0.75 = 1. The second is at (0.75 - 0.25) / 0.75 = 2/3, so its
    // back is 1/3 short of flat and has the same shade, 1 - 4/9, as the front had a third of the
    // way in.
    EXPECT_TRUE(pixelNear(threeQuarters, 16, 18, incomingColor));
    EXPECT_TRUE(pixelNear(threeQuarters, 48, 18, shaded(incomingColor, 1 - 4.0 / 9)));
    expectMatchesReference(render(flip(0, 0), 0.3), QStringLiteral("flip-0-turning"), 6, 8);
    expectMatchesReference(render(flip(90, 0), 0.7), QStringLiteral("flip-90-turned"), 6, 8);
    expectMatchesReference(render(flip(180, 4), 0.5), QStringLiteral("flip-180-strips-half"), 6, 12);
}

} // namespace
