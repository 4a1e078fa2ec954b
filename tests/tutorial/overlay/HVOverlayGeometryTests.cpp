/*
 * Checks the anchor arithmetic that places overlays, using plain numbers and no window. The
 * rectangle tests feed bounds, an anchor and distances into the static functions of
 * HVOverlayGeometry and compare points exactly, so a change of sign or rounding shows at once. The
 * direction of y matters: position and adjustPosition are checked with y growing upwards, while
 * pointer is told by its last argument which way y runs.
 */
#include "overlay/HVAnchorPoint.h"

#include <gtest/gtest.h>

using A = HVAnchorPoint;

TEST(HVAnchorPoint, OppositeMirrorsThroughTheCentre)
{
    // Four mirrored pairs and the centre, its own opposite, cover the nine anchors; checking both
    // directions shows that applying opposite twice gives back the start.
    const std::pair<A, A> pairs[] = {{A::topLeft, A::bottomRight},
                                     {A::top, A::bottom},
                                     {A::topRight, A::bottomLeft},
                                     {A::left, A::right},
                                     {A::center, A::center}};
    for (const auto &[a, b] : pairs) {
        EXPECT_EQ(opposite(a), b);
        EXPECT_EQ(opposite(b), a);
    }
}

TEST(HVOverlayGeometry, PositionOfAnchorsInAnInsetRectangleWithYUpwards)
{
    const QRectF bounds(0, 0, 100, 50);
    struct Case {
        A anchor;
        double inset;
        QPointF expected;
    };
    // A positive inset moves the point inwards and a negative one outwards: topLeft with 5 gives x
    // 0 + 5 and y 50 - 5, right with -8 gives x 100 + 8. The centre ignores the inset.
    const Case cases[] = {
        {A::bottomLeft, -2, {-2, -2}}, {A::top, 0, {50, 50}},    {A::topLeft, 5, {5, 45}},
        {A::right, -8, {108, 25}},     {A::center, 3, {50, 25}}, {A::bottomRight, 0, {100, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HVOverlayGeometry::position(bounds, c.anchor, c.inset), c.expected) << int(c.anchor);
}

TEST(HVOverlayGeometry, AdjustedCentreKeepsTheMarginsOnTheAnchoredSideAndRoundsHalvesAway)
{
    const QSizeF text(200, 40);
    struct Case {
        A anchor;
        QPointF expected;
    };
    // Margins t 1, l 2, b 3, r 4 around a text at (100, 100).
    const Case cases[] = {
        {A::topLeft, {202, 79}},     {A::top, {100, 79}},     {A::topRight, {-4, 79}},
        {A::left, {202, 100}},       {A::center, {100, 100}}, {A::right, {-4, 100}},
        {A::bottomLeft, {202, 123}}, {A::bottom, {100, 123}}, {A::bottomRight, {-4, 123}},
    };
    // For topLeft x is 100 + 200 / 2 + 2 = 202 and y is 100 - 40 / 2 - 1 = 79; an anchor in the
    // middle of an axis leaves that axis at 100.
    for (const Case &c : cases)
        EXPECT_EQ(HVOverlayGeometry::adjustPosition({100, 100}, c.anchor, text, 1, 2, 3, 4), c.expected)
            << int(c.anchor);
    EXPECT_EQ(HVOverlayGeometry::adjustPosition({10.5, -10.5}, A::center, text, 0, 0, 0, 0), QPointF(11, -11));
}

TEST(HVOverlayGeometry, PointerRunsFromTheInnerToTheOuterAnchorPoint)
{
    const QRectF inner(10, 10, 80, 30);
    const QRectF outer(-20, -20, 140, 90);
    // In a flipped system the top is the smaller y.
    EXPECT_EQ(HVOverlayGeometry::pointer(A::top, inner, outer, true), std::pair(QPointF(50, 10), QPointF(50, -20)));
    // With y upwards the top edges are the larger values, 10 + 30 = 40 and -20 + 90 = 70.
    EXPECT_EQ(HVOverlayGeometry::pointer(A::top, inner, outer, false), std::pair(QPointF(50, 40), QPointF(50, 70)));
    EXPECT_EQ(HVOverlayGeometry::pointer(A::left, inner, outer, true), std::pair(QPointF(10, 25), QPointF(-20, 25)));
    EXPECT_EQ(HVOverlayGeometry::pointer(A::bottomRight, inner, outer, true),
              std::pair(QPointF(90, 40), QPointF(120, 70)));
}
