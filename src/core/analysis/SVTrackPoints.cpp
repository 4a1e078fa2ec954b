#include "SVTrackPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double SVTrackPoints::lineWidth() const
{
    std::lock_guard lock(m_lock);
    return m_lineWidth;
}

void SVTrackPoints::setLineWidth(double width)
{
    std::lock_guard lock(m_lock);
    m_lineWidth = width;
    process();
}

double SVTrackPoints::margin() const
{
    std::lock_guard lock(m_lock);
    return m_margin;
}

void SVTrackPoints::setMargin(double margin)
{
    std::lock_guard lock(m_lock);
    m_margin = margin;
    process();
}

double SVTrackPoints::stride() const
{
    std::lock_guard lock(m_lock);
    return m_stride;
}

void SVTrackPoints::setStride(double stride)
{
    std::lock_guard lock(m_lock);
    m_stride = stride;
    process();
}

std::vector<SVTrackPoints::OriginalPoint> SVTrackPoints::original() const
{
    std::lock_guard lock(m_lock);
    return m_original;
}

void SVTrackPoints::setOriginal(std::vector<OriginalPoint> points)
{
    std::lock_guard lock(m_lock);
    m_original = std::move(points);
    process();
}

std::vector<SVTrackPoints::Point> SVTrackPoints::processed() const
{
    std::lock_guard lock(m_lock);
    return m_processed;
}

std::vector<SVTrackPoints::Point> SVTrackPoints::waypoints() const
{
    std::lock_guard lock(m_lock);
    return m_waypoints;
}

// The centre line is the route as given; smoothing and resampling belong to the drawn route, not to where
// the head stands.
void SVTrackPoints::process()
{
    m_processed.clear();
    m_waypoints.clear();
    for (const OriginalPoint &original : m_original) {
        if (!std::isfinite(original.point.x()) || !std::isfinite(original.point.y()))
            continue;
        const Point point{original.point, original.opacity, original.fraction};
        m_processed.push_back(point);
        if (original.isWaypoint)
            m_waypoints.push_back(point);
    }
}

std::optional<SVTrackPoints::Placement> SVTrackPoints::locationAndBearing(double fraction, double inPoint,
                                                                          double outPoint) const
{
    // Read in place under the lock: this is asked every frame, and the route can be long.
    std::lock_guard lock(m_lock);
    const std::vector<Point> &points = m_processed;
    const std::size_t count = points.size();
    if (count < 2)
        return std::nullopt;
    const double span = std::clamp(outPoint - inPoint, 0.001, 1.0);
    const double t = std::clamp(fraction * span + inPoint, 0.0, 1.0);
    if (t >= points[count - 1].fraction)
        return orientation(points, count - 1, points[count - 1].point);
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
    std::size_t window = count / 50;
    if (window < 3)
        window = 2;
    const std::size_t half = window / 2;
    const std::size_t lo = index > half ? index - half : 0;
    const std::size_t hi = std::min(index + half, count - 1);
    const QPointF chord = points[hi].point - points[lo].point;
    Placement placement{location, 0.0, false};
    if (lo == hi)
        return placement;
    double bearing = std::atan2(chord.y(), chord.x()) * (-180.0 / std::numbers::pi);
    while (bearing < 0.0)
        bearing += 360.0;
    placement.bearing = bearing;
    placement.flipped = chord.x() < 0.0;
    return placement;
}
