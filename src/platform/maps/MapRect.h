#pragma once

#include <cmath>

namespace platform {

// A rectangle in map points of the Web-Mercator world square: x grows eastward, y southward, and the whole
// world is worldSize map points on each side.
struct MapRect {
    static constexpr double worldSize = 268435456.0;

    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    // Origin at (minX, minY) as given, extent the distance between the bounds whichever is larger.
    static MapRect fromBounds(double minX, double maxX, double minY, double maxY)
    {
        return MapRect{minX, minY, std::abs(maxX - minX), std::abs(maxY - minY)};
    }
    static constexpr MapRect world() { return MapRect{0.0, 0.0, worldSize, worldSize}; }

    bool operator==(const MapRect &) const = default;
};

} // namespace platform
