/*
 * Checks the barn door transition in two layers. The first tests call the geometry class directly
 * and compare numbers: an option gives a style, and a fraction with that style gives each door's
 * matrix and colour. The GPU tests then render frames through the shared fixture and probe pixels
 * whose places and shades follow from those numbers. A change to the opening curve or the
 * brightness therefore shows up in both layers and in the half-way reference pictures.
 */
#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVBarnDoorTransitionGeometry.h"

#include <cmath>
#include <numbers>

using Style = SVBarnDoorTransitionGeometry::Style;

TEST(BarnDoorTransition, theOptionChoosesSwingingOrSlidingDoors)
{
    // Zero and below choose swinging, one and above sliding, so an option outside 0 and 1 still
    // gets a style.
    const std::pair<long long, Style> cases[] = {
        {-3, Style::swing}, {0, Style::swing}, {1, Style::slide}, {7, Style::slide}};
    for (const auto &[option, style] : cases)
        EXPECT_EQ(SVBarnDoorTransitionGeometry::style(option), style) << option;
}

TEST(BarnDoorTransition, theDoorsAreTheTwoHalvesOfTheStage)
{
    const auto mesh = SVBarnDoorTransitionGeometry::doorsMesh(400, 200);
    // Stops the test on a wrong size, because the loop below runs over the mesh and would index
    // past the twelve expected vertices.
    ASSERT_EQ(mesh.size(), 12u);
    // Two triangles per door, left door first. Texture s follows x: the left door spans x -200 to
    // 0 with s 0 to 0.5, the right one the other half, so closed doors show the outgoing picture
    // unbroken.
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
    // The expected value is 0.5 to the power 1.5, a curve that starts slowly; fractions outside 0
    // to 1 are held at its ends.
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
    // The stage's centre is the door's inner edge, 960 from the hinge. The cosine of 140 degrees
    // is about -0.766, so x ends at -960 - 735 = -1695, past the hinge, and z at about -617.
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
    // Half way the shift is 960 * 0.3536 = 339.4, from the same curve as above; a fraction of 2
    // stops at 960.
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
    // Neither brightness is linear: half way both are 0.875, where a straight line between 0.5 and
    // 1 would give 0.75. The incoming slide gains most early, a swinging door loses most late.
    const Case cases[] = {{0, 0.5f, 1}, {0.5, 0.875f, 0.875f}, {1, 1, 0.5f}, {-1, 0.5f, 1}, {2, 1, 0.5f}};
    for (const Case &c : cases) {
        expectColor(SVBarnDoorTransitionGeometry::incomingColor(c.fraction), c.incoming);
        expectColor(SVBarnDoorTransitionGeometry::doorColor(c.fraction, Style::swing), c.swingingDoor);
        expectColor(SVBarnDoorTransitionGeometry::doorColor(c.fraction, Style::slide), 1);
    }
}

namespace {

using namespace transitiontest;

using BarnDoorTransitionGpuTest = TransitionGpuTest;

SVTransitionObject::Values barnDoor(long long option)
{
    SVTransitionObject::Values values = transition(SVTransitionType::barnDoor);
    values.option = option;
    return values;
}

TEST_F(BarnDoorTransitionGpuTest, theDoorsCoverTheIncomingSlideAtTheStartAndHaveGoneAtTheEnd)
{
    for (const long long option : {0LL, 1LL}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "option " << option << (reversed ? ", reversed" : ""));
            // Closed doors have full brightness, so the plain outgoing colours are expected
            // although the slide behind them is only at 0.5.
            const QImage start = render(barnDoor(option), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            const QImage end = render(barnDoor(option), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(BarnDoorTransitionGpuTest, halfWayTheDoorsHaveOpenedOnTheIncomingSlideAtSevenEighthsBrightness)
{
    // Sliding doors: each has moved outwards by 0.3536 of half the stage, 11.3 units.
    const QImage sliding = render(barnDoor(1), 0.5);
    // The gap runs from about 32 - 11.3 = 20.7 to 32 + 11.3 = 43.3, so 21 and 42 probe just inside
    // it, 19 and 45 just outside.
    EXPECT_TRUE(pixelNear(sliding, 32, 20, shaded(incomingColor, 0.875)));
    EXPECT_TRUE(pixelNear(sliding, 21, 20, shaded(incomingColor, 0.875)));
    EXPECT_TRUE(pixelNear(sliding, 42, 20, shaded(incomingColor, 0.875)));
    EXPECT_TRUE(pixelNear(sliding, 19, 20, outgoingColor));
    EXPECT_TRUE(pixelNear(sliding, 45, 20, outgoingColor));
    // The left door's marked corner has moved out with it, past the stage's edge.
    EXPECT_TRUE(pixelNear(sliding, 2, 2, outgoingMark));
    // This pixel shows what lay near x = 17 before the door moved, already beyond the mark.
    EXPECT_TRUE(pixelNear(sliding, 6, 2, outgoingColor));
    expectMatchesReference(sliding, QStringLiteral("barndoor-slide-half"), 6, 8);
    // Swinging doors turn about the side edges, away from the viewer.
    const QImage swinging = render(barnDoor(0), 0.5);
    EXPECT_TRUE(pixelNear(swinging, 32, 20, shaded(incomingColor, 0.875)));
    // Right beside the hinge the door is still in view, darkened by its own shade, unlike a
    // sliding door.
    EXPECT_TRUE(pixelNear(swinging, 1, 20, shaded(outgoingColor, 0.875)));
    expectMatchesReference(swinging, QStringLiteral("barndoor-swing-half"), 6, 8);
}

} // namespace
