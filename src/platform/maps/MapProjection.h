#pragma once

#include "MapCoordinate.h"
#include "MapPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

// The spherical Mercator projection onto the map-point world square of MapRect::world().
class MapProjection {
public:
    static constexpr double worldSize = 268435456.0;
    // The latitude at which the square world ends; beyond it the projection goes to infinity.
    static constexpr double maxLatitude = 85.05112878;

    static MapPoint mapPoint(const MapCoordinate &coordinate)
    {
        const double latitude = std::clamp(coordinate.latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180.0;
        const double x = (coordinate.longitude + 180.0) / 360.0 * worldSize;
        const double y =
            (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / std::numbers::pi) * 0.5 * worldSize;
        return {x, y};
    }

    static MapCoordinate coordinate(const MapPoint &point)
    {
        const double longitude = point.x / worldSize * 360.0 - 180.0;
        const double n = std::numbers::pi * (1.0 - 2.0 * point.y / worldSize);
        const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
        return {latitude, longitude};
    }
};

} // namespace platform
