/*
 * Pins the turning sense, the order of factors and the identity fallbacks of SVTransitionMatrix by
 * sending points through its matrices.
 */
#include "TransitionMatrixExpect.h"

#include <cmath>

TEST(TransitionMatrix, aPositiveAngleTurnsCounterClockwiseSeenFromTheAxisTip)
{
    struct Case {
        SVTransitionMatrix::Axis axis;
        SVFloat4 point;
        SVFloat4 expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {{1, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {{0, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {{0, 2, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}}, // the axis need not be of unit length
        {{0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}}, // directions turn too
    };
    for (const Case &c : cases)
        expectMapsTo(SVTransitionMatrix::rotation(90, c.axis), c.point, c.expected, 1e-6f);
    // A zero axis gives nothing to turn about and a NaN angle no amount; both must give the
    // identity, not NaN entries.
    expectIdentity(SVTransitionMatrix::rotation(37, {0, 0, 0}));
    expectIdentity(SVTransitionMatrix::rotation(std::nan(""), {1, 0, 0}));
}

TEST(TransitionMatrix, theRightMostFactorAppliesFirst)
{
    // Turning about the point (10, 0): there and back around the turn.
    const SVFloat4x4 m = SVTransitionMatrix::product({SVTransitionMatrix::translation(10, 0, 0),
                                                      SVTransitionMatrix::rotation(90, {0, 0, 1}),
                                                      SVTransitionMatrix::translation(-10, 0, 0)});
    // (20, 0) moves to (10, 0), turns to (0, 10) and moves back to (10, 10). Applied left to right
    // it would end at (-10, 30).
    expectMapsTo(m, {20, 0, 0, 1}, {10, 10, 0, 1});
    // The origin moves to (1, 1, 1) and is then scaled; scaling first would leave (1, 1, 1).
    expectMapsTo(
        SVTransitionMatrix::product({SVTransitionMatrix::scale(2, 3, 4), SVTransitionMatrix::translation(1, 1, 1)}),
        {0, 0, 0, 1}, {2, 3, 4, 1});
    expectIdentity(SVTransitionMatrix::product({}));
}
