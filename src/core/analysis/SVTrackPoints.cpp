/*
 * Turns a route's original points into a smoothed line, an outline around it and placements for a
 * head travelling along it. The points are resampled by the stride, jittered, smoothed and
 * lengthened at both ends, and the result is walked to lay down pairs of outline points. Setting
 * the line width, margin, stride, jitter or original points runs this chain again. The lists and
 * parameters are shared under one lock, while the static steps work on what they are given and
 * take no lock.
 */
#include "SVTrackPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// A vector without length gives the zero vector instead of a division by zero, so coincident
// points simply have no direction.
QPointF normalized(const QPointF &v)
{
    const double len = length(v);
    return len > 0.0 ? v / len : QPointF();
}

// The unit vector a quarter turn from v, always to the same side.
QPointF normalOf(const QPointF &v)
{
    const QPointF unit = normalized(v);
    return {-unit.y(), unit.x()};
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Positive angles turn from the x axis towards the y axis.
QPointF rotated(const QPointF &v, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

} // namespace

// ---- Parameters and lists ----

double SVTrackPoints::lineWidth() const
{
    std::lock_guard lock(m_lock);
    return m_lineWidth;
}

void SVTrackPoints::setLineWidth(double width)
{
    // Checked before the lock is taken and anything is stored, so a rejected width leaves the
    // parameters and lists as they were.
    if (!std::isfinite(width) || width < 0.0)
        throw std::invalid_argument("SVTrackPoints: the line width must be a finite number of at least 0");
    std::lock_guard lock(m_lock);
    m_lineWidth = width;
    // Runs under the lock already held, so no reader sees the new width beside lists made with the
    // old one.
    processLocked();
}

double SVTrackPoints::margin() const
{
    std::lock_guard lock(m_lock);
    return m_margin;
}

void SVTrackPoints::setMargin(double margin)
{
    // Negative margins are accepted; they pull the outline and the lengthened ends inwards.
    if (!std::isfinite(margin))
        throw std::invalid_argument("SVTrackPoints: the margin must be a finite number");
    std::lock_guard lock(m_lock);
    m_margin = margin;
    processLocked();
}

double SVTrackPoints::stride() const
{
    std::lock_guard lock(m_lock);
    return m_stride;
}

void SVTrackPoints::setStride(double stride)
{
    // Resampling, the smoothing's end runs and the outline all advance by the stride.
    if (!std::isfinite(stride) || stride <= 0.0)
        throw std::invalid_argument("SVTrackPoints: the stride must be a finite number greater than 0");
    std::lock_guard lock(m_lock);
    m_stride = stride;
    processLocked();
}

double SVTrackPoints::jitter() const
{
    std::lock_guard lock(m_lock);
    return m_jitter;
}

void SVTrackPoints::setJitter(double jitter)
{
    // Zero and negative values are allowed and mean no jitter; see randomize().
    if (!std::isfinite(jitter))
        throw std::invalid_argument("SVTrackPoints: the jitter must be a finite number");
    std::lock_guard lock(m_lock);
    m_jitter = jitter;
    processLocked();
}

double SVTrackPoints::radius() const
{
    std::lock_guard lock(m_lock);
    return m_lineWidth * 0.5;
}

std::vector<SVTrackPoints::OriginalPoint> SVTrackPoints::original() const
{
    // The list is copied while the lock is held, so a later pass cannot change what the caller is
    // reading. The other list getters do the same.
    std::lock_guard lock(m_lock);
    return m_original;
}

void SVTrackPoints::setOriginal(std::vector<OriginalPoint> points)
{
    std::lock_guard lock(m_lock);
    // Points that are not finite would poison every length and fraction after them.
    std::erase_if(points, [](const OriginalPoint &p) { return !std::isfinite(p.point.x()) || !std::isfinite(p.point.y()); });
    m_original = std::move(points);
    // processLocked() returns at once when there are no points and would leave the lists
    // untouched, so they are emptied here.
    if (m_original.empty()) {
        // A removed route must not leave its old line for the head to travel along.
        m_equidistant.clear();
        m_processed.clear();
        m_extended.clear();
        m_normals.clear();
        m_hull.clear();
        m_waypoints.clear();
        return;
    }
    processLocked();
}

std::vector<SVTrackPoints::OpacityPoint> SVTrackPoints::equidistant() const
{
    std::lock_guard lock(m_lock);
    return m_equidistant;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::processed() const
{
    std::lock_guard lock(m_lock);
    return m_processed;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::extended() const
{
    std::lock_guard lock(m_lock);
    return m_extended;
}

std::vector<QPointF> SVTrackPoints::normals() const
{
    std::lock_guard lock(m_lock);
    return m_normals;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::hull() const
{
    std::lock_guard lock(m_lock);
    return m_hull;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::waypoints() const
{
    std::lock_guard lock(m_lock);
    return m_waypoints;
}

void SVTrackPoints::setWaypoints(std::vector<Point> waypoints)
{
    std::lock_guard lock(m_lock);
    // Lasts only until the next pass over a route with points, which rebuilds the waypoints from
    // the original ones.
    m_waypoints = std::move(waypoints);
}

int SVTrackPoints::smoothingKernelWidth() const
{
    std::lock_guard lock(m_lock);
    return smoothingKernelWidth(m_equidistant, m_lineWidth);
}

// ---- The pipeline ----

void SVTrackPoints::process()
{
    std::lock_guard lock(m_lock);
    processLocked();
}

// The caller must hold the lock. The order of the steps matters, as each one reads the list made
// before it.
void SVTrackPoints::processLocked()
{
    if (m_original.empty())
        return;
    // Waypoints keep their original position and fraction; resampling, jitter and smoothing do not
    // move them.
    m_waypoints.clear();
    for (const OriginalPoint &p : m_original)
        if (p.isWaypoint)
            m_waypoints.push_back({p.point, p.opacity, p.fraction});
    m_equidistant = randomize(equidistantify(m_original, m_stride), m_jitter);
    const std::vector<OpacityPoint> smoothed =
        smoothPoints(m_equidistant, smoothingKernelWidth(m_equidistant, m_lineWidth), m_stride);
    // Measured on the resampled points, before smoothing; paired by index with the smoothed ones.
    const std::vector<double> measured = fractions(m_equidistant);
    m_processed.clear();
    const std::size_t count = std::min(smoothed.size(), measured.size());
    m_processed.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_processed.push_back({smoothed[i].point, smoothed[i].opacity, measured[i]});
    // The head travels along m_processed, without the added ends; these serve the normals and the
    // outline only.
    m_extended = extrapolatePoints(m_processed, m_lineWidth, m_margin);
    m_normals = normals(m_extended);
    m_hull = hullPoints(m_extended, m_normals, Outline{m_lineWidth * 0.5, m_margin, m_stride});
}

std::vector<SVTrackPoints::OpacityPoint> SVTrackPoints::equidistantify(const std::vector<OriginalPoint> &points,
                                                                       double stride)
{
    std::vector<OpacityPoint> result;
    const std::size_t n = points.size();
    // Two points or fewer pass through unchanged, so a single straight line is not divided by the
    // stride.
    if (n <= 2) {
        for (const OriginalPoint &p : points)
            result.push_back({p.point, p.opacity});
        return result;
    }
    if (!(stride > 0.0))
        throw std::invalid_argument("SVTrackPoints: the stride must be greater than 0");
    for (std::size_t a = 0; a + 1 < n; ++a) {
        const QPointF d = points[a + 1].point - points[a].point;
        const double len = length(d);
        // A repeated point has no direction to step along and would divide by zero; it is left
        // out.
        if (!(len > 0.0))
            continue;
        const QPointF dir = d / len;
        // Each segment starts afresh at its own first point, so corners are kept and the last gap
        // may be shorter: a length of 10 with stride 4 gives points at 0, 4 and 8, then the next
        // corner. Opacity is not blended; it holds from a segment's first point.
        for (double t = 0.0; t < len; t += stride)
            result.push_back({points[a].point + dir * t, points[a].opacity});
    }
    // The loop stops short of each segment's end, so the route's last point has to be added. It
    // takes the opacity of the segment that leads to it.
    result.push_back({points[n - 1].point, points[n - 2].opacity});
    return result;
}

std::vector<SVTrackPoints::OpacityPoint> SVTrackPoints::randomize(std::vector<OpacityPoint> points, double jitter)
{
    if (points.size() <= 2 || !(jitter > 0.0))
        return points;
    // One generator per thread needs no lock in this static function. Its state moves on with each
    // use, so every pass with jitter draws a different line, even from the same points.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The distribution leaves out its upper bound; the next larger number lets +jitter itself
    // occur, as -jitter does.
    std::uniform_real_distribution<double> offset(-jitter, std::nextafter(jitter, INFINITY));
    // The first and last points stay in place, so the line still starts and ends where the route
    // does.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        points[i].point += QPointF(offset(generator), offset(generator));
    return points;
}

int SVTrackPoints::smoothingKernelWidth(const std::vector<OpacityPoint> &points, double lineWidth)
{
    const std::size_t n = points.size();
    if (n < 3)
        return 1;
    double total = 0.0;
    for (std::size_t i = 1; i < n; ++i)
        total += length(points[i].point - points[i - 1].point);
    // The mean gap turns the line width into a number of points: a width of 20 with gaps of 4
    // gives a window of 5.
    const double spacing = total / double(n - 1);
    if (!(spacing > 0.0))
        return 1;
    const double width = std::trunc(lineWidth / spacing);
    // Bounded by the points there are: a wider window only repeats the end points.
    return int(std::clamp(width, 1.0, double(2 * n + 2)));
}

std::vector<SVTrackPoints::OpacityPoint> SVTrackPoints::smoothPoints(const std::vector<OpacityPoint> &points,
                                                                     int kernelWidth, double stride)
{
    if (kernelWidth < 2 || points.empty())
        return points;
    if (!(stride > 0.0))
        throw std::invalid_argument("SVTrackPoints: the stride must be greater than 0");
    const auto n = static_cast<std::ptrdiff_t>(points.size());
    // The window runs from i - half up to but not including i + half, so an odd width counts as
    // the even one below it: 5 averages the four points from i - 2 to i + 1.
    const std::ptrdiff_t half = kernelWidth / 2;
    const std::ptrdiff_t count = 2 * half;
    std::vector<OpacityPoint> smoothed;
    smoothed.reserve(points.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        QPointF sum;
        // Indexes beyond the list repeat its end point. This pulls the ends inwards: for points at
        // 0, 4, 8 and on with half = 2, the first becomes (0 + 0 + 0 + 4) / 4 = 1.
        for (std::ptrdiff_t k = i - half; k < i + half; ++k)
            sum += points[std::size_t(std::clamp<std::ptrdiff_t>(k, 0, n - 1))].point;
        smoothed.push_back({sum / double(count), points[std::size_t(i)].opacity});
    }

    // Straight runs from the smoothed ends back to the exact input ends.
    const auto run = [stride](const QPointF &from, const QPointF &to) {
        std::vector<QPointF> steps;
        const QPointF d = to - from;
        const double len = length(d);
        // Rounding up and then dividing evenly keeps each step within the stride and lands the
        // last one on the target: a length of 10 with stride 4 gives three steps of 3.33. The
        // starting point is left out, as the smoothed list already has it. Coinciding ends give no
        // steps.
        const double m = std::ceil(len / stride);
        if (!(m > 0.0))
            return steps;
        const QPointF dir = d / len;
        const double step = len / m;
        for (int k = 1; k <= int(m); ++k)
            steps.push_back(from + dir * (k * step));
        return steps;
    };
    std::vector<OpacityPoint> result;
    const std::vector<QPointF> head = run(smoothed.front().point, points.front().point);
    const std::vector<QPointF> tail = run(smoothed.back().point, points.back().point);
    result.reserve(head.size() + smoothed.size() + tail.size());
    // The run was made outwards from the smoothed start, so it is added backwards to begin at the
    // exact first point.
    for (auto it = head.rbegin(); it != head.rend(); ++it)
        result.push_back({*it, smoothed.front().opacity});
    result.insert(result.end(), smoothed.begin(), smoothed.end());
    for (const QPointF &p : tail)
        result.push_back({p, smoothed.back().opacity});
    return result;
}

std::vector<double> SVTrackPoints::fractions(const std::vector<OpacityPoint> &points)
{
    std::vector<double> result;
    if (points.empty())
        return result;
    result.reserve(points.size());
    // Running lengths are gathered first because the total is known only at the end: steps of 3
    // and 1 give 0, 3, 4, then 0, 0.75, 1.
    double total = 0.0;
    result.push_back(0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += length(points[i].point - points[i - 1].point);
        result.push_back(total);
    }
    for (double &f : result)
        f /= total;
    return result;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::extrapolatePoints(const std::vector<Point> &points, double lineWidth,
                                                                   double margin)
{
    const std::size_t n = points.size();
    if (n < 4)
        return points;
    // Each end is moved out by half the line width plus the margin. The added points copy the
    // fraction and opacity of their neighbours, so the extension does not count as progress along
    // the route.
    const double out = lineWidth * 0.5 + margin;
    const double near = lineWidth * 0.25;
    std::size_t i = 1;
    // The direction is taken towards the first point more than a quarter of the line width away,
    // since a very close one may point anywhere after jitter. If none is that far, the search
    // stops at the last point.
    while (i < n - 1 && !(length(points[i].point - points[0].point) > near))
        ++i;
    const QPointF startDir = normalized(points[i].point - points[0].point);
    std::size_t j = n - 2;
    while (j > 0 && !(length(points[j].point - points[n - 1].point) > near))
        --j;
    const QPointF endDir = normalized(points[n - 1].point - points[j].point);

    std::vector<Point> result;
    result.reserve(n + 2);
    result.push_back({points[0].point - startDir * out, points[0].opacity, points[0].fraction});
    result.insert(result.end(), points.begin(), points.end());
    result.push_back({points[n - 1].point + endDir * out, points[n - 1].opacity, points[n - 1].fraction});
    return result;
}

std::vector<QPointF> SVTrackPoints::normals(const std::vector<Point> &points)
{
    std::vector<QPointF> result;
    if (points.empty())
        return result;
    if (points.size() == 1)
        return {QPointF()};
    result.reserve(points.size());
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        result.push_back(normalOf(points[k + 1].point - points[k].point));
    // There is one segment fewer than points. Repeating the last normal makes the lists equally
    // long, which hullPoints() requires.
    result.push_back(result.back());
    return result;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::hullPoints(const std::vector<Point> &points,
                                                            const std::vector<QPointF> &normals,
                                                            const Outline &outline)
{
    std::vector<Point> hull;
    if (points.size() != normals.size() || points.empty())
        return hull;
    if (!(outline.stride > 0.0))
        throw std::invalid_argument("SVTrackPoints: the stride must be greater than 0");
    const double reach = outline.reach();
    const std::size_t n = points.size();
    if (n == 1) {
        addPoints(hull, QPointF(), QPointF(), reach, 1.0, 0.0);
        return hull;
    }
    // The distance by which the last step overshot is handed on, so the spacing continues across
    // segments and corners: a length of 10 with stride 4 has pairs at 0, 4 and 8 and hands on 2.
    double carry = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        carry = addLineSegmentPoints(hull, points[i].point, points[i + 1].point, points[i].opacity, points[i].fraction,
                                     points[i + 1].fraction, normals[i], carry, outline);
        carry = addCurvePoints(hull, points[i + 1].point, normals[i], normals[i + 1], points[i + 1].opacity,
                               points[i + 1].fraction, carry, outline);
    }
    // Closes the outline at the exact end, wherever the stepping happened to stop.
    addPoints(hull, points[n - 1].point, normals[n - 1], reach, points[n - 1].opacity, points[n - 1].fraction);
    return hull;
}

double SVTrackPoints::addLineSegmentPoints(std::vector<Point> &hull, const QPointF &p1, const QPointF &p2, double o1,
                                           double f1, double f2, const QPointF &normal, double startDistance,
                                           const Outline &outline)
{
    const QPointF d = p2 - p1;
    const double len = length(d);
    const QPointF dir = normalized(d);
    double distance = startDistance;
    // A segment shorter than the start distance gets no pair and only uses up part of it: start 6
    // and length 2 return 4. One without length never enters the loop, so nothing is divided by
    // zero.
    while (distance < len) {
        addPoints(hull, p1 + dir * distance, normal, outline.reach(), o1, f1 + (distance / len) * (f2 - f1));
        distance += outline.stride;
    }
    return distance - len;
}

double SVTrackPoints::addCurvePoints(std::vector<Point> &hull, const QPointF &p2, const QPointF &n1, const QPointF &n2,
                                     double o2, double f2, double startDistance, const Outline &outline)
{
    const double reach = outline.reach();
    // The angle between the normals times the reach is the length of the arc at the corner.
    // Rounding can bring the dot product just beyond 1, where acos has no value, hence the clamp.
    // A quarter turn at reach 10 is 15.7 long; with stride 4 from 0 it gets pairs at 0, 4, 8 and
    // 12 and hands on 0.3.
    const double arc = std::acos(std::clamp(dot(n1, n2), -1.0, 1.0)) * reach;
    // Straight joins leave here, as does a reach of 0, which the loop below would divide by.
    if (!(arc > startDistance))
        return startDistance - arc;
    // The sign of the cross product turns the first normal towards the second the short way round.
    const double sign = n1.x() * n2.y() - n1.y() * n2.x() < 0.0 ? -1.0 : 1.0;
    double distance = startDistance;
    while (distance < arc) {
        addPoints(hull, p2, rotated(n1, sign * distance / reach), reach, o2, f2);
        distance += outline.stride;
    }
    return distance - arc;
}

void SVTrackPoints::addPoints(std::vector<Point> &hull, const QPointF &point, const QPointF &normal, double distance,
                              double opacity, double fraction)
{
    // The two sides alternate in the list: even indexes lie along the normal, odd ones opposite,
    // and both share opacity and fraction.
    hull.push_back({point + normal * distance, opacity, fraction});
    hull.push_back({point - normal * distance, opacity, fraction});
}

// ---- The head ----

std::optional<SVTrackPoints::Placement> SVTrackPoints::locationAndBearing(double fraction, double inPoint,
                                                                          double outPoint)
{
    // Read in place under the lock: this is asked every frame, and the route can be long.
    std::lock_guard lock(m_lock);
    if (m_processed.empty())
        processLocked();
    const std::vector<Point> &points = m_processed;
    const std::size_t count = points.size();
    if (count < 2)
        return std::nullopt;
    // The fraction is fitted between the in and out points: 0.25 with 0.2 and 0.8 gives 0.25 * 0.6
    // + 0.2 = 0.35. An out point at or before the in point still leaves a span of 0.001.
    const double span = std::clamp(outPoint - inPoint, 0.001, 1.0);
    const double t = std::clamp(fraction * span + inPoint, 0.0, 1.0);
    if (t >= points[count - 1].fraction)
        return orientation(points, count - 1, points[count - 1].point);
    // Searched from the end, so among points with equal fractions the last one is taken and the
    // segment after it has a length to interpolate over.
    for (std::size_t i = count - 1; i-- > 0;) {
        if (points[i].fraction <= t) {
            const double width = points[i + 1].fraction - points[i].fraction;
            const double u = width > 0.0 ? (t - points[i].fraction) / width : 0.0;
            return orientation(points, i, points[i].point * (1.0 - u) + points[i + 1].point * u);
        }
    }
    return std::nullopt;
}

// The bearing of the chord over a window around the index, wider on longer routes, so that a jagged track
// does not make the head twitch.
SVTrackPoints::Placement SVTrackPoints::orientation(const std::vector<Point> &points, std::size_t index,
                                                    const QPointF &location)
{
    const std::size_t count = points.size();
    // 500 points give a window of 10, five to each side; below 150 points it is one to each side.
    std::size_t window = count / 50;
    if (window < 3)
        window = 2;
    const std::size_t half = window / 2;
    // The index is unsigned, so subtracting more than it holds would wrap round to a huge number.
    const std::size_t lo = index > half ? index - half : 0;
    const std::size_t hi = std::min(index + half, count - 1);
    const QPointF chord = points[hi].point - points[lo].point;
    Placement placement{location, 0.0, false};
    if (lo == hi)
        return placement;
    // The negative factor makes angles grow anticlockwise on screen, where y runs down: a chord
    // pointing up, (0, -1), gives 90, and one pointing down gives -90, which becomes 270.
    const double bearing = std::atan2(chord.y(), chord.x()) * (-180.0 / std::numbers::pi);
    placement.bearing = bearing < 0.0 ? bearing + 360.0 : bearing;
    placement.flipped = chord.x() < 0.0;
    return placement;
}
