#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <utility>

// The nine named points of a rectangle. The order matters: a point's opposite has the ordinal 8 minus its own.
enum class HVAnchorPoint { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

HVAnchorPoint opposite(HVAnchorPoint anchor);

// Margins around a message text, as the tutorial scripts give them.
struct HVEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const HVEdgeInsets &) const = default;
};

namespace HVOverlayGeometry {

// The anchor's point of `bounds` (y growing upwards) inset by `inset` on every side; a negative inset grows it.
QPointF position(const QRectF &bounds, HVAnchorPoint anchor, double inset);

// The centre of a text of `textSize` whose `anchor` point faces `point` from the margins' distance, with y
// growing upwards; each coordinate rounded to the nearest whole number, halves away from zero.
QPointF adjustPosition(QPointF point, HVAnchorPoint anchor, QSizeF textSize, double t, double l, double b, double r);

// Where a pointer bar starts (the anchor's point of `inner`) and ends (that of `outer`). In a flipped
// coordinate system (y growing downwards, as every widget's) the top is the smaller y.
std::pair<QPointF, QPointF> pointer(HVAnchorPoint anchor, const QRectF &inner, const QRectF &outer, bool isFlipped);

} // namespace HVOverlayGeometry
