/*
 * Checks the cube turn in two ways, as plain numbers and as rendered frames. The numeric tests
 * build a geometry from the restricted angle and the stage size and ask it for face matrices;
 * easing and shading are static and need no instance. The fixture tests pass transition values, a
 * fraction and a reversal flag to render, then compare single pixels or whole reference images.
 * When the numbers hold and a frame does not, the drawing is the first place to look.
 */
#include "TransitionMatrixExpect.h"
#include "TransitionTestSupport.h"
#include "transitions/SVCubeTransitionGeometry.h"

#include <cmath>

TEST(CubeTransition, theQuarterTurnChoosesTheAxisSenseAndEdgeOfTheCube)
{
    struct Case {
        double restrictedAngle;
        SVTransitionMatrix::Axis axis;
        double angle;
        double translate;
    };
    // The translation is half the stage's extent across the axis: 1080 / 2 = 540 for the
    // horizontal axis, 1920 / 2 = 960 for the vertical one. Adding 180 degrees keeps axis and
    // distance and changes just the sign of the turn.
    const Case cases[] = {
        {0, {1, 0, 0}, 90, 540},    {90, {0, 1, 0}, 90, 960},         {180, {1, 0, 0}, -90, 540},
        {270, {0, 1, 0}, -90, 960}, {std::nan(""), {1, 0, 0}, 90, 0}, // a stored angle that is no number: the flat turn
    };
    for (const Case &c : cases) {
        const auto cube = SVCubeTransitionGeometry::forRestrictedAngle(c.restrictedAngle, 1920, 1080);
        EXPECT_EQ(cube.axis, c.axis) << c.restrictedAngle;
        EXPECT_EQ(cube.angle, c.angle) << c.restrictedAngle;
        EXPECT_EQ(cube.translate, c.translate) << c.restrictedAngle;
    }
}

TEST(CubeTransition, theTurnEasesInAndOutAndHoldsOutsideTheTransition)
{
    // The curve is 2 f² up to the middle and mirrored after it: 0.25 gives 2 * 0.0625 = 0.125, and
    // 0.75 gives 1 - 0.125 = 0.875. Fractions outside 0 to 1 are clamped.
    const std::pair<double, double> cases[] = {{-0.5, 0},     {0, 0}, {0.25, 0.125}, {0.5, 0.5},
                                               {0.75, 0.875}, {1, 1}, {1.5, 1}};
    for (const auto &[fraction, eased] : cases)
        EXPECT_DOUBLE_EQ(SVCubeTransitionGeometry::easedFraction(fraction), eased) << fraction;
}

TEST(CubeTransition, theFacesTurnAboutTheCubeCentreAndRecedeAtHalfTime)
{
    const auto cube = SVCubeTransitionGeometry::forRestrictedAngle(0, 1920, 1080);
    const double d = 540;
    const float s = float(d * std::sqrt(0.5));
    // At rest the face in front lies in the stage plane; the other stands a quarter turn away, on top.
    expectIdentity(cube.faceMatrix(0, false, false));
    expectIdentity(cube.faceMatrix(1, true, false));
    // The origin is the face's own centre, so its image shows both offsets at once: half an edge
    // (540) up or down, and the same distance back.
    expectMapsTo(cube.faceMatrix(0, true, false), {0, 0, 0, 1}, {0, 540, -540, 1});
    expectMapsTo(cube.faceMatrix(1, false, false), {0, 0, 0, 1}, {0, -540, -540, 1});
    // Half way both faces stand at 45 degrees, the whole cube pulled back by half the edge's half.
    struct Case {
        bool incoming;
        bool reversed;
        float y;
    };
    // s is 540 * cos 45°, about 381.84, so the depth is 381.84 - 540 - 270 = -428.16 in all four
    // cases. Just the sign of y tells the faces apart, and reversal swaps it.
    const Case cases[] = {{false, false, -s}, {true, false, s}, {false, true, s}, {true, true, -s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "incoming " << c.incoming << ", reversed " << c.reversed);
        expectMapsTo(cube.faceMatrix(0.5, c.incoming, c.reversed), {0, 0, 0, 1}, {0, c.y, s - 540 - 270, 1});
    }
    // About the vertical axis the faces move sideways.
    const auto side = SVCubeTransitionGeometry::forRestrictedAngle(90, 1920, 1080);
    expectMapsTo(side.faceMatrix(1, false, false), {0, 0, 0, 1}, {960, 0, -960, 1});
    expectMapsTo(SVCubeTransitionGeometry::forRestrictedAngle(270, 1920, 1080).faceMatrix(1, false, false),
                 {0, 0, 0, 1}, {-960, 0, -960, 1});
}

TEST(CubeTransition, eachFaceDarkensAsItTurnsAway)
{
    struct Case {
        double fraction;
        float outgoing;
        float incoming;
    };
    // A shade is 1 - 0.9 t², where t is how far the face is from facing front: at half time both
    // have 1 - 0.9 * 0.25 = 0.775.
    const Case cases[] = {{0, 1, 0.10000002f}, {0.5, 0.775f, 0.775f}, {1, 0.10000002f, 1}};
    for (const Case &c : cases) {
        expectColor(SVCubeTransitionGeometry::shadingColor(c.fraction, false), c.outgoing);
        expectColor(SVCubeTransitionGeometry::shadingColor(c.fraction, true), c.incoming);
    }
    EXPECT_EQ(SVCubeTransitionGeometry::shadingColor(1, false).x, 1.0f - 0.9f) << "0.1 as 1 - 0.9 in float";
}

namespace {

using namespace transitiontest;

using CubeTransitionGpuTest = TransitionGpuTest;

SVTransitionObject::Values cube(double angle)
{
    SVTransitionObject::Values values = transition(SVTransitionType::cube);
    values.angle = angle;
    return values;
}

TEST_F(CubeTransitionGpuTest, theCubeShowsTheOutgoingFaceAtTheStartAndTheIncomingAtTheEnd)
{
    for (const bool reversed : {false, true}) {
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << (reversed ? ", reversed" : ""));
            const QImage start = render(cube(angle), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            // The plain colour only tells which slide is seen; the mark also ties down where that
            // slide lies on the stage.
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            const QImage end = render(cube(angle), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(CubeTransitionGpuTest, halfWayBothFacesShowShadedAndTheSenseFollowsTheAngleAndReversal)
{
    const struct {
        double angle;
        bool reversed;
        const char *name;
    } cases[] = {
        {0, false, "cube-0-half"},
        {0, true, "cube-0-half-reversed"},
        {90, false, "cube-90-half"},
        {270, false, "cube-270-half"},
    };
    for (const auto &c : cases)
        expectMatchesReference(render(cube(c.angle), 0.5, c.reversed), QString::fromLatin1(c.name), 6, 8);
    // Reversed, the cube turns as the opposite angle does.
    expectMatchesReference(render(cube(180), 0.5), QStringLiteral("cube-0-half-reversed"), 6, 8);
}

} // namespace
