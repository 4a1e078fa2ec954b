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
        EXPECT_EQ(flip.vertices[11].position, c.secondStripFarCorner.position) << c.angle;
        EXPECT_EQ(flip.vertices[11].texCoords, c.secondStripFarCorner.texCoords) << c.angle;
    }
}

TEST(FlipTransition, eachStripTurnsInItsTurnAndItsSidesDarkenTowardsEdgeOn)
{
    const auto two = SVFlipTransitionGeometry::forOption(2, 0, 400, 200);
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

    const std::pair<double, float> shades[] = {{0, 1}, {0.25, 0.75f}, {0.5, 0}, {1, -3}};
    for (const auto &[x, v] : shades)
        expectColor(SVFlipTransitionGeometry::shadingColor(x), v);
}
