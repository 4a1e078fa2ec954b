/*
 * Checks the geometry behind text backgrounds, mostly as plain numbers without painting. A style
 * gives the margin a shape needs around the text. Base points on a superellipse are resampled to
 * even spacing and become puffs or spikes, and an arrow vector is turned into a pointer tip or a
 * tail of circles. Coordinates have y pointing up, so the larger y is the top. The painting tests
 * count or probe pixels on a transparent image.
 */
#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextShapeStyle.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using Shapes = SVTextBackgroundShapes;

namespace {

SVTextShapeStyle style(SVBackgroundShape shape)
{
    SVTextShapeStyle result;
    result.backgroundEnabled = true;
    result.shape = shape;
    return result;
}

} // namespace

TEST(TextShapes, MarginsFollowShapeStrokeAndPlacement)
{
    SVTextShapeStyle speech = style(SVBackgroundShape::speechBubble);
    speech.arrowVector = QPointF(30.0, 40.0);
    speech.strokeWidth = 2.0;
    speech.strokeEnabled = true;
    // The vector (30, 40) is 50 long; 10 more are kept free beyond the tip, which gives 60. An
    // enabled stroke adds its width of 2, while a disabled one adds nothing even though its width
    // is still set.
    EXPECT_EQ(speech.effectiveBackgroundShapeMargin(), QSizeF(62.0, 62.0));
    speech.strokeEnabled = false;
    EXPECT_EQ(speech.effectiveBackgroundShapeMargin(), QSizeF(60.0, 60.0));

    SVTextShapeStyle box;
    box.strokeEnabled = true;
    box.strokeWidth = 4.0;
    // For a box the margin is the part of the stroke that lies outside the edge: all 4, half of
    // it, or none.
    const std::pair<SVTextShapeStyle::StrokePlacement, double> placements[] = {
        {SVTextShapeStyle::StrokePlacement::outside, 4.0},
        {SVTextShapeStyle::StrokePlacement::centered, 2.0},
        {SVTextShapeStyle::StrokePlacement::inside, 0.0}};
    for (const auto &[placement, margin] : placements) {
        box.strokePlacement = placement;
        EXPECT_EQ(box.effectiveBackgroundShapeMargin(), QSizeF(margin, margin));
    }
    EXPECT_EQ(SVTextShapeStyle().effectiveBackgroundShapeMargin(), QSizeF(0.0, 0.0));

    SVTextShapeStyle padded = style(SVBackgroundShape::box);
    padded.padding = QPointF(7.0, 3.0);
    // A box without a stroke has no margin, so the inset is the padding alone. Horizontal and
    // vertical padding stay separate.
    EXPECT_EQ(padded.effectiveTextInset(), QSizeF(7.0, 3.0));
}

TEST(TextShapes, ZeroCornerRadiusKeepsTheStarMarginFinite)
{
    SVTextShapeStyle star = style(SVBackgroundShape::actionBubble);
    star.strokeEnabled = true;
    star.strokeWidth = 3.0;
    star.cornerRadius = 0.0;
    // The margin ends up in the size of the bitmap, so an infinite or NaN value for a zero radius
    // would spoil the whole layout.
    EXPECT_TRUE(std::isfinite(star.additionalMiterMargin()));
    EXPECT_TRUE(std::isfinite(star.effectiveBackgroundShapeMargin().width()));
    star.cornerRadius = 10.0;
    // For stroke 3 and radius 10 this comes to 42.
    EXPECT_DOUBLE_EQ(star.additionalMiterMargin(), 0.7 * 3.0 * 100.0 / 5.0);
}

