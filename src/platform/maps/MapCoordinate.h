#pragma once

namespace platform {

// A geographic coordinate in degrees.
struct MapCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    bool operator==(const MapCoordinate &) const = default;
};

} // namespace platform
