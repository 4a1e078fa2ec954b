#pragma once

#include <cmath>

namespace platform {

struct MapRect;

// A point in map points of the Web-Mercator world square (x eastward, y southward).
struct MapPoint {
    double x = 0.0;
    double y = 0.0;

    // Moved east by whole world widths until its x is not west of the world's (or the rectangle's) x.
    // Throws std::invalid_argument for an x that is not finite.
    MapPoint normalized() const;
    MapPoint normalized(const MapRect &rect) const;
    double delta(const MapPoint &other) const { return std::hypot(other.x - x, other.y - y); }
    bool operator==(const MapPoint &) const = default;
};

} // namespace platform
