/*
 * Draws the background behind a text: a plain box, a rounded bubble with a curved pointer, a cloud
 * with a tail of circles, or a spiked star. drawBackgroundHandler picks the draw routine and binds
 * the style to it; painter, frame and scale arrive when the handler is called. Bubble, cloud and
 * star are built as paths from the style's shape bounds, then stroked at double width with the
 * fill laid over the inner half. Cloud and star share their first steps: sample a squared-off
 * ellipse, respace the samples evenly, and turn them into puffs or spikes. Pointer and tail both
 * aim from pointerTip towards pointerAnchor.
 */
#include "SVTextBackgroundShapes.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Upper bounds that keep a degenerate style from taking unbounded time.
constexpr int maxPuffs = 4096;
// A walk advances one unit per step, so this cap matters only for paths across frames larger than
// 100000 units.
constexpr int maxWalkSteps = 100000;

double length(const QPointF &p)
{
    return std::hypot(p.x(), p.y());
}

// Gives a zero vector for a zero, infinite or NaN length instead of dividing by it. walkInto
// relies on this: a null direction ends its walk after the first test.
QPointF normalized(const QPointF &p)
{
    const double l = length(p);
    return l > 0.0 && std::isfinite(l) ? p / l : QPointF(0.0, 0.0);
}

// The perpendicular turned a quarter counter-clockwise.
QPointF normal(const QPointF &p)
{
    return normalized(QPointF(-p.y(), p.x()));
}

// Painter coordinates grow downwards, so minY is the top edge and maxY the bottom one.
double minY(const QRectF &r)
{
    return r.y();
}
double maxY(const QRectF &r)
{
    return r.y() + r.height();
}
double minX(const QRectF &r)
{
    return r.x();
}
double maxX(const QRectF &r)
{
    return r.x() + r.width();
}

// Never turns a rectangle inside out: an axis whose two insets meet or cross collapses to zero
// size at its centre. Insetting 100 by 40 by 20 on both axes gives 60 by 0. pointerAnchor uses
// this collapse to get a middle line.
QRectF insetBy(const QRectF &r, double dx, double dy)
{
    QRectF result = r;
    if (2.0 * dx >= r.width())
        result = QRectF(r.center().x(), result.y(), 0.0, result.height());
    else
        result.adjust(dx, 0.0, -dx, 0.0);
    if (2.0 * dy >= r.height())
        result = QRectF(result.x(), r.center().y(), result.width(), 0.0);
    else
        result.adjust(0.0, dy, 0.0, -dy);
    return result;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double value)
{
    return std::round(value);
}

// Flat caps end the stroke of an open path, such as the speech pointer, exactly at its end points.
// Negative widths are raised to 0.
QPen pen(const QColor &color, double width, Qt::PenJoinStyle join = Qt::MiterJoin)
{
    QPen result(color, std::max(width, 0.0));
    result.setJoinStyle(join);
    result.setCapStyle(Qt::FlatCap);
    return result;
}

// The comparisons are false for NaN, so a NaN size or scale is refused along with zero and
// negative ones.
bool usable(const QRectF &frame, double scale)
{
    return std::isfinite(scale) && scale > 0.0 && frame.width() > 0.0 && frame.height() > 0.0;
}

// Strokes (twice the width, the fill covering the inner half) and fills a closed shape.
void drawPath(QPainter &painter, const SVTextShapeStyle &style, const QPainterPath &path, double scale)
{
    // The stroke has to come first. Its double width lies half outside and half inside the path,
    // and the fill then hides the inner half, which leaves an outline of one stroke width.
    if (style.strokeEnabled)
        painter.strokePath(path, pen(style.strokeColor, style.effectiveStrokeWidth() * scale * 2.0));
    painter.fillPath(path, style.backgroundColor);
}

} // namespace

// The returned closure holds its own copy of the style, so it stays valid after the caller's style
// changes or goes away. With the mask enabled the handler is empty, so test it before calling.
SVTextBackgroundShapes::Handler SVTextBackgroundShapes::drawBackgroundHandler(const SVTextShapeStyle &style)
{
    if (style.maskEnabled)
        return {};
    switch (style.effectiveBackgroundShape()) {
    case SVBackgroundShape::box:
        return [style](QPainter &painter, const QRectF &frame, double scale) { drawBox(painter, style, frame, scale); };
    case SVBackgroundShape::speechBubble:
        return [style](QPainter &painter, const QRectF &frame, double scale) {
            drawSpeechBubble(painter, style, frame, scale);
        };
    case SVBackgroundShape::thoughtBubble:
        return [style](QPainter &painter, const QRectF &frame, double scale) {
            drawThoughtBubble(painter, style, frame, scale);
        };
    case SVBackgroundShape::actionBubble:
        return [style](QPainter &painter, const QRectF &frame, double scale) {
            drawActionBubble(painter, style, frame, scale);
        };
    }
    // Reached only by a value outside the listed shapes.
    return {};
}

