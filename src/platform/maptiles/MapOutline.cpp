/*
 * Prepares outlines for drawing: it thins out their points, cuts rings and lines to a rectangle,
 * and finds a place for a polygon's label. The functions work on plain point lists and keep
 * nothing between calls. The bounding box serves both the ring clipper, for its quick answers, and
 * the label search, for the height it scans. Clipping treats areas and lines differently: a ring
 * stays one closed shape, while a line may fall into several pieces.
 */
#include "MapOutline.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The squared distance of p from the segment a-b (from a when the segment has no length).
double squaredSegmentDistance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // This is the squared length, which the projection below divides by.
    const double length = dx * dx + dy * dy;
    // t is the place along the segment nearest to p, held between its ends. For a (0,0), b (10,0)
    // and p (13,4) it would be 1.3, becomes 1, and the result is 9 + 16 = 25.
    double t = 0.0;
    if (length > 0.0)
        t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x();
    const double ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey;
}

} // namespace

QRectF outlineBounds(const MapOutlinePoints &points)
{
    if (points.empty())
        return {};
    // Starts from the first point rather than zero, which would stretch the box to the origin.
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

MapOutlinePoints simplifiedOutline(const MapOutlinePoints &points, double tolerance)
{
    const size_t count = points.size();
    // Written as a negation so that a tolerance that is not a number also returns the points
    // unchanged.
    if (count < 3 || !(tolerance > 0.0))
        return points;
    // Points are only marked here and copied at the end, so they keep their order whatever order
    // the segments are split in.
    std::vector<char> keep(count, 0);
    keep.front() = keep.back() = 1;
    const double limit = tolerance * tolerance;
    // Segments still to split, as index pairs: a stack of our own rather than recursion, which a long
    // coast could take deep.
    std::vector<std::pair<size_t, size_t>> pending{{0, count - 1}};
    // A closed ring's first and last points coincide: split it at its farthest point first, so that the
    // two halves have real chords.
    if (points.front() == points.back()) {
        size_t farthest = 0;
        // Below any squared distance, so a point is chosen even when all of them coincide. It is
        // kept whatever the tolerance, so a tiny ring still has three entries.
        double best = -1.0;
        for (size_t i = 1; i + 1 < count; ++i) {
            const QPointF d = points[i] - points.front();
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (distance > best) {
                best = distance;
                farthest = i;
            }
        }
        keep[farthest] = 1;
        pending = {{0, farthest}, {farthest, count - 1}};
    }
    while (!pending.empty()) {
        const auto [first, last] = pending.back();
        pending.pop_back();
        if (last <= first + 1)
            continue;
        size_t farthest = first;
        // Starting at the limit means only a point farther away than the tolerance is found. For
        // (0,0), (5,3), (10,0) the middle point has 9: kept with tolerance 2 (limit 4), dropped
        // with tolerance 3 (limit 9).
        double best = limit;
        for (size_t i = first + 1; i < last; ++i) {
            const double distance = squaredSegmentDistance(points[i], points[first], points[last]);
            if (distance > best) {
                best = distance;
                farthest = i;
            }
        }
        // The search starts after first, so an unchanged index means that every point between the
        // ends may go.
        if (farthest != first) {
            keep[farthest] = 1;
            pending.emplace_back(first, farthest);
            pending.emplace_back(farthest, last);
        }
    }
    MapOutlinePoints result;
    result.reserve(count / 4 + 2);
    for (size_t i = 0; i < count; ++i) {
        if (keep[i])
            result.push_back(points[i]);
    }
    return result;
}

namespace {

// One edge of the clipping rectangle: which side of it is inside, and where a segment crosses it.
struct ClipEdge {
    int axis;     // 0: x, 1: y
    double value; // the edge's coordinate
    // True for the left and top edges, where the inside has the larger coordinates. A point on the
    // edge itself counts as inside.
    bool keepAbove;

    bool inside(const QPointF &p) const
    {
        const double v = axis == 0 ? p.x() : p.y();
        return keepAbove ? v >= value : v <= value;
    }
    // Call it only for points on different sides of the edge, or the divisor may be zero. The
    // edge's own value is returned unrounded: with x = 10, (4,0) to (16,6) crosses at t = 0.5, in
    // (10,3).
    QPointF crossing(const QPointF &a, const QPointF &b) const
    {
        if (axis == 0) {
            const double t = (value - a.x()) / (b.x() - a.x());
            return {value, a.y() + t * (b.y() - a.y())};
        }
        const double t = (value - a.y()) / (b.y() - a.y());
        return {a.x() + t * (b.x() - a.x()), value};
    }
};

} // namespace

// Parts of the ring that the rectangle separates stay joined in the one result by stretches along
// its edges.
MapOutlinePoints clippedRing(const MapOutlinePoints &ring, const QRectF &rect)
{
    if (ring.size() < 3)
        return {};
    // A ring wholly inside needs no work: the common case once a tile is much larger than an island.
    const QRectF bounds = outlineBounds(ring);
    if (bounds.left() >= rect.left() && bounds.right() <= rect.right() && bounds.top() >= rect.top() &&
        bounds.bottom() <= rect.bottom())
        return ring;
    // Only a ring strictly beyond an edge is rejected here; one that touches it goes through the
    // full clipping.
    if (bounds.right() < rect.left() || bounds.left() > rect.right() || bounds.bottom() < rect.top() ||
        bounds.top() > rect.bottom())
        return {};
    const ClipEdge edges[] = {
        {0, rect.left(), true}, {0, rect.right(), false}, {1, rect.top(), true}, {1, rect.bottom(), false}};
    MapOutlinePoints input = ring;
    MapOutlinePoints output;
    for (const ClipEdge &edge : edges) {
        output.clear();
        if (input.empty())
            break;
        output.reserve(input.size() + 4);
        // Beginning with the last point covers the side that closes the ring, whether or not the
        // ring repeats its first point.
        QPointF previous = input.back();
        bool previousInside = edge.inside(previous);
        for (const QPointF &current : input) {
            const bool currentInside = edge.inside(current);
            // Entering adds the crossing and then the point, leaving adds the crossing alone. The
            // crossing has to come first to keep the points in order along the ring.
            if (currentInside != previousInside)
                output.push_back(edge.crossing(previous, current));
            if (currentInside)
                output.push_back(current);
            previous = current;
            previousInside = currentInside;
        }
        // What one edge leaves is the input of the next, so after the loop the result is in input.
        std::swap(input, output);
    }
    if (input.size() < 3)
        return {};
    return input;
}

std::vector<MapOutlinePoints> clippedLine(const MapOutlinePoints &line, const QRectF &rect)
{
    std::vector<MapOutlinePoints> pieces;
    MapOutlinePoints piece;
    const auto finish = [&] {
        if (piece.size() >= 2)
            pieces.push_back(std::move(piece));
        // A moved-from vector has no guaranteed content, so it is cleared before the next piece.
        piece.clear();
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // Liang-Barsky: the part of the segment inside, as parameters t0..t1 along it.
        const QPointF a = line[i];
        const QPointF b = line[i + 1];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        double t0 = 0.0, t1 = 1.0;
        // In the order left, right, top, bottom: the point at t is inside an edge when t * p is at
        // most q.
        const double p[] = {-dx, dx, -dy, dy};
        const double q[] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            // The segment runs parallel to this edge and never crosses it, so its start alone
            // decides, and the division by zero is avoided.
            if (p[k] == 0.0) {
                visible = q[k] >= 0.0;
            } else {
                // A negative p enters across the edge, a positive one leaves. From x = -5 to 15
                // with a rectangle from 0 to 10, left gives -5 / -20 = 0.25 and right 15 / 20 =
                // 0.75, so x 0 to 10 remains.
                const double t = q[k] / p[k];
                if (p[k] < 0.0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                visible = t0 <= t1;
            }
        }
        if (!visible) {
            finish();
            continue;
        }
        const QPointF start(a.x() + t0 * dx, a.y() + t0 * dy);
        const QPointF end(a.x() + t1 * dx, a.y() + t1 * dy);
        // A segment that starts where the last one ended continues the piece, and their shared
        // point is stored once.
        if (piece.empty() || piece.back() != start) {
            finish();
            piece.push_back(start);
        }
        piece.push_back(end);
        // The line left the rectangle before the segment's end, so whatever comes back in later is
        // a new piece.
        if (t1 < 1.0)
            finish();
    }
    finish();
    return pieces;
}

// Each horizontal line is cut at the sides of all rings, and the stretches between the cuts are
// compared. When the outer ring has fewer than three points, neither point nor width is written.
bool labelPoint(const std::vector<MapOutlinePoints> &polygon, QPointF &point, double &width)
{
    if (polygon.empty() || polygon.front().size() < 3)
        return false;
    const QRectF bounds = outlineBounds(polygon.front());
    const double top = bounds.top();
    const double bottom = bounds.bottom();
    width = 0.0;
    bool found = false;
    std::vector<double> crossings;
    // Lines nearer the middle win ties: a label there looks centred.
    static constexpr double fractions[] = {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8};
    for (const double fraction : fractions) {
        const double y = top + (bottom - top) * fraction;
        crossings.clear();
        for (const MapOutlinePoints &ring : polygon) {
            if (ring.size() < 2)
                continue;
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const QPointF &a = ring[i];
                const QPointF &b = ring[j];
                // Counting a corner on the line as not below it gives each ring an even number of
                // crossings and skips level sides, which would divide by zero.
                if ((a.y() > y) != (b.y() > y))
                    crossings.push_back(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()));
            }
        }
        // Sorted across all rings, each pair of crossings encloses a stretch of the inside. An
        // outer ring cut at 0 and 100 with a hole at 40 and 60 gives 0 to 40 and 60 to 100,
        // leaving the hole out.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const double stretch = crossings[i + 1] - crossings[i];
            // A line nearer the middle keeps its place unless another is clearly wider.
            if (stretch > width * 1.25) {
                // With 40 as the best so far, a later stretch has to be wider than 50 to get here.
                width = stretch;
                point = QPointF((crossings[i] + crossings[i + 1]) / 2.0, y);
                found = true;
            }
        }
    }
    return found;
}

} // namespace platform
