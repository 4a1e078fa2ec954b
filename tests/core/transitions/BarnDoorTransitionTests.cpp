#include "TransitionMatrixExpect.h"
#include "transitions/SVBarnDoorTransitionGeometry.h"

#include <cmath>
#include <numbers>

using Style = SVBarnDoorTransitionGeometry::Style;

TEST(BarnDoorTransition, theOptionChoosesSwingingOrSlidingDoors)
{
    const std::pair<long long, Style> cases[] = {
        {-3, Style::swing}, {0, Style::swing}, {1, Style::slide}, {7, Style::slide}};
    for (const auto &[option, style] : cases)
        EXPECT_EQ(SVBarnDoorTransitionGeometry::style(option), style) << option;
}

TEST(BarnDoorTransition, theDoorsAreTheTwoHalvesOfTheStage)
{
    const auto mesh = SVBarnDoorTransitionGeometry::doorsMesh(400, 200);
    ASSERT_EQ(mesh.size(), 12u);
    const SVVertex expected[] = {
        {-200.0, -100.0, 0.0, 0.0}, {0.0, -100.0, 0.5, 0.0}, {-200.0, 100.0, 0.0, 1.0}, {-200.0, 100.0, 0.0, 1.0},
        {0.0, -100.0, 0.5, 0.0},    {0.0, 100.0, 0.5, 1.0},  {0.0, -100.0, 0.5, 0.0},   {200.0, -100.0, 1.0, 0.0},
        {0.0, 100.0, 0.5, 1.0},     {0.0, 100.0, 0.5, 1.0},  {200.0, -100.0, 1.0, 0.0}, {200.0, 100.0, 1.0, 1.0},
    };
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        EXPECT_EQ(mesh[i].position, expected[i].position) << i;
        EXPECT_EQ(mesh[i].texCoords, expected[i].texCoords) << i;
        EXPECT_EQ(mesh[i].color, (SVFloat4{1, 1, 1, 1})) << i;
    }
}

TEST(BarnDoorTransition, theDoorsOpenEverFasterOnTheirOuterEdges)
{
    EXPECT_NEAR(SVBarnDoorTransitionGeometry::opening(0.5), 0.353553, 1e-6);
    EXPECT_EQ(SVBarnDoorTransitionGeometry::opening(-1), 0);
    EXPECT_EQ(SVBarnDoorTransitionGeometry::opening(3), 1);

    // Swinging: each door turns about its outer edge, away from the viewer, by 140 degrees at the end.
    const double c = std::cos(140.0 / 180.0 * std::numbers::pi);
    const double s = std::sin(140.0 / 180.0 * std::numbers::pi);
    const SVFloat4x4 left = SVBarnDoorTransitionGeometry::doorMatrix(1, false, Style::swing, 1920);
    const SVFloat4x4 right = SVBarnDoorTransitionGeometry::doorMatrix(1, true, Style::swing, 1920);
    expectMapsTo(left, {-960, 300, 0, 1}, {-960, 300, 0, 1});
    expectMapsTo(right, {960, -300, 0, 1}, {960, -300, 0, 1});
    expectMapsTo(left, {0, 0, 0, 1}, {float(-960 + 960 * c), 0, float(-960 * s), 1}, 0.01f);
    expectMapsTo(right, {0, 0, 0, 1}, {float(960 - 960 * c), 0, float(-960 * s), 1}, 0.01f);
    expectIdentity(SVBarnDoorTransitionGeometry::doorMatrix(0, false, Style::swing, 1920));
    expectIdentity(SVBarnDoorTransitionGeometry::doorMatrix(-2, true, Style::slide, 1920));

    // Sliding: each door moves outwards, by half the stage at the end.
    struct Case {
        double fraction;
        bool right;
        float x;
    };
    const Case cases[] = {{1, false, -960}, {1, true, 960}, {0.5, true, float(960 * 0.35355339)}, {2, true, 960}};
    for (const Case &k : cases)
        expectMapsTo(SVBarnDoorTransitionGeometry::doorMatrix(k.fraction, k.right, Style::slide, 1920), {0, 0, 0, 1},
                     {k.x, 0, 0, 1}, 0.01f);
}

TEST(BarnDoorTransition, theIncomingSlideBrightensBehindTheDoors)
{
    struct Case {
        double fraction;
        float incoming;
        float swingingDoor;
    };
    const Case cases[] = {{0, 0.5f, 1}, {0.5, 0.875f, 0.875f}, {1, 1, 0.5f}, {-1, 0.5f, 1}, {2, 1, 0.5f}};
    for (const Case &c : cases) {
        expectColor(SVBarnDoorTransitionGeometry::incomingColor(c.fraction), c.incoming);
        expectColor(SVBarnDoorTransitionGeometry::doorColor(c.fraction, Style::swing), c.swingingDoor);
        expectColor(SVBarnDoorTransitionGeometry::doorColor(c.fraction, Style::slide), 1);
    }
}
