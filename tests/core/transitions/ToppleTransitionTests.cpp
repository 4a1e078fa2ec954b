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

TEST(ToppleTransition, theSlideTurnsAboutItsUpperEdge)
{
    // Edge-on, the lower edge has come forward by the slide's height; the hinge stays where it is.
    const SVFloat4x4 edgeOn = SVToppleTransitionGeometry::matrix(1, false, false, 1080);
    expectMapsTo(edgeOn, {-960, 540, 0, 1}, {-960, 540, 0, 1});
    expectMapsTo(edgeOn, {300, -540, 0, 1}, {300, 540, 1080, 1});
    expectIdentity(SVToppleTransitionGeometry::matrix(1, true, false, 1080));
    // An odd height puts the hinge on a half unit.
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, 540.5f, 0, 1}, {0, 540.5f, 0, 1});
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, -540.5f, 0, 1}, {0, 540.5f, 1081, 1});
}
