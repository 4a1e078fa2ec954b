/*
 * Computes geometry for curve editors in two spaces: curve coordinates, nominally 0 to 1 on both
 * axes, and widget points. Limits and snap values are worked out as fractions, and the reach of a
 * snap is turned from points into a fraction by dividing by the control's size. screenPoint() and
 * linePath() go from curve to screen, while hitTestLineSegment() brings the mouse into an
 * upward-pointing space instead. No state is kept between calls.
 */
#include "SVEnvelopeEditing.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace svenvelope {

SVEnvelope::PointList newPoints(const std::vector<SVPoint::Values> &values)
{
    SVEnvelope::PointList points;
    points.reserve(values.size());
    for (const SVPoint::Values &value : values)
        points.push_back(std::make_shared<SVPoint>(value));
    return points;
}

std::shared_ptr<SVEnvelope> curve(const std::vector<SVPoint::Values> &values)
{
    return std::make_shared<SVEnvelope>(newPoints(values));
}

namespace {

constexpr double snapDistance = 3.0;
constexpr double segmentHitDistance = 4.0;

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The distance of p from the segment a–b.
double distanceFromSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    double t = 0.0;
    // t is how far along the segment the nearest spot lies, held to its ends. For p (5, 3) and a
    // segment from (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3. Two equal ends leave
    // t at 0, which avoids dividing by zero and measures to a.
    if (length2 > 0.0)
        t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / length2, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

} // namespace

Range sane(Range range, Range fallback)
{
    const double lower = std::isnan(range.lowerBound) ? fallback.lowerBound : range.lowerBound;
    const double upper = std::isnan(range.upperBound) ? fallback.upperBound : range.upperBound;
    return Range::safe(lower, upper);
}

double clipped(double value, Range range)
{
    const Range held = sane(range);
    // NaN has to be caught first, since std::clamp would hand it back unchanged. Infinities need
    // no such care and end at a bound.
    if (std::isnan(value))
        return held.lowerBound;
    return std::clamp(value, held.lowerBound, held.upperBound);
}

ShownPoints filteredPoints(const SVEnvelope::PointList &points)
{
    ShownPoints shown{points};
    auto &list = shown.points;
    // The size is tested once, before either removal, so a box of four points at x 0, 0, 1, 1
    // loses both ends and keeps its two middle points.
    if (list.size() >= 4) {
        if (list[0]->x() == 0.0 && list[1]->x() == 0.0) {
            list.erase(list.begin());
            shown.hideFirstPoint = true;
        }
        // Counted again because the first point may just have been erased.
        const std::size_t n = list.size();
        if (list[n - 1]->x() == 1.0 && list[n - 2]->x() == 1.0) {
            list.pop_back();
            shown.hideLastPoint = true;
        }
    }
    return shown;
}

std::vector<double> xValues(const SVEnvelope::PointList &points)
{
    std::vector<double> xs;
    xs.reserve(points.size());
    for (const auto &point : points)
        xs.push_back(point->x());
    return xs;
}

Range allowedDragRangeX(const std::vector<double> &x, qsizetype index)
{
    const auto n = static_cast<qsizetype>(x.size());
    // A neighbour whose x is NaN or infinite counts as 0.
    const auto at = [&x](qsizetype i) { return finiteOr(x[static_cast<std::size_t>(i)], 0.0); };
    Range range{0.0, 1.0};
    // With x values 0, 0.3, 0.8 and 1, index 1 may move in 0 to 0.8, index 0 in 0 to 0.3 and index
    // 3 in 0.8 to 1. A single point has the whole 0 to 1.
    if (index >= 1 && index < n - 1)
        range = Range::safe(at(index - 1), at(index + 1));
    else if (index < 1 && n >= 2)
        range = Range::safe(0.0, at(1));
    else if (index - 1 >= 0 && index - 1 < n)
        range = Range::safe(at(index - 1), 1.0);
    return range;
}

Range allowedDragRangeY(bool optionHeld, bool allowNegativeValues)
{
    // The largest double stands in for infinity, so a value clamped to this range stays finite.
    constexpr double greatest = std::numeric_limits<double>::max();
    if (optionHeld)
        return allowNegativeValues ? Range{-greatest, greatest} : Range{0.0, greatest};
    return {0.0, 1.0};
}

std::vector<double> snapValues(std::optional<double> duration, std::optional<double> lowerWarning,
                               std::optional<double> upperWarning)
{
    // The ends come first because snappedX() takes the first match. A duration of 4 with warnings
    // of 1 and 0.5 gives 0, 1, 0.25, 0.5, 0.75, 0.25 and 0.875; the repeated 0.25 does no harm.
    std::vector<double> values{0.0, 1.0};
    if (!duration || !(*duration > 0.0) || !std::isfinite(*duration))
        return values;
    // A duration of a whole show can be long; one mark a second is still few.
    for (double second = 1.0; second < *duration && values.size() < 100000; second += 1.0)
        values.push_back(second / *duration);
    if (lowerWarning && std::isfinite(*lowerWarning))
        values.push_back(*lowerWarning / *duration);
    if (upperWarning && std::isfinite(*upperWarning))
        values.push_back(1.0 - *upperWarning / *duration);
    return values;
}

