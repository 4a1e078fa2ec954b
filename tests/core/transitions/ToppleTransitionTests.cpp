#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVToppleTransitionGeometry.h"

TEST(ToppleTransition, onlyTheTurningSlideTurnsAndDarkens)
{
    struct Case {
        double fraction;
        bool reversed;
        bool incoming;
        double angle;
        float shade;
    };
    const Case cases[] = {
        {0, false, false, 0, 1},  {0.5, false, false, -22.5, 0.75f}, {1, false, false, -90, 0},
        {0.5, false, true, 0, 1}, {-1, false, false, 0, 1},          {2, false, false, -90, 0},
        {0, true, true, -90, 0},  {0.5, true, true, -22.5, 0.75f},   {1, true, true, 0, 1},
        {0.5, true, false, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(SVToppleTransitionGeometry::angle(c.fraction, c.incoming, c.reversed), c.angle)
            << c.fraction << (c.reversed ? " reversed" : "") << (c.incoming ? " incoming" : " outgoing");
        expectColor(SVToppleTransitionGeometry::color(c.fraction, c.incoming, c.reversed), c.shade);
    }
    EXPECT_TRUE(SVToppleTransitionGeometry::incomingFirst(false));
    EXPECT_FALSE(SVToppleTransitionGeometry::incomingFirst(true));
}

TEST(ToppleTransition, theSlideFallsTowardsTheViewerAboutItsLowerEdge)
{
    // Edge-on, the upper edge lies the slide's height in front of the hinge, which stays where it is.
    const SVFloat4x4 edgeOn = SVToppleTransitionGeometry::matrix(1, false, false, 1080);
    expectMapsTo(edgeOn, {-960, -540, 0, 1}, {-960, -540, 0, 1});
    expectMapsTo(edgeOn, {300, 540, 0, 1}, {300, -540, 1080, 1});
    expectIdentity(SVToppleTransitionGeometry::matrix(1, true, false, 1080));
    // An odd height puts the hinge on a half unit.
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, -540.5f, 0, 1}, {0, -540.5f, 0, 1});
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, 540.5f, 0, 1}, {0, -540.5f, 1081, 1});
}

namespace {

using namespace transitiontest;

using ToppleTransitionGpuTest = TransitionGpuTest;

TEST_F(ToppleTransitionGpuTest, theStillSlideShowsAtTheEndsAndTheTurningOneFallsOverItHalfWay)
{
    const auto values = transition(SVTransitionType::topple);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forwards");
        const QImage start = render(values, 0, reversed);
        // Reversed, the incoming slide starts edge-on and black: only the outgoing one shows.
        EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
        EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
        const QImage end = render(values, 1, reversed);
        EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
        EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
    }
    // Half way the turning slide, at three quarters of its brightness, leans towards the viewer over the
    // whole frame; late in the turn it has fallen out of sight below and the slide behind shows.
    const QImage forwards = render(values, 0.5);
    EXPECT_TRUE(pixelNear(forwards, 32, 1, shaded(outgoingColor, 0.75)));
    EXPECT_TRUE(pixelNear(forwards, 32, 35, shaded(outgoingColor, 0.75)));
    const QImage late = render(values, 0.9);
    EXPECT_TRUE(pixelNear(late, 32, 4, incomingColor));
    EXPECT_TRUE(pixelNear(late, 32, 35, incomingColor));
    const QImage reversed = render(values, 0.5, true);
    EXPECT_TRUE(pixelNear(reversed, 32, 1, shaded(incomingColor, 0.75)));
    EXPECT_TRUE(pixelNear(render(values, 0.1, true), 32, 4, outgoingColor));
    expectMatchesReference(render(values, 0.75), QStringLiteral("topple-late"), 6, 8);
    expectMatchesReference(render(values, 0.25, true), QStringLiteral("topple-early-reversed"), 6, 8);
}

} // namespace