void SVTextBackgroundShapes::drawBox(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame,
                                     double scale)
{
    if (style.backgroundEnabled)
        painter.fillRect(frame, style.backgroundColor);
    if (style.strokeEnabled && std::isfinite(scale)) {
        // The frame lies inside the rectangle.
        const double width = style.effectiveStrokeWidth() * scale;
        // Two nested rectangles under the odd-even rule fill just the ring between them. When the
        // width reaches half the shorter side the inner one has no area, and the whole frame takes
        // the stroke colour: for a 100 by 40 frame that starts at a width of 20.
        QPainterPath outline;
        outline.setFillRule(Qt::OddEvenFill);
        outline.addRect(frame);
        outline.addRect(insetBy(frame, width, width));
        painter.fillPath(outline, style.strokeColor);
    }
}

// Finds where a ray from the centre of r along v leaves the rectangle. Only the direction of v
// counts, not its length. A zero vector gives the middle of the top edge, because it takes the
// first branch with y not above 0.
QPointF SVTextBackgroundShapes::intersection(const QRectF &r, const QPointF &v)
{
    const QPointF c = r.center();
    if (v.x() == 0.0)
        return v.y() > 0.0 ? QPointF(c.x(), maxY(r)) : QPointF(c.x(), minY(r));
    if (v.y() == 0.0)
        return v.x() > 0.0 ? QPointF(maxX(r), c.y()) : QPointF(minX(r), c.y());
    const double hw = r.width() * 0.5;
    const double hh = r.height() * 0.5;
    // t is the sideways distance covered by the time the ray reaches the top or bottom edge. For a
    // 100 by 40 rectangle, v = (1, 1) gives t = 20, within the half width of 50, so it leaves
    // through the bottom at (20, 20) from the centre. v = (3, 1) gives t = 60, so it leaves
    // through the right side, at s = 1 * 50 / 3, about 16.7 below the centre.
    const double t = v.x() * hh / v.y();
    if (hw >= std::abs(t))
        return v.y() > 0.0 ? QPointF(c.x() + t, c.y() + hh) : QPointF(c.x() - t, c.y() - hh);
    const double s = v.y() * hw / v.x();
    return v.x() > 0.0 ? QPointF(c.x() + hw, c.y() + s) : QPointF(c.x() - hw, c.y() - s);
}

// The tip sits on the border of the inset frame whatever the length of arrowVector. The inset of
// margin plus stroke width leaves room for the outline around it.
QPointF SVTextBackgroundShapes::pointerTip(const SVTextShapeStyle &style, const QRectF &frame, double scale)
{
    const double inset = (SVTextShapeStyle::minMargin + style.effectiveStrokeWidth()) * scale;
    return intersection(insetBy(frame, inset, inset), style.arrowVector);
}

// Finds the point inside the shape that the pointer aims at. The arrow's exit point on the frame
// is expressed as a fraction of that side, and the same fraction is taken along the shape's middle
// line.
QPointF SVTextBackgroundShapes::pointerAnchor(const SVTextShapeStyle &style, const QRectF &frame, double scale)
{
    const QRectF s = style.shapeBoundsRect(frame, scale);
    const double half = std::min(s.width(), s.height()) * 0.5;
    // Insetting by half the shorter side leaves a line along the longer axis. A 100 by 40 shape
    // gives one 60 long, from 20 to 80, so an exit a quarter of the way along the top edge maps to
    // x = 35.
    const QRectF a = insetBy(s, half, half);
    const QPointF i = intersection(frame, style.arrowVector);
    // The exit point is computed in floating point, so it is matched to a side after rounding to
    // whole units. Near a corner two sides can match; bottom and top are tested before right and
    // left.
    const auto same = [](double a, double b) { return roundHalfAway(a) == roundHalfAway(b); };
    const double fx = frame.width() > 0.0 ? (i.x() - minX(frame)) / frame.width() : 0.5;
    const double fy = frame.height() > 0.0 ? (i.y() - minY(frame)) / frame.height() : 0.5;
    if (same(i.y(), maxY(frame)))
        return QPointF(minX(a) + fx * a.width(), maxY(a));
    if (same(i.y(), minY(frame)))
        return QPointF(minX(a) + fx * a.width(), minY(a));
    if (same(i.x(), maxX(frame)))
        return QPointF(maxX(a), minY(a) + fy * a.height());
    if (same(i.x(), minX(frame)))
        return QPointF(minX(a), minY(a) + fy * a.height());
    return frame.center();
}

