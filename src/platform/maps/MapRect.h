#pragma once

#include "MapCoordinate.h"
#include "MapPoint.h"
#include "MapProjection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform {

class MapCoordinateRegion;

// A rectangle in map points of the Web-Mercator world square: x grows eastward, y southward, and the whole
// world is worldSize map points on each side. The corner names treat y as growing upward: bottomLeft is
// the origin.
struct MapRect {
    static constexpr double worldSize = MapProjection::worldSize;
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

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    bool isNull() const { return width <= 0.0 || height <= 0.0; }

    MapPoint bottomLeft() const { return {x, y}; }
    MapPoint bottomRight() const { return {x + width, y}; }
    MapPoint topLeft() const { return {x, y + height}; }
    MapPoint topRight() const { return {x + width, y + height}; }

    // The mean of the two corners' coordinates, projected back: nearer the equator than the middle in map
    // points for a rectangle away from it.
    MapCoordinate meanCoordinate() const
    {
        const MapCoordinate c1 = MapProjection::coordinate({x, y});
        const MapCoordinate c2 = MapProjection::coordinate({x + width, y + height});
        return {(c1.latitude + c2.latitude) / 2.0, (c1.longitude + c2.longitude) / 2.0};
    }
    MapPoint center() const { return MapProjection::mapPoint(meanCoordinate()); }
    inline MapCoordinateRegion region() const;

    // Moved east by whole world widths until its x is not west of the world's x; nothing is done east of
    // the world. Throws std::invalid_argument for an x that is not finite.
    MapRect normalized() const
    {
        MapRect result = *this;
        result.x = eastOf(x, world().x);
        return result;
    }

    bool spans180thMeridian() const { return x < world().maxX() && maxX() > world().maxX(); }
    // The part beyond the 180th meridian, moved to the world's west side.
    MapRect remainder() const
    {
        if (!spans180thMeridian())
            return {};
        return MapRect{world().x, y, maxX() - world().maxX(), height};
    }
    MapRect intersection(const MapRect &other) const
    {
        const double left = std::max(minX(), other.minX());
        const double top = std::max(minY(), other.minY());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::min(maxY(), other.maxY());
        if (right < left || bottom < top)
            return {};
        return MapRect{left, top, right - left, bottom - top};
    }
    bool intersects(const MapRect &other) const
    {
        return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
    }

    // Rectangles that together cover this one inside the world: the two sides of the 180th meridian, or a
    // rectangle wholly outside the world moved back into it, or the rectangle itself. Throws
    // std::invalid_argument for values that are not finite.
    std::vector<MapRect> normalizedPortions() const
    {
        requireFinite();
        if (spans180thMeridian())
            return {remainder(), intersection(world())};
        if (!intersects(world())) {
            MapRect moved = *this;
            const MapRect w = world();
            // Whole turns at once: a far-off rectangle would take very many steps of one world each.
            if (moved.maxX() < w.x)
                moved.x += std::ceil((w.x - moved.maxX()) / w.width) * w.width;
            if (moved.x > w.maxX())
                moved.x -= std::ceil((moved.x - w.maxX()) / w.width) * w.width;
            return {moved};
        }
        return {*this};
    }

    // Equal within 0.001 map points on each value.
    bool operator==(const MapRect &other) const
    {
        return std::abs(x - other.x) < 0.001 && std::abs(y - other.y) < 0.001 && std::abs(width - other.width) < 0.001
               && std::abs(height - other.height) < 0.001;
    }

    // The smallest value not west of `limit` that differs from `value` by whole world widths (or `value`
    // itself when it is not west of it).
    static double eastOf(double value, double limit)
    {
        if (!std::isfinite(value) || !std::isfinite(limit))
            throw std::invalid_argument("platform::MapRect: a map x that is not a finite number cannot be normalized");
        if (value >= limit)
            return value;
        return value + std::ceil((limit - value) / worldSize) * worldSize;
    }

private:
    void requireFinite() const
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
            throw std::invalid_argument("platform::MapRect: a rectangle with values that are not finite");
    }
};

inline MapPoint MapPoint::normalized() const
{
    return {MapRect::eastOf(x, MapRect::world().x), y};
}

inline MapPoint MapPoint::normalized(const MapRect &rect) const
{
    return {MapRect::eastOf(x, rect.x), y};
}

} // namespace platform

#include "MapCoordinateRegion.h"

inline platform::MapCoordinateRegion platform::MapRect::region() const
{
    const MapCoordinate c1 = MapProjection::coordinate({x, y});
    const MapCoordinate c2 = MapProjection::coordinate({x + width, y + height});
    return MapCoordinateRegion{MapProjection::coordinate(MapProjection::mapPoint(meanCoordinate())),
                               {std::abs(c2.latitude - c1.latitude), std::abs(c2.longitude - c1.longitude)}};
}
