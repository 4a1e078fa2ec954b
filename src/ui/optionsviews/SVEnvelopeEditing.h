#pragma once

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/ClosedRange.h"

#include <QPointF>
#include <QSizeF>
#include <optional>
#include <utility>
#include <vector>

// The arithmetic of the keyframe-curve editors, apart from any widget: which points are shown, where a point
// may move, what x and y snap to, where a point lies on screen and which line segment lies under the mouse.
// Envelopes come from documents as they are: no points, NaN coordinates, unsorted points. Everything here
// answers something finite and within its bounds for them, and never changes a point.
namespace svenvelope {

using Range = platform::ClosedRange<double>;

// New point objects at the values, in their order; and a new envelope of them.
SVEnvelope::PointList newPoints(const std::vector<SVPoint::Values> &values);
std::shared_ptr<SVEnvelope> curve(const std::vector<SVPoint::Values> &values);

// A range with finite bounds in order: a NaN bound becomes the given fallback and swapped bounds are put
// in order.
Range sane(Range range, Range fallback = {0.0, 1.0});
// The value held in the range; NaN gives the lower bound.
double clipped(double value, Range range);

// The points that are drawn and that point indexes refer to. With at least four points, a first point at
// x 0 right below or above a second one at x 0 is left out, then a last point at x 1 with the one before
// it at x 1: the vertical edges of box-shaped curves.
struct ShownPoints {
    SVEnvelope::PointList points;
    bool hideFirstPoint = false;
    bool hideLastPoint = false;
};
ShownPoints filteredPoints(const SVEnvelope::PointList &points);

// Where the shown point at `index` may move in x: up to, not past, its neighbours; the first point down to
// 0, the last up to 1; 0…1 for an index with no neighbour.
Range allowedDragRangeX(const std::vector<double> &shownX, qsizetype index);
// The x of the shown points.
std::vector<double> xValues(const SVEnvelope::PointList &points);

// Where y may go: 0…1; with Option 0 up to the greatest finite number; with Option and negative values
// allowed the whole finite line.
Range allowedDragRangeY(bool optionHeld, bool allowNegativeValues);

// What x snaps to, in this order (the first within reach wins): 0, 1, then with a positive duration every
// whole second inside it, the end of the incoming and the start of the outgoing transition.
std::vector<double> snapValues(std::optional<double> duration, std::optional<double> lowerWarning,
                               std::optional<double> upperWarning);
// The snap value within 3 points of x in a control `width` wide; none when x is out of reach of all.
std::optional<double> snappedX(double x, double width, const std::vector<double> &values);
// y within 3 points of 0 or 1 (in a control `height` high) becomes that value.
double snappedY(double y, double height);

// A curve point on screen (origin top-left, y downwards): x 0 half a point inside the left edge, y 1 half
// a point below the top. Coordinates that are no number draw at 0; the drawing is held to the frame.
QPointF screenPoint(const SVPoint::Values &point, QSizeF size);
// The line's corners on screen: the shown points, with flat stretches to the edges before the first and
// after the last.
std::vector<QPointF> linePath(const SVEnvelope::PointList &shown, QSizeF size);

// The segment under the mouse (local position, y downwards) within 4 points, from all points of the curve,
// with the flat stretches to the edges; the indexes of its two ends, -1 for the edge end of a stretch.
std::optional<std::pair<qsizetype, qsizetype>> hitTestLineSegment(const SVEnvelope::PointList &points, QPointF mouse,
                                                                  QSizeF size);

// The point the table inserts at `index`: halfway between the points at index − 1 (a point at (0, 0) when
// there is none) and index (the one before when there is none); none for an index outside 0…count.
std::optional<SVPoint::Values> pointToInsert(const SVEnvelope::PointList &points, qsizetype index);

} // namespace svenvelope