namespace {

// Walks from the start along the direction in steps of one pixel until the path holds the position;
// none when the walk leaves the frame first.
std::optional<QPointF> walkInto(const QPainterPath &path, const QRectF &frame, const QPointF &start,
                                const QPointF &direction)
{
    // The path is tested before the frame, so a start already inside the path is returned even if
    // it lies outside the frame. The direction has to be a unit vector for steps of one pixel.
    for (int k = 0; k < maxWalkSteps; ++k) {
        const QPointF position = start + double(k) * direction;
        if (path.contains(position))
            return position;
        if (!frame.contains(position) || direction.isNull())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Finds one foot of the pointer with two walks from the tip. The first, towards the anchor, finds
// where the centre line enters the bubble; the second aims at that entry shifted sideways by the
// offset. The sign of the offset picks the side. None when either walk leaves the frame before
// meeting the bubble.
std::optional<QPointF> SVTextBackgroundShapes::pointerBase(const SVTextShapeStyle &style, const QRectF &frame,
                                                           double scale, const QPainterPath &bubble, const QPointF &tip,
                                                           double offset)
{
    const QPointF anchor = pointerAnchor(style, frame, scale);
    const QPointF u0 = normalized(anchor - tip);
    // With the tip inside the bubble both feet fall on the tip, and the pointer shrinks to
    // nothing.
    if (bubble.contains(tip))
        return tip;
    const std::optional<QPointF> entry = walkInto(bubble, frame, tip, u0);
    if (!entry)
        return std::nullopt;
    const QPointF u = normalized(*entry - tip);
    // The offset is in unscaled units and is scaled here, so callers must not scale it. With the
    // tip straight above the bubble u is (0, 1), and an offset of 10 at scale 1 moves the target
    // 10 to the left.
    const QPointF q = *entry + offset * scale * QPointF(-u.y(), u.x());
    return walkInto(bubble, frame, tip, normalized(q - tip));
}

// A wide pointer can miss a small or rounded bubble, so the offset shrinks towards zero by half a
// unit until pointerBase finds a foot. An offset of 3 tries 3, 2.5, 2, 1.5 and 1.
QPointF SVTextBackgroundShapes::pointerBaseSearching(const SVTextShapeStyle &style, const QRectF &frame, double scale,
                                                     const QPainterPath &bubble, const QPointF &tip, double offset)
{
    // An infinite offset would never shrink and would keep the loop below running. Written as a
    // negated comparison, the first test also catches NaN.
    if (!(std::abs(offset) > 0.5) || !std::isfinite(offset))
        return QPointF(0.0, 0.0);
    const double step = offset > 0.0 ? -0.5 : 0.5;
    for (double o = offset; std::abs(o) > 0.5; o += step) {
        if (const auto base = pointerBase(style, frame, scale, bubble, tip, o))
            return *base;
    }
    return QPointF(0.0, 0.0);
}

QPainterPath SVTextBackgroundShapes::speechBubblePath(const SVTextShapeStyle &style, const QRectF &frame, double scale)
{
    const QRectF s = style.shapeBoundsRect(frame, scale);
    // Corners can round no further than half the shorter side: a 100 by 40 shape takes a radius of
    // 20 at most.
    const double radius = std::clamp(style.cornerRadius * scale, 0.0, std::min(s.width(), s.height()) * 0.5);
    QPainterPath bubble;
    if (radius > 0.0 && std::isfinite(radius))
        bubble.addRoundedRect(s, radius, radius);
    else
        bubble.addRect(s);
    return bubble;
}

// Builds the pointer as two curves, from one foot to the tip and back to the other foot. The path
// stays open across the base, so stroking it draws no line there, while filling closes it
// implicitly. The offset widens the base: drawSpeechBubble passes the stroke width for the outline
// and 0 for the fill.
QPainterPath SVTextBackgroundShapes::speechPointerPath(const SVTextShapeStyle &style, const QPainterPath &bubble,
                                                       const QRectF &frame, double scale, double offset)
{
    // Half the base width. An arrow width of 20 with an offset of 4 gives 13, against 10 for the
    // fill drawn over it.
    const double h = style.arrowWidth * 0.5 + offset * 0.75;
    const QPointF n = normalized(style.arrowVector);
    // The bend vanishes for a horizontal or vertical arrow, is strongest on the diagonals, where
    // the product is 0.5, and changes sign from one quadrant to the next.
    const double k = n.x() * n.y() * style.arrowBend;
    const QPointF t = pointerTip(style, frame, scale);
    const QPointF b1 = pointerBaseSearching(style, frame, scale, bubble, t, -h);
    const QPointF b2 = pointerBaseSearching(style, frame, scale, bubble, t, h);
    const QPointF d1 = (t - b1) / 3.0;
    const QPointF m1(d1.y(), -d1.x());
    const QPointF d2 = (b2 - t) / 3.0;
    const QPointF m2(d2.y(), -d2.x());
    QPainterPath path;
    path.moveTo(b1);
    // The control points lie at one and two thirds of the side, both moved sideways by the bend,
    // so with k = 0 the side is straight. The second side runs away from the tip, which turns m2
    // round; the opposite sign below makes both sides curve the same way.
    path.cubicTo(b1 + d1 - 2.0 * k * m1, b1 + 2.0 * d1 - 2.0 * k * m1, t);
    path.cubicTo(t + d2 + 2.0 * k * m2, t + 2.0 * d2 + 2.0 * k * m2, b2);
    return path;
}

void SVTextBackgroundShapes::drawSpeechBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame,
                                              double scale)
{
    if (!usable(frame, scale))
        return;
    const double sw = style.effectiveStrokeWidth();
    const QPainterPath bubble = speechBubblePath(style, frame, scale);
    const bool pointer = style.arrowWidth > 0.0;
    // Both outlines are drawn before either fill. The fills then cover the part of the bubble's
    // outline that crosses the pointer's base, so the two join without a line between them.
    if (style.strokeEnabled) {
        painter.strokePath(bubble, pen(style.strokeColor, sw * 2.0 * scale));
        if (pointer) {
            const QPainterPath strokePointer = speechPointerPath(style, bubble, frame, scale, sw);
            // A round join keeps the stroke from shooting out beyond the narrow tip as a miter
            // join would.
            painter.strokePath(strokePointer, pen(style.strokeColor, sw * 0.8 * scale, Qt::RoundJoin));
            painter.fillPath(strokePointer, style.strokeColor);
        }
    }
    if (style.backgroundEnabled) {
        painter.save();
        // Source mode replaces what is there instead of blending, so a translucent background does
        // not let the inner half of the stroke show through.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(bubble, style.backgroundColor);
        if (pointer)
            painter.fillPath(speechPointerPath(style, bubble, frame, scale, 0.0), style.backgroundColor);
        painter.restore();
    }
}

// Samples a superellipse inscribed in rect, starting at the bottom middle. A push of 1 gives a
// plain ellipse, larger values a squarer outline. It returns count + 1 points, the last repeating
// the first up to rounding, so the ring is closed.
SVTextBackgroundShapes::Points SVTextBackgroundShapes::bubbleBasePoints(const QRectF &rect, int count, double push)
{
    Points points;
    if (count <= 0 || !(push > 0.0))
        return points;
    points.reserve(size_t(count) + 1);
    const double e = 1.0 / push;
    // The power is taken of the magnitude and the sign put back, since a fractional power of a
    // negative number is NaN. With a push of 2, a cosine of 0.707 becomes about 0.841, which moves
    // the point outwards.
    const auto signedPower = [e](double value) { return signFactor(value) * std::pow(std::abs(value), e); };
    for (int i = 0; i <= count; ++i) {
        const double theta = 2.0 * std::numbers::pi * i / count + std::numbers::pi / 2.0;
        points.emplace_back(rect.center().x() + signedPower(std::cos(theta)) * rect.width() * 0.5,
                            rect.center().y() + signedPower(std::sin(theta)) * rect.height() * 0.5);
    }
    return points;
}

// Walks the outline and sets a point each time a count-th of its length has been covered. An input
// segment yields at most one point, so the input has to be sampled more finely than the wanted
// spacing. Empty input gives one or two points at the origin, and zero length or count gives just
// the first point.
SVTextBackgroundShapes::Points SVTextBackgroundShapes::equidistantPoints(const Points &points, int count)
{
    if (points.empty()) {
        Points origin{QPointF(0.0, 0.0)};
        if (count > 1)
            origin.emplace_back(0.0, 0.0);
        return origin;
    }
    const double total = circumference(points);
    Points result{points.front()};
    if (count <= 0 || !(total > 0.0))
        return result;
    const double step = total / count;
    QPointF previous = points.front();
    double accumulated = 0.0;
    for (const QPointF &p : points) {
        const double d = accumulated + length(previous - p);
        if (d < step) {
            accumulated = d;
            previous = p;
        } else {
            // Interpolates within the current segment. With a step of 10, 8 already covered and a
            // segment of 5, d is 13 and t is 0.4. The divisor cannot be zero, because accumulated
            // stays below step and d has reached it.
            const double t = std::abs((step - accumulated) / (d - accumulated));
            const QPointF q = previous * (1.0 - t) + p * t;
            result.push_back(q);
            accumulated = 0.0;
            previous = q;
        }
    }
    if (result.size() < size_t(count))
        result.push_back(previous);
    return result;
}

// Both control points move to the same side by a multiple of the segment's length, so longer
// segments get proportionally taller puffs. From (0, 0) to (10, 0) with factors 0.25 and 0.5 they
// are (2.5, -5) and (7.5, -5). In the order bubbleBasePoints runs, a positive orthogonal factor
// bulges outwards.
std::pair<QPointF, QPointF> SVTextBackgroundShapes::curveControlPointsForSegment(const QPointF &from, const QPointF &to,
                                                                                 double tangentialFactor,
                                                                                 double orthogonalFactor)
{
    const QPointF d = to - from;
    const QPointF o(-d.y(), d.x());
    return {from + tangentialFactor * d - orthogonalFactor * o, to - tangentialFactor * d - orthogonalFactor * o};
}

QPainterPath SVTextBackgroundShapes::cloudPath(const Points &points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    // The first point is repeated so that the last gap gets a puff too, rather than the straight
    // line closeSubpath would draw.
    Points closed = points;
    closed.push_back(points.front());
    path.moveTo(closed.front());
    for (size_t i = 1; i < closed.size(); ++i) {
        const auto [first, second] = curveControlPointsForSegment(closed[i - 1], closed[i]);
        path.cubicTo(first, second, closed[i]);
    }
    path.closeSubpath();
    return path;
}

// Dividing by scale keeps the count the same at every zoom. A 200 by 100 shape with a corner
// radius of 10 gives 600 * 0.8 / 20 = 24 puffs, and so does 400 by 200 at scale 2. A result of 0
// makes cloud and star paths empty.
int SVTextBackgroundShapes::puffCount(const SVTextShapeStyle &style, const QRectF &shapeBounds, double scale)
{
    const double perimeter = 2.0 * shapeBounds.width() + 2.0 * shapeBounds.height();
    const double n = perimeter * 0.8 / std::max(20.0, style.cornerRadius * std::numbers::sqrt2) / scale;
    if (!std::isfinite(n) || n <= 0.0)
        return 0;
    // The limit is applied before the conversion, because casting a double too large for int is
    // undefined.
    return int(std::min(roundHalfAway(n), double(maxPuffs)));
}

namespace {

// Draws the ring in from the shape bounds, since puffs and spikes reach outwards from it. A
// negative corner radius counts as 0 and does not enlarge the ring.
QRectF innerBubbleRect(const SVTextShapeStyle &style, const QRectF &shapeBounds)
{
    const double inset =
        std::clamp(std::min(std::min(shapeBounds.width(), shapeBounds.height()) * 0.5, style.cornerRadius * 0.25), 0.0,
                   std::numeric_limits<double>::max());
    return insetBy(shapeBounds, inset, inset);
}

} // namespace

QPainterPath SVTextBackgroundShapes::thoughtCloudPath(const SVTextShapeStyle &style, const QRectF &frame, double scale)
{
    const QRectF s = style.shapeBoundsRect(frame, scale);
    const int n = puffCount(style, s, scale);
    if (n <= 0)
        return QPainterPath();
    return cloudPath(equidistantPoints(bubbleBasePoints(innerBubbleRect(style, s), 500, 2.0), n));
}

namespace {

// Bends the line between two entries by inserting a shifted midpoint and repeating on both halves
// until neighbours are no more than maxDistance apart. Halving the factor while the length roughly
// halves quarters the shift at each level, which gives a smooth arc: with a bend of 0.2, a length
// of 100 shifts by 10, its halves by about 2.5.
void populatePointerLocations(std::vector<QPointF> &list, size_t i0, size_t i1, double factor, double bend,
                              double maxDistance, int depth)
{
    const QPointF d = list[i1] - list[i0];
    const double l = length(d);
    if (!(l > maxDistance) || !std::isfinite(l) || depth > 40)
        return;
    const QPointF m = (list[i0] + list[i1]) * 0.5 + normal(d) * (factor * bend * l);
    list.insert(list.begin() + std::ptrdiff_t(i1), m);
    // The later half goes first. Its insertions come after i1, so i0 and i1 still name the earlier
    // half; in the other order these indices would be out of date.
    populatePointerLocations(list, i1, i1 + 1, factor * 0.5, bend, maxDistance, depth + 1);
    populatePointerLocations(list, i0, i1, factor * 0.5, bend, maxDistance, depth + 1);
}

} // namespace

// Lays out the tail circles from the tip to the cloud, growing along the way. The order matters to
// drawThoughtBubble, which thickens outlines by index.
std::vector<QRectF> SVTextBackgroundShapes::tailRects(const SVTextShapeStyle &style, const QRectF &frame, double scale,
                                                      const QPainterPath &cloud)
{
    const QPointF tip = pointerTip(style, frame, scale);
    const QPointF anchor = pointerAnchor(style, frame, scale);
    const double rmin = SVTextShapeStyle::minMargin * 0.5 * scale;

    const double bend = effectiveBendFactor(style, anchor - tip);
    std::vector<QPointF> locations{tip, anchor};
    populatePointerLocations(locations, 0, 1, 0.5, bend, 5.0, 0);

    // Carried on until the cloud is reached.
    const QPointF a = locations[locations.size() - 2];
    const QPointF b = locations.back();
    const QPointF step = b - a;
    for (int k = 1; k <= 50; ++k) {
        const QPointF next = b + double(k) * step;
        locations.push_back(next);
        if (cloud.contains(next))
            break;
    }

    // Turns the running distance from the tip into fractions, 0 at the tip and 1 at the last
    // location, which then blend the radius from rmin to rmax.
    std::vector<double> fractions{0.0};
    double total = 0.0;
    for (size_t i = 1; i < locations.size(); ++i) {
        total += length(locations[i] - locations[i - 1]);
        fractions.push_back(total);
    }
    for (double &f : fractions)
        f = total > 0.0 ? f / total : 0.0;

    const double rmax = style.arrowWidth * 0.85 * scale;
    std::vector<QRectF> circles;
    for (size_t i = 0; i < locations.size(); ++i) {
        const double radius = fractions[i] * rmax + (1.0 - fractions[i]) * rmin;
        circles.emplace_back(locations[i].x() - radius, locations[i].y() - radius, 2.0 * radius, 2.0 * radius);
    }

    const double spacing = 3.0 * rmin;
    std::vector<QRectF> kept;
    for (const QRectF &circle : circles) {
        if (kept.empty()) {
            kept.push_back(circle);
            continue;
        }
        const QRectF &last = kept.back();
        // Keeps a circle only if the gap to the last kept one is at least spacing. With rmin 2 the
        // spacing is 6, so circles of radius 2 and 4 need centres 12 apart. The reference last
        // must not be used after push_back, which may move the elements.
        if (length(circle.center() - last.center()) >= last.width() * 0.5 + spacing + circle.width() * 0.5)
            kept.push_back(circle);
    }
    return kept;
}

void SVTextBackgroundShapes::drawThoughtBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame,
                                               double scale)
{
    if (!usable(frame, scale))
        return;
    const QPainterPath cloud = thoughtCloudPath(style, frame, scale);
    if (cloud.isEmpty())
        return;
    const double sw = style.effectiveStrokeWidth();
    painter.save();
    // As with the speech bubble, a translucent fill has to replace the stroke colour beneath it,
    // not blend with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (style.arrowLength() > 1.0 && style.arrowWidth > 0.0) {
        const std::vector<QRectF> circles = tailRects(style, frame, scale, cloud);
        const size_t count = circles.size();
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.strokeColor);
        for (size_t i = 0; i < count; ++i) {
            // Outlines thicken from half to one stroke width towards the cloud.
            const double grow = (count > 1 ? 0.5 + 0.5 * double(i) / double(count - 1) : 0.5) * sw * scale;
            painter.drawEllipse(circles[i].adjusted(-grow, -grow, grow, grow));
        }
        drawPath(painter, style, cloud, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.backgroundColor);
        // The circles are filled after the cloud, so one that overlaps its edge covers the outline
        // there and opens into the cloud.
        for (const QRectF &circle : circles)
            painter.drawEllipse(circle);
    } else {
        drawPath(painter, style, cloud, scale);
    }
    painter.restore();
}