TEST(TextShapes, RayFromTheCentreLeavesThroughTheRightEdge)
{
    const QRectF r(0, 0, 200, 100);
    struct Case {
        QPointF vector;
        QPointF expected;
    };
    // The rays start at the centre (100, 50) and stop at the first edge they meet. (1, 1) reaches
    // the top after 50 units, at x 150; (10, 1) reaches the right edge after 100 units, having
    // risen by 10 to y 60. A zero vector has no direction and is treated as pointing straight
    // down.
    const Case cases[] = {
        {{0, 0}, {100, 0}},   {{0, 5}, {100, 100}}, {{3, 0}, {200, 50}},  {{-3, 0}, {0, 50}},
        {{1, 1}, {150, 100}}, {{-1, -1}, {50, 0}},  {{10, 1}, {200, 60}}, {{-10, 1}, {0, 60}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shapes::intersection(r, c.vector), c.expected) << c.vector.x() << ", " << c.vector.y();
}

TEST(TextShapes, PointerTipLiesOnTheInsetFrame)
{
    SVTextShapeStyle speech = style(SVBackgroundShape::speechBubble);
    const QRectF frame(0, 0, 400, 200);
    speech.arrowVector = QPointF(0.0, 0.0);
    // The frame is inset by 10, and the zero vector points down, so the tip is at y 10 below the
    // centre.
    EXPECT_EQ(Shapes::pointerTip(speech, frame, 1.0), QPointF(200.0, 10.0));
    speech.arrowVector = QPointF(1.0, 0.0);
    speech.arrowBend = 3.0;
    // The inset grows with the scale: 10 at scale 2 is 20, so the tip is at 400 - 20 = 380. The
    // strong bend curves the pointer but does not move its tip.
    EXPECT_EQ(Shapes::pointerTip(speech, frame, 2.0), QPointF(380.0, 100.0));
}

TEST(TextShapes, PuffCountFollowsPerimeterAndCornerRadius)
{
    SVTextShapeStyle thought = style(SVBackgroundShape::thoughtBubble);
    const QRectF bounds(0, 0, 400, 200);
    thought.cornerRadius = 10.0;
    // The perimeter is 2 * (400 + 200) = 1200, so 48 puffs are about 25 apart. Radius 30 gives 23,
    // about 52 apart: a larger radius means fewer and bigger puffs.
    EXPECT_EQ(Shapes::puffCount(thought, bounds, 1.0), 48);
    thought.cornerRadius = 30.0;
    EXPECT_EQ(Shapes::puffCount(thought, bounds, 1.0), 23);
    EXPECT_EQ(Shapes::puffCount(thought, bounds, 0.0), 0) << "a zero scale draws no cloud instead of failing";
}

TEST(TextShapes, StarWithoutJitterHasSpikesOfExactlyTheSpikeLength)
{
    SVTextShapeStyle star = style(SVBackgroundShape::actionBubble);
    star.spikeJitter = 0.0;
    star.spikeLength = 12.0;
    const QRectF frame(0, 0, 300, 200);
    // Shrinking the frame by 40 on each side leaves room for the spikes of 12. Exponent 2 makes
    // the base an ordinary ellipse, which is then reduced from 500 steps to about 20 even ones.
    const Shapes::Points base =
        Shapes::equidistantPoints(Shapes::bubbleBasePoints(frame.adjusted(40, 40, -40, -40), 500, 2.0), 20);
    const Shapes::Points spikes = Shapes::starPoints(star, base, frame);
    // The loop indexes both lists together, so a difference in length has to stop the test here.
    ASSERT_EQ(spikes.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        const QPointF d = spikes[i] - base[i];
        // Points with an odd index are pushed out by the spike length, and those with an even
        // index stay on the base and form the notches.
        EXPECT_NEAR(std::hypot(d.x(), d.y()), i % 2 == 1 ? 12.0 : 0.0, 1e-9) << i;
    }
}

TEST(TextShapes, ResamplingAndSuperellipseHaveTheirCounts)
{
    const Shapes::Points ellipse = Shapes::bubbleBasePoints(QRectF(0, 0, 100, 50), 500, 2.0);
    // 500 steps give 501 points because the last one returns to the start and closes the curve.
    ASSERT_EQ(ellipse.size(), 501u);
    EXPECT_NEAR(ellipse.front().x(), ellipse.back().x(), 1e-5);
    EXPECT_NEAR(ellipse.front().y(), 50.0, 1e-9) << "starts at the top";
    // Resampling may come out one point over or under the number asked for, so code using it
    // should take the size of the result.
    EXPECT_NEAR(double(Shapes::equidistantPoints(ellipse, 30).size()), 30.0, 1.0);
    // Without any input points the result is still not empty: one point for a count of one, two
    // for a larger count.
    EXPECT_EQ(Shapes::equidistantPoints({}, 1).size(), 1u);
    EXPECT_EQ(Shapes::equidistantPoints({}, 5).size(), 2u);
}

TEST(TextShapes, ThoughtTailNeedsWidthAndLength)
{
    SVTextShapeStyle thought = style(SVBackgroundShape::thoughtBubble);
    thought.arrowVector = QPointF(-60.0, -60.0);
    thought.arrowWidth = 20.0;
    const QRectF frame(0, 0, 500, 300);
    const QPainterPath cloud = Shapes::thoughtCloudPath(thought, frame, 1.0);
    ASSERT_FALSE(cloud.isEmpty());
    // The cloud path is passed in because the tail has to end at the cloud's real outline. The
    // list runs from the tip towards the cloud.
    const std::vector<QRectF> circles = Shapes::tailRects(thought, frame, 1.0, cloud);
    // At least two circles are needed for comparing the first with the last.
    ASSERT_GE(circles.size(), 2u);
    EXPECT_LT(circles.front().width(), circles.back().width()) << "circles grow towards the cloud";
    EXPECT_NEAR(circles.front().width(), 10.0, 1e-9) << "the tip circle has the smallest radius";

    // Draws the bubble on an empty image and counts the pixels touched. The painter is ended
    // before the pixels are read.
    const auto paintedPixels = [&frame](const SVTextShapeStyle &shapeStyle) {
        QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Shapes::drawThoughtBubble(painter, shapeStyle, frame, 1.0);
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return count;
    };
    SVTextShapeStyle narrow = thought;
    // An arrow width of zero removes the tail and leaves the cloud as it was, so any difference in
    // pixels comes from the circles.
    narrow.arrowWidth = 0.0;
    EXPECT_GT(paintedPixels(thought), paintedPixels(narrow)) << "the tail adds circles";
    // Both styles get the same vector of length 0.7, so their clouds match and a tail would be the
    // sole difference.
    thought.arrowVector = QPointF(0.5, 0.5);
    narrow.arrowVector = QPointF(0.5, 0.5);
    EXPECT_EQ(paintedPixels(thought), paintedPixels(narrow)) << "too short an arrow has no tail";
}

TEST(TextShapes, ArrowVectorFromADraggedPoint)
{
    const QRectF r(-100, -50, 200, 100);
    // The rectangle is centred on the origin and its right edge is at 100, so a drag to x 120
    // leaves an arrow of 20.
    EXPECT_EQ(Shapes::arrowVector(QPointF(120, 0), r), QPointF(20, 0));
    const QPointF inside = Shapes::arrowVector(QPointF(30, 40), r);
    // A point inside the rectangle has no distance beyond the edge to use; the arrow gets the
    // minimum length of 3.
    EXPECT_NEAR(std::hypot(inside.x(), inside.y()), 3.0, 1e-9);
    const QPointF corner = Shapes::arrowVector(QPointF(130, 90), r);
    // The point is 30 past the right edge and 40 past the top. The length is the larger of the
    // two, 40, and not the diagonal of 50.
    EXPECT_NEAR(std::hypot(corner.x(), corner.y()), 40.0, 1e-9);
}

TEST(TextShapes, MaskedLayersHaveNoBackgroundAndDisabledEffectsDrawNothing)
{
    SVTextShapeStyle masked = style(SVBackgroundShape::speechBubble);
    masked.maskEnabled = true;
    // With a mask the returned function is empty, so callers must test it before calling it.
    EXPECT_FALSE(Shapes::drawBackgroundHandler(masked));

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const SVTextShapeStyle none;
    // Without a mask there is a handler to call even when background and stroke are off; it just
    // paints nothing.
    Shapes::drawBackgroundHandler(none)(painter, QRectF(0, 0, 40, 40), 1.0);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
}

TEST(TextShapes, BendFactorKeepsItsRoundingOfEarlierDrawings)
{
    // Thought tails of saved slideshows must come out to the same bit; these factors differ in the last bit
    // when the products are taken in another order.
    const struct {
        QPointF vector;
        double bend;
        double factor;
    } cases[] = {
        {QPointF(1.0, 1.0), 1.0, -0x1.b333333333332p-2},
        {QPointF(1.0, 2.0), 0.7, -0x1.e76c8b439581p-3},
        {QPointF(5.0, 3.0), 0.7, -0x1.0cccccccccccbp-2},
    };
    for (const auto &c : cases) {
        SVTextShapeStyle style;
        style.arrowBend = c.bend;
        // Compared for exact equality, with hexadecimal literals that spell out the bits. A
        // tolerance would hide the very change in the last bit that matters here.
        EXPECT_EQ(Shapes::effectiveBendFactor(style, c.vector), c.factor) << c.vector.x() << ", " << c.vector.y();
    }
}

TEST(TextShapes, GeometryHelpersOfTheShapeFamily)
{
    using S = SVTextBackgroundShapes;
    const QRectF square(0.0, 0.0, 100.0, 100.0);
    const S::Points round = S::points(square, 4, 1.0);
    // With four points, a last argument of 1 places them on the round form and 0 on the square
    // one. Numbering starts at the top and goes on to the left, which is why point 1 has x 0.
    const S::Points boxy = S::points(square, 4, 0.0);
    ASSERT_EQ(round.size(), 4u);
    EXPECT_NEAR(round[0].x(), 50.0, 1e-9);
    EXPECT_NEAR(round[0].y(), 100.0, 1e-9) << "the first point straight up, as the superellipse starts";
    EXPECT_NEAR(boxy[1].x(), 0.0, 1e-9);
    EXPECT_EQ(S::points(square, 0, 1.0).size(), 0u);

    EXPECT_EQ(S::signFactor(-3.0), -1.0);
    EXPECT_EQ(S::signFactor(0.0), 0.0);
    EXPECT_EQ(S::signFactor(2.0), 1.0);
    const S::Points corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The circumference counts the closing side from the last corner to the first. The list of
    // distances further down does not, so four corners give three entries.
    EXPECT_DOUBLE_EQ(S::circumference(corners), 40.0);
    EXPECT_DOUBLE_EQ(S::segmentLength(corners, 4), 10.0);
    // A count of zero gives length 0 and avoids a division by zero.
    EXPECT_EQ(S::segmentLength(corners, 0), 0.0);
    EXPECT_EQ(S::distances(corners), std::vector<double>({10.0, 10.0, 10.0}));
    EXPECT_EQ(S::distance(QPointF(0, 0), QPointF(3, 4)), 5.0);
    // A missing point makes the distance 0, so a caller can start a running sum without a previous
    // point.
    EXPECT_EQ(S::distance(std::nullopt, QPointF(3, 4)), 0.0);
    // Walking the corners, the distance covered is 10, 20 and 30. A step of 20 picks the corner at
    // 20. An offset of 0.5 shifts the picks by half a step, to 10 and 30. A step of zero picks
    // nothing.
    EXPECT_EQ(S::filter(corners, S::distances(corners), 20.0, 0.0), S::Points({{10, 10}}));
    EXPECT_EQ(S::filter(corners, S::distances(corners), 20.0, 0.5), S::Points({{10, 0}, {0, 10}}));
    EXPECT_TRUE(S::filter(corners, S::distances(corners), 0.0, 0.0).empty());

    SVTextShapeStyle style;
    style.arrowVector = QPointF(1.0, 0.0);
    style.arrowBend = 1.0;
    EXPECT_EQ(S::intersectionWithArrow(style, square), QPointF(100.0, 50.0));
    EXPECT_EQ(S::effectiveBendFactor(style, QPointF(1.0, 0.0)), 0.0) << "straight for a horizontal pointer";
    EXPECT_EQ(S::effectiveBendFactor(style, QPointF(0.0, 0.0)), 0.0) << "and for no direction at all";
    EXPECT_NEAR(S::effectiveBendFactor(style, QPointF(1.0, 1.0)), -0.425, 1e-12);

    QPainterPath target;
    target.addRect(QRectF(60.0, 40.0, 20.0, 20.0));
    // The ray goes right at height 50 and the target spans x 60 to 80, so the hit is on its near
    // side at 60. The next ray goes straight up at x 10 and misses, which gives no point.
    EXPECT_EQ(S::projectPoint(QPointF(10.0, 50.0), QPointF(90.0, 50.0), target, square), QPointF(60.0, 50.0));
    EXPECT_EQ(S::projectPoint(QPointF(10.0, 50.0), QPointF(10.0, 90.0), target, square), std::nullopt);
    EXPECT_EQ(S::pointerBaseSearching(style, square, 1.0, target, QPointF(10.0, 50.0), 0.5), QPointF(0.0, 0.0))
        << "half a point or less searches nothing";
}
