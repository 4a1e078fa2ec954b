#pragma once

#include "platform/maps/MapRect.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// How the map is drawn: the plain styles are land, water, borders and names; satellite is the picture of
// the earth; hybrid is the picture with borders and names over it.
enum class MapStyle { standardLight, standardDark, satellite, hybrid };

// A stable name of the style for cache folders and stored settings ("standard-light", ...).
QString mapStyleName(MapStyle style);

// A 256-pixel Web-Mercator tile: zoom level z has 2^z by 2^z tiles, x eastward from the 180th meridian, y
// southward from the world's northern edge.
struct MapTileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    static constexpr int pixelSize = 256;
    // The deepest level any source is asked for: one map point per pixel.
    static constexpr int maxZoom = 20;

    bool isValid() const { return z >= 0 && z <= maxZoom && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    // The tile's area in map points.
    MapRect mapRect() const
    {
        const double side = MapRect::worldSize / double(1 << z);
        return MapRect{x * side, y * side, side, side};
    }
    // The tile one level up that holds this one (this tile itself at level 0).
    MapTileKey parent() const { return z == 0 ? *this : MapTileKey{z - 1, x / 2, y / 2}; }
    bool operator==(const MapTileKey &) const = default;
};

// A tile in one style of one source: what the caches are keyed by.
struct MapTileId {
    QString source;
    MapStyle style = MapStyle::standardLight;
    MapTileKey tile;
    bool operator==(const MapTileId &) const = default;
};

size_t qHash(const MapTileKey &key, size_t seed = 0) noexcept;
size_t qHash(const MapTileId &id, size_t seed = 0) noexcept;

} // namespace platform
