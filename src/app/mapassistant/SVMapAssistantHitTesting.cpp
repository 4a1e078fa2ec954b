/*
 * Finds the route point, location or route segment under a position, and turns a stored point into
 * a view position. Distances are multiplied by the zoom scale before they are compared, so the
 * tolerances are in view points and a handle is as easy to hit at every zoom.
 */
#include "SVMacMapAssistantViewController.h"
#include "SVMapAssistantGeometry.h"

#include <cmath>

using mapassistantgeometry::eastOf;
using mapassistantgeometry::mapPointOf;
using mapassistantgeometry::normalizedArea;
using platform::MapPoint;
using platform::MapRect;

namespace {

bool between(double value, double a, double b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

// The hit area is a square around each point: at zoom 0.5 a point 10 map units away is 5 view
// points off and is hit with a radius of 6. Where squares overlap, the first point in the list
// wins.
std::optional<qsizetype> SVMacMapAssistantViewController::index(const RoutePoint &position, const RoutePoints &points,
                                                                double radius) const
{
    const double z = zoomScale();
    const MapPoint q = mapPointOf(position);
    const double qx = q.x * z;
    const double qy = q.y * z;
    for (size_t i = 0; i < points.size(); ++i) {
        const double r = points[i].isWaypoint() ? waypointRadius : radius;
        const MapPoint p = mapPointOf(points[i]);
        if (std::abs(qx - p.x * z) <= r && std::abs(qy - p.y * z) <= r)
            return qsizetype(i);
    }
    return std::nullopt;
}

std::optional<qsizetype> SVMacMapAssistantViewController::indexForRoutePoint(const RoutePoint &position) const
{
    return index(position, m_route.points().value_or(RoutePoints()), routePointRadius);
}

std::optional<qsizetype> SVMacMapAssistantViewController::indexForLocation(const RoutePoint &position) const
{
    return index(position, m_route.locations().value_or(RoutePoints()), locationRadius);
}

std::optional<qsizetype> SVMacMapAssistantViewController::segment(const RoutePoint &position, double viewDelta) const
{
    const RoutePoints points = m_route.points().value_or(RoutePoints());
    if (points.size() < 2)
        return std::nullopt;
    const double z = zoomScale();
    const MapRect area = normalizedArea(m_mapArea.mapRect());
    // The position and both ends are moved east of the area's west edge, so a segment across the
    // world's edge stays short. In a world 100 wide with the area starting at 90, ends at 95 and 5
    // become 95 and 105.
    const MapPoint q = eastOf(mapPointOf(position), area.x);
    const double qx = q.x * z;
    const double qy = q.y * z;
    for (size_t s = 0; s + 1 < points.size(); ++s) {
        const MapPoint a = eastOf(mapPointOf(points[s]), area.x);
        const MapPoint b = eastOf(mapPointOf(points[s + 1]), area.x);
        const double ax = a.x * z, ay = a.y * z;
        const double dx = b.x * z - ax;
        const double dy = b.y * z - ay;
        // Each branch divides by a difference that cannot be 0 there, and a segment of no length
        // matches neither. From (0, 0) to (10, 5), a press at (4, 3) is 1 away from the line,
        // which is at 2 there.
        if (std::abs(dx) > std::abs(dy)) {
            // A flat segment: measured up or down from the line, within its horizontal extent.
            if (between(qx, ax, ax + dx) && std::abs(ay + (qx - ax) * dy / dx - qy) <= viewDelta)
                return qsizetype(s);
        } else if (dy != 0.0) {
            // A steep segment: measured sideways, within its vertical extent.
            if (between(qy, ay, ay + dy) && std::abs(ax + (qy - ay) * dx / dy - qx) <= viewDelta)
                return qsizetype(s);
        }
    }
    return std::nullopt;
}

QPointF SVMacMapAssistantViewController::viewPoint(const RoutePoint &point) const
{
    const double z = zoomScale();
    // A custom point keeps its image x in longitude and its y in latitude, and is measured from
    // the image's corner, not from the visible area.
    if (m_mapStyle.isCustom())
        return QPointF(point.longitude * z, point.latitude * z);
    const MapPoint p = mapPointOf(point);
    const MapRect view = m_mapArea.viewRect();
    return QPointF((p.x - view.x) * z, (p.y - view.y) * z);
}