// Pushes every odd point away from the frame's centre to form a spike and leaves even points near
// the ring. Without jitter the spikes are exactly spikeLength long and the even points do not
// move.
SVTextBackgroundShapes::Points SVTextBackgroundShapes::starPoints(const SVTextShapeStyle &style, const Points &points,
                                                                  const QRectF &frame)
{
    const QPointF c = frame.center();
    const double spike = style.spikeLength;
    const double jitter = style.spikeJitter;
    Points star;
    star.reserve(points.size());
    for (size_t index = 0; index < points.size(); ++index) {
        const double i = double(index);
        const QPointF u = normalized(points[index] - c);
        // A scatter between -1 and 1 that depends on the index alone, so a repaint gives the same
        // star. With a jitter of 1, odd points move by 0.4 to 1.8 spike lengths and even ones by
        // at most 0.2 either way.
        const double w = std::sin(300.0 * i + 1.0) * std::cos(500.0 * i);
        const double r = index % 2 == 1 ? w * 0.7 * jitter + 1.0 + 0.1 * jitter : w * 0.2 * jitter;
        star.push_back(points[index] + u * r * spike);
    }
    return star;
}

QPainterPath SVTextBackgroundShapes::actionStarPath(const SVTextShapeStyle &style, const QRectF &frame, double scale)
{
    const QRectF s = style.shapeBoundsRect(frame, scale);
    const int n = puffCount(style, s, scale);
    if (n <= 0)
        return QPainterPath();
    // A spike needs an outer and an inner point, hence twice the count.
    const Points star =
        starPoints(style, equidistantPoints(bubbleBasePoints(innerBubbleRect(style, s), 500, 2.0), 2 * n), frame);
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(star.begin(), star.end())));
    path.closeSubpath();
    return path;
}

