#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <vector>

namespace platform {

// A position in the geometry's own coordinates (for the world map: x is the longitude, y the latitude).
struct GeoPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const GeoPoint &) const = default;
};
using GeoRing = std::vector<GeoPoint>;

// The parts of a feature: polygons (each an outer ring and its holes) for areas, lines for borders.
struct GeoGeometry {
    std::vector<std::vector<GeoRing>> polygons;
    std::vector<GeoRing> lines;

    bool isEmpty() const { return polygons.empty() && lines.empty(); }
    qsizetype pointCount() const;
};

// The header a GeoPackage puts before the well-known binary of each geometry: "GP", a version, flags
// (byte order, envelope kind, empty), the reference system and an envelope of 0, 4, 6 or 8 numbers.
struct GeoPackageGeometryHeader {
    int version = 0;
    bool littleEndian = true;
    bool empty = false;
    int envelopeKind = 0; // 0 none, 1 xy, 2 xyz, 3 xym, 4 xyzm
    int srsId = 0;
    // minX, maxX, minY, maxY when the envelope has them.
    std::array<double, 4> envelope{};
    // Where the well-known binary starts.
    qsizetype size = 0;

    // Reads the header from the start of a geometry column's value. False with a reason when the bytes
    // are no GeoPackage geometry (wrong magic, an envelope kind it does not define, too few bytes).
    static bool parse(QByteArrayView bytes, GeoPackageGeometryHeader &header, QString *error = nullptr);
};

// Reads well-known binary: Polygon, MultiPolygon, LineString and MultiLineString, in either byte order
// (each part may have its own), in two dimensions or with Z and/or M values that are skipped. Every count
// is checked against the bytes that remain before anything is allocated, so hostile bytes cannot make it
// allocate more than their own size. False with a reason for anything else: coordinates that are not finite
// numbers, bytes left over.
bool readWellKnownBinary(QByteArrayView bytes, GeoGeometry &geometry, QString *error = nullptr);

// A GeoPackage geometry value: its header, then its well-known binary. An empty geometry gives an empty
// result and true.
bool readGeoPackageGeometry(QByteArrayView bytes, GeoGeometry &geometry, QString *error = nullptr);

} // namespace platform
