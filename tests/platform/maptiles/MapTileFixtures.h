#pragma once

#include "platform/maptiles/GeoPackageGeometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace maptilestests {

// Well-known binary written by hand, in either byte order, for the reader's tests and crafted GeoPackages.
class WkbWriter {
public:
    explicit WkbWriter(bool littleEndian = true) : m_little(littleEndian) {}

    WkbWriter &byteOrder(bool littleEndian);
    WkbWriter &type(quint32 code);
    WkbWriter &count(quint32 value);
    WkbWriter &point(double x, double y);
    WkbWriter &raw(const QByteArray &bytes);
    // A ring or line: its count, then its points.
    WkbWriter &points(const platform::GeoRing &ring);
    QByteArray bytes() const { return m_bytes; }

    static QByteArray polygon(const std::vector<platform::GeoRing> &rings, bool littleEndian = true);
    static QByteArray multiPolygon(const std::vector<std::vector<platform::GeoRing>> &polygons,
                                   bool littleEndian = true);
    static QByteArray multiLineString(const std::vector<platform::GeoRing> &lines, bool littleEndian = true);
    // The GeoPackage header (with an xy envelope) before the well-known binary.
    static QByteArray geoPackage(const QByteArray &wkb, double minX, double maxX, double minY, double maxY);

private:
    void uint32(quint32 value);
    bool m_little;
    QByteArray m_bytes;
};

// A closed ring around a box of degrees.
platform::GeoRing box(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude);

struct FixtureFeature {
    QString name;
    QString country;
    std::vector<std::vector<platform::GeoRing>> polygons;
    std::vector<platform::GeoRing> lines;
};

// Writes a GeoPackage with the world map's three layers (and their R-tree indexes) holding the features
// given; answers its path.
QString writeGeoPackage(const QString &path, const std::vector<FixtureFeature> &countries,
                        const std::vector<FixtureFeature> &states = {},
                        const std::vector<FixtureFeature> &disputedBorders = {});

// Runs one SQL statement on an existing database file (to damage a fixture), failing the test when it fails.
void execSql(const QString &path, const QString &sql);

// The colour at a pixel, for comparing with palette colours.
QColor pixel(const QImage &image, QPointF at);
// Whether two colours differ by at most `tolerance` in each channel.
bool near(const QColor &a, const QColor &b, int tolerance = 6);

} // namespace maptilestests