void SVTextBackgroundShapes::drawActionBubble(QPainter &painter, const SVTextShapeStyle &style, const QRectF &frame,
                                              double scale)
{
    if (!usable(frame, scale))
        return;
    const QPainterPath star = actionStarPath(style, frame, scale);
    if (star.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (style.strokeEnabled) {
        QPen outline = pen(style.strokeColor, style.effectiveStrokeWidth() * scale * 2.0);
        // Qt bevels a miter join beyond its limit, which is 2 by default. The high limit keeps the
        // outline of narrow spikes pointed.
        outline.setMiterLimit(200.0);
        painter.strokePath(star, outline);
    }
    painter.fillPath(star, style.backgroundColor);
    painter.restore();
}

// The frame is centred on the origin at scale 1, so the tip comes out unscaled and relative to the
// shape's centre.
QPointF SVTextBackgroundShapes::pointerTipLocation(const SVTextShapeStyle &style, const QSizeF &logicalSize)
{
    const QRectF rect(-logicalSize.width() * 0.5, -logicalSize.height() * 0.5, logicalSize.width(),
                      logicalSize.height());
    return pointerTip(style, rect, 1.0);
}

// The shape's rectangle around the origin, inset by a share of its shorter side. A factor of 0
// keeps it whole; 0.5 collapses it to the kind of middle line pointerAnchor uses, 60 by 0 for a
// 100 by 40 shape.
QRectF SVTextBackgroundShapes::pointerAnchorRect(const SVTextShapeStyle &style, const QSizeF &logicalSize,
                                                 double insetFactor)
{
    const QRectF rect(-logicalSize.width() * 0.5, -logicalSize.height() * 0.5, logicalSize.width(),
                      logicalSize.height());
    const QSizeF margin = style.effectiveBackgroundShapeMargin();
    const QRectF shape = insetBy(rect, margin.width(), margin.height());
    const double inset = insetFactor * std::min(shape.width(), shape.height());
    return insetBy(shape, inset, inset);
}

// Makes an arrow vector that points from the centre of r to p. Outside r its length is the
// distance to the nearest side, or past a corner the larger of the two gaps: for a 100 by 40
// rectangle at the origin, (110, 45) gives 10. Inside, the length is 3, and at the centre itself
// the vector is zero.
QPointF SVTextBackgroundShapes::arrowVector(const QPointF &p, const QRectF &r)
{
    const QPointF c = r.center();
    const QPointF direction = normalized(p - c);
    const bool withinX = p.x() >= minX(r) && p.x() <= maxX(r);
    const bool withinY = p.y() >= minY(r) && p.y() <= maxY(r);
    if (withinX && withinY)
        return direction * 3.0;
    double gap = 0.0;
    if (withinX)
        gap = p.y() > maxY(r) ? p.y() - maxY(r) : minY(r) - p.y();
    else if (withinY)
        gap = p.x() > maxX(r) ? p.x() - maxX(r) : minX(r) - p.x();
    else {
        const double cornerX = p.x() > maxX(r) ? maxX(r) : minX(r);
        const double cornerY = p.y() > maxY(r) ? maxY(r) : minY(r);
        gap = std::max(std::abs(p.x() - cornerX), std::abs(p.y() - cornerY));
    }
    return direction * gap;
}

// ---- Geometry the drawing does not use ----

SVTextBackgroundShapes::Points SVTextBackgroundShapes::points(const QRectF &rect, int count, double roundness)
{
    // Blends a point on the inscribed ellipse with the one on the rectangle's border in the same
    // direction: a roundness of 1 gives the ellipse, 0 the rectangle. Unlike bubbleBasePoints it
    // does not repeat the first point.
    Points result;
    if (count <= 0)
        return result;
    result.reserve(size_t(count));
    const QPointF c = rect.center();
    for (int i = 0; i < count; ++i) {
        const double theta = 2.0 * std::numbers::pi * i / count + std::numbers::pi / 2.0;
        const QPointF direction(std::cos(theta), std::sin(theta));
        const QPointF onEllipse(c.x() + direction.x() * rect.width() * 0.5,
                                c.y() + direction.y() * rect.height() * 0.5);
        result.push_back(onEllipse * roundness + intersection(rect, direction) * (1.0 - roundness));
    }
    return result;
}

double SVTextBackgroundShapes::signFactor(double value)
{
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

// Treats the points as a closed ring by adding the way back from last to first. Two points 10
// apart therefore give 20. The size check also keeps front and back from being called on an empty
// list.
double SVTextBackgroundShapes::circumference(const Points &points)
{
    double total = 0.0;
    for (const double d : distances(points))
        total += d;
    if (points.size() > 1)
        total += length(points.front() - points.back());
    return total;
}

// A missing point gives 0, the same as two equal points.
double SVTextBackgroundShapes::distance(const std::optional<QPointF> &a, const std::optional<QPointF> &b)
{
    return a && b ? length(*a - *b) : 0.0;
}

double SVTextBackgroundShapes::segmentLength(const Points &points, int count)
{
    return count > 0 ? circumference(points) / count : 0.0;
}

// Entry i is the gap between points i and i + 1, so there is one entry fewer than there are
// points. filter depends on this pairing.
std::vector<double> SVTextBackgroundShapes::distances(const Points &points)
{
    std::vector<double> result;
    for (size_t i = 1; i < points.size(); ++i)
        result.push_back(length(points[i] - points[i - 1]));
    return result;
}

// Picks existing points about segmentLength apart, where equidistantPoints would create new ones.
// The phase is the fraction of a segment taken as already covered at the start. The first point is
// never picked.
SVTextBackgroundShapes::Points SVTextBackgroundShapes::filter(const Points &points,
                                                              const std::vector<double> &distances,
                                                              double segmentLength, double phase)
{
    Points result;
    if (!(segmentLength > 0.0) || !std::isfinite(segmentLength))
        return result;
    double running = phase * segmentLength;
    for (size_t i = 0; i < distances.size() && i + 1 < points.size(); ++i) {
        running += distances[i];
        if (running >= segmentLength) {
            result.push_back(points[i + 1]);
            // The overshoot carries over so that errors do not add up. With gaps of 4 and a
            // segment of 10, the third gap reaches 12, picks its point and leaves 2, and two gaps
            // later the sum is exactly 10 again.
            running = std::fmod(running, segmentLength);
        }
    }
    return result;
}

QPointF SVTextBackgroundShapes::intersectionWithArrow(const SVTextShapeStyle &style, const QRectF &rect)
{
    return intersection(rect, style.arrowVector);
}

// The target sets only the direction, so the walk may go past it. A start equal to the target
// succeeds only if the path already holds it.
std::optional<QPointF> SVTextBackgroundShapes::projectPoint(const QPointF &start, const QPointF &target,
                                                            const QPainterPath &path, const QRectF &viewFrame)
{
    return walkInto(path, viewFrame, start, normalized(target - start));
}

// Zero for horizontal and vertical vectors and strongest on the diagonals, where an arrowBend of 1
// gives 0.425 in magnitude, its sign depending on the quadrant.
double SVTextBackgroundShapes::effectiveBendFactor(const SVTextShapeStyle &style, const QPointF &vector)
{
    const QPointF n = normalized(vector);
    // In this order, so that shapes come out as they always have to the last bit.
    return n.x() * (style.arrowBend * -0.85) * n.y();
}
