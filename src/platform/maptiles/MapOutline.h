#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

namespace platform {

using MapOutlinePoints = std::vector<QPointF>;

// The smallest rectangle that holds the points (a null rectangle for none).
QRectF outlineBounds(const MapOutlinePoints &points);

// The line with the points dropped that lie within `tolerance` of the simplified line (Douglas-Peucker).
// The first and last points always stay; a closed ring (last point equal to the first) stays closed.
MapOutlinePoints simplifiedOutline(const MapOutlinePoints &points, double tolerance);

// The part of a closed ring inside the rectangle, as a ring again (Sutherland-Hodgman): along the
// rectangle's edges where the ring leaves it. Empty when no part lies inside.
MapOutlinePoints clippedRing(const MapOutlinePoints &ring, const QRectF &rect);

// The pieces of an open line inside the rectangle.
std::vector<MapOutlinePoints> clippedLine(const MapOutlinePoints &line, const QRectF &rect);

// A point well inside a polygon (an outer ring and its holes) for its label: the middle of the widest
// stretch inside it along one of a few horizontal lines through it. `width` gets that stretch's width.
// False when the polygon has no inside.
bool labelPoint(const std::vector<MapOutlinePoints> &polygon, QPointF &point, double &width);

} // namespace platform
