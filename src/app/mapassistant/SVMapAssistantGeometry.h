#pragma once

#include "layers/SVMapObject.h"
#include "platform/maps/MapPoint.h"
#include "platform/maps/MapRect.h"

#include <cmath>

// The map-point arithmetic the map assistant's route editing and hit testing share.
namespace mapassistantgeometry {

// A route point's position in map points (a custom point's image position as it is).
inline platform::MapPoint mapPointOf(const SVMapObject::RoutePoint &point)
{
    const QPointF p = point.mapPoint();
    return {p.x(), p.y()};
}

// Moved east by whole world widths until not west of the limit; a point or limit that is not finite stays
// as it is (a damaged stored point must not stop an edit).
inline platform::MapPoint eastOf(const platform::MapPoint &point, double limit)
{
    if (!std::isfinite(point.x) || !std::isfinite(limit))
        return point;
    return {platform::MapRect::eastOf(point.x, limit), point.y};
}

// The map area with its x moved into the world, as far as it is finite.
inline platform::MapRect normalizedArea(const platform::MapRect &area)
{
    return std::isfinite(area.x) ? area.normalized() : area;
}

} // namespace mapassistantgeometry
