/*
 * Turns a named anchor into coordinates: its ordinal in a three by three grid gives a column and a
 * row step of -1, 0 or 1, and pick() chooses one of three values by that step. position() and
 * adjustPosition() take y as growing upwards, pointer() is told which way it grows.
 */
#include "HVAnchorPoint.h"

#include <cmath>

// Mirrors through the centre: topLeft (0) gives bottomRight (8), center (4) gives itself.
HVAnchorPoint opposite(HVAnchorPoint anchor)
{
    return static_cast<HVAnchorPoint>(8 - static_cast<int>(anchor));
}

namespace HVOverlayGeometry {

namespace {

// -1, 0 or 1 for the left, middle or right column of the anchor; the same for its rows, top row first.
int column(HVAnchorPoint anchor)
{
    return static_cast<int>(anchor) % 3 - 1;
}

int row(HVAnchorPoint anchor)
{
    return static_cast<int>(anchor) / 3 - 1;
}

double pick(int step, double low, double middle, double high)
{
    return step < 0 ? low : (step > 0 ? high : middle);
}

} // namespace

QPointF position(const QRectF &bounds, HVAnchorPoint anchor, double inset)
{
    const QRectF r = bounds.adjusted(inset, inset, -inset, -inset);
    // y grows upwards: the top row is at the larger y.
    const double minY = r.top();
    const double maxY = r.bottom();
    return {pick(column(anchor), r.left(), r.center().x(), r.right()),
            pick(row(anchor), maxY, (minY + maxY) / 2, minY)};
}

// The anchor names the side of the text that faces the point, so a left anchor puts the text to
// the right: x 100, margin 10 and width 40 give a centre at 130.
QPointF adjustPosition(QPointF point, HVAnchorPoint anchor, QSizeF textSize, double t, double l, double b, double r)
{
    const double w = textSize.width();
    const double h = textSize.height();
    const double x = pick(column(anchor), point.x() + l + w / 2, point.x(), point.x() - r - w / 2);
    const double y = pick(row(anchor), point.y() - t - h / 2, point.y(), point.y() + b + h / 2);
    return {std::round(x), std::round(y)};
}

std::pair<QPointF, QPointF> pointer(HVAnchorPoint anchor, const QRectF &inner, const QRectF &outer, bool isFlipped)
{
    const auto at = [&](const QRectF &rect) {
        const double top = isFlipped ? rect.top() : rect.bottom();
        const double bottom = isFlipped ? rect.bottom() : rect.top();
        return QPointF(pick(column(anchor), rect.left(), rect.center().x(), rect.right()),
                       pick(row(anchor), top, rect.center().y(), bottom));
    };
    return {at(inner), at(outer)};
}

} // namespace HVOverlayGeometry
