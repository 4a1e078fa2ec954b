// A geometry value of a GeoPackage, as the offline world map reads it from its database: the header, the
// well-known binary, then the outline work the map does with what was read (simplifying, clipping to a
// tile, placing a label).
#include "FuzzSupport.h"

#include "platform/maptiles/GeoPackageGeometry.h"
#include "platform/maptiles/MapOutline.h"

#include <QRectF>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    platform::GeoPackageGeometryHeader header;
    platform::GeoPackageGeometryHeader::parse(bytes, header);
    platform::GeoGeometry geometry;
    QString error;
    if (!platform::readGeoPackageGeometry(bytes, geometry, &error)) {
        // The bare well-known binary too: some databases store it without the header.
        platform::readWellKnownBinary(bytes, geometry, &error);
    }
    const QRectF tile(-10.0, -10.0, 20.0, 20.0);
    const auto outline = [](const platform::GeoRing &ring) {
        platform::MapOutlinePoints points;
        points.reserve(ring.size());
        for (const platform::GeoPoint &p : ring)
            points.emplace_back(p.x, p.y);
        return points;
    };
    for (const auto &polygon : geometry.polygons) {
        std::vector<platform::MapOutlinePoints> rings;
        for (const platform::GeoRing &ring : polygon) {
            rings.push_back(platform::simplifiedOutline(outline(ring), 0.5));
            platform::clippedRing(rings.back(), tile);
        }
        QPointF point;
        double width = 0;
        platform::labelPoint(rings, point, width);
    }
    for (const platform::GeoRing &line : geometry.lines)
        platform::clippedLine(platform::simplifiedOutline(outline(line), 0.5), tile);
    return 0;
}