std::optional<double> snappedX(double x, double width, const std::vector<double> &values)
{
    if (!(width > 0.0))
        return std::nullopt;
    for (const double value : values) {
        // In a control 300 wide the reach is 3 / 300 = 0.01, so 0.255 snaps to 0.25 while 0.27
        // stays free. A NaN x fails each comparison and snaps to nothing.
        if (std::abs(x - value) < snapDistance / width)
            return value;
    }
    return std::nullopt;
}

double snappedY(double y, double height)
{
    if (!(height > 0.0))
        return y;
    if (std::abs(y) < snapDistance / height)
        return 0.0;
    if (std::abs(y - 1.0) < snapDistance / height)
        return 1.0;
    return y;
}

QPointF screenPoint(const SVPoint::Values &point, QSizeF size)
{
    const double x = std::clamp(finiteOr(point.x, 0.0), 0.0, 1.0);
    const double y = std::clamp(finiteOr(point.y, 0.0), 0.0, 1.0);
    // In a 101 by 51 frame the point (0.5, 1) lands at (50.5, 0.5), and y 0 lands at 50.5. Taking
    // one point off each dimension keeps a half-point margin at both edges.
    return {x * std::max(size.width() - 1.0, 0.0) + 0.5,
            (size.height() - 0.5) - y * std::max(size.height() - 1.0, 0.0)};
}

std::vector<QPointF> linePath(const SVEnvelope::PointList &shown, QSizeF size)
{
    std::vector<QPointF> path;
    if (shown.empty())
        return path;
    path.reserve(shown.size() + 2);
    const SVPoint::Values first = shown.front()->values();
    const SVPoint::Values last = shown.back()->values();
    // The added corners repeat the y of the nearest point, which makes the stretch flat. A single
    // point at x 0.5 thus yields three corners.
    if (first.x > 0.0)
        path.push_back(screenPoint({0.0, first.y}, size));
    for (const auto &point : shown)
        path.push_back(screenPoint(point->values(), size));
    if (last.x < 1.0)
        path.push_back(screenPoint({1.0, last.y}, size));
    return path;
}

std::optional<std::pair<qsizetype, qsizetype>> hitTestLineSegment(const SVEnvelope::PointList &points, QPointF mouse,
                                                                  QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // Turning the mouse's y upwards here lets the curve's y values be scaled without flipping each
    // one.
    const QPointF m(mouse.x(), h - mouse.y());
    struct Entry {
        qsizetype index;
        QPointF at;
    };
    std::vector<Entry> entries;
    entries.reserve(points.size() + 2);
    for (qsizetype i = 0; i < static_cast<qsizetype>(points.size()); ++i) {
        const SVPoint::Values v = points[static_cast<std::size_t>(i)]->values();
        entries.push_back({i, QPointF(finiteOr(v.x, 0.0) * w, finiteOr(v.y, 0.0) * h)});
    }
    // Edge entries carry -1 because no point of the curve stands behind them, so callers must not
    // use that number as an index.
    if (!entries.empty() && entries.front().at.x() > 0.0)
        entries.insert(entries.begin(), Entry{-1, QPointF(0.0, entries.front().at.y())});
    if (!entries.empty() && w > entries.back().at.x())
        entries.push_back(Entry{-1, QPointF(w, entries.back().at.y())});
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const Entry &a = entries[i];
        const Entry &b = entries[i + 1];
        // The mouse must also lie between the two ends in x, so a segment that runs backwards in
        // an unsorted curve is not hit.
        if (a.at.x() <= m.x() && m.x() <= b.at.x() && distanceFromSegment(m, a.at, b.at) < segmentHitDistance)
            return std::make_pair(a.index, b.index);
    }
    return std::nullopt;
}

std::optional<SVPoint::Values> pointToInsert(const SVEnvelope::PointList &points, qsizetype index)
{
    const auto count = static_cast<qsizetype>(points.size());
    if (index < 0 || index > count)
        return std::nullopt;
    // Index 0 before a first point (0.4, 0.6) gives (0.2, 0.3). At index count both neighbours are
    // the last point, so the result repeats it, and an empty curve gives (0, 0).
    const SVPoint::Values previous =
        index - 1 >= 0 ? points[static_cast<std::size_t>(index - 1)]->values() : SVPoint::Values{0.0, 0.0};
    const SVPoint::Values next = index < count ? points[static_cast<std::size_t>(index)]->values() : previous;
    return SVPoint::Values{(previous.x + next.x) * 0.5, (previous.y + next.y) * 0.5};
}

} // namespace svenvelope
