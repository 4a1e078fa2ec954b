/*
 * Converts route points from map points to the picture's pixels and on to the stage, and works out
 * how the travelling head is turned and sized. The functions keep no state. localPoints() builds
 * on mapPoint() and localPoint(), and orientation() relies on normalized() for its angle.
 */
#include "SVMapRouteGeometry.h"

#include "platform/maps/MapRect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

QPointF SVMapRouteGeometry::mapPoint(const SVMapObject::RoutePoint &point)
{
    return point.mapPoint();
}

QPointF SVMapRouteGeometry::localPoint(const QPointF &mapPoint, const SVMapObject::MapLayerValues &map,
                                       const QSizeF &layerSize)
{
    constexpr double world = platform::MapRect::worldSize;
    // Half of the world's width that the map leaves out. A point further than this from an edge is
    // nearer the other way round. In a world of width 1 with a map from 0.9 to 1.1 the gap is 0.4,
    // so x = 0.05 lies below 0.5 and becomes 1.05, inside the area.
    const double gap = (world - std::abs(map.maxX - map.minX)) * 0.5;
    double x = mapPoint.x();
    if (x < map.minX - gap)
        x += world;
    if (x > map.maxX + gap)
        x -= world;
    return {(x - map.minX) * layerSize.width() / (map.maxX - map.minX),
            (mapPoint.y() - map.minY) * layerSize.height() / (map.maxY - map.minY)};
}

std::vector<SVTrackPoints::OriginalPoint> SVMapRouteGeometry::localPoints(const SVMapObject::MapValues &values,
                                                                          const QSizeF &layerSize)
{
    std::vector<SVTrackPoints::OriginalPoint> result;
    if (!values.route.points)
        return result;
    // Points before the first one with an opacity of its own are opaque.
    double opacity = 1.0;
    double distance = 0.0;
    for (const SVMapObject::RoutePoint &routePoint : *values.route.points) {
        SVTrackPoints::OriginalPoint point;
        point.point = localPoint(mapPoint(routePoint), values.map, layerSize);
        opacity = routePoint.opacity.value_or(opacity);
        point.opacity = opacity;
        if (!result.empty()) {
            const QPointF step = point.point - result.back().point;
            distance += std::hypot(step.x(), step.y());
        }
        // Holds the running length until the total is known; the loop below divides. Steps of 30
        // and 10 give 0, 30, 40, then 0, 0.75, 1.
        point.fraction = distance;
        point.isWaypoint = routePoint.waypointName.has_value();
        result.push_back(point);
    }
    for (SVTrackPoints::OriginalPoint &point : result)
        point.fraction = distance > 0.0 ? point.fraction / distance : 0.0;
    return result;
}

QPointF SVMapRouteGeometry::stagePoint(const QPointF &layerPoint, const QSizeF &layerSize,
                                       const SVTransform::Values &transform)
{
    // The turn and zoom act about the layer's centre. The signs of g.y also turn the y axis over:
    // without rotation and at zoom 2, (10, -20) from the centre lands at (20, 40) from the
    // transform's position.
    const QPointF g = layerPoint - QPointF(layerSize.width() * 0.5, layerSize.height() * 0.5);
    const double a = transform.rotation * std::numbers::pi / 180.0;
    return {(g.x() * std::cos(a) + g.y() * std::sin(a)) * transform.zoom + transform.x,
            (g.x() * std::sin(a) - g.y() * std::cos(a)) * transform.zoom + transform.y};
}

double SVMapRouteGeometry::zoom(const QSizeF &size, double targetSize)
{
    const double result = targetSize / std::min(size.width(), size.height());
    return std::isfinite(result) ? result : 0.0;
}

std::pair<double, bool> SVMapRouteGeometry::orientation(const SVMapObject::MapValues &values, double bearing,
                                                        bool flipped)
{
    const SVMapObject::HeadLayerValues &head = values.head;
    if (!head.rotates)
        return {0.0, flipped && head.flips};
    const double angle = normalized(bearing);
    // A head running leftwards is mirrored rather than shown upside down: 200 becomes 20 and
    // mirrored. Exactly 90 and 270 stay unmirrored. The caller's flag counts only for a head that
    // does not rotate.
    if (head.flips && angle > 90.0 && angle < 270.0)
        return {angle - 180.0, true};
    return {angle, false};
}

double SVMapRouteGeometry::normalized(double degrees)
{
    // Stepping by whole turns would never end on an infinite angle, nor soon on a huge one.
    if (!std::isfinite(degrees))
        throw std::invalid_argument("SVMapRouteGeometry::normalized: the angle is not a finite number");
    // A positive angle that is a whole number of turns stays 360, as stepping down by turns would leave it.
    if (degrees > 360.0) {
        const double rest = std::fmod(degrees, 360.0);
        return rest == 0.0 ? 360.0 : rest;
    }
    if (degrees < 0.0) {
        // fmod keeps the sign of the angle: -30 leaves -30 and gives 330, while -720 leaves a
        // negative zero and gives 0.
        const double rest = std::fmod(degrees, 360.0);
        return rest < 0.0 ? rest + 360.0 : 0.0;
    }
    return degrees;
}
