#include "MapTileFixtures.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>

namespace maptilestests {

using platform::GeoPoint;
using platform::GeoRing;

WkbWriter &WkbWriter::byteOrder(bool littleEndian)
{
    m_little = littleEndian;
    m_bytes.append(char(littleEndian ? 1 : 0));
    return *this;
}

void WkbWriter::uint32(quint32 value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.append(char((value >> (8 * (m_little ? i : 3 - i))) & 0xff));
}

WkbWriter &WkbWriter::type(quint32 code)
{
    uint32(code);
    return *this;
}

WkbWriter &WkbWriter::count(quint32 value)
{
    uint32(value);
    return *this;
}

WkbWriter &WkbWriter::point(double x, double y)
{
    for (const double value : {x, y}) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            m_bytes.append(char((bits >> (8 * (m_little ? i : 7 - i))) & 0xff));
    }
    return *this;
}

WkbWriter &WkbWriter::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

WkbWriter &WkbWriter::points(const GeoRing &ring)
{
    count(quint32(ring.size()));
    for (const GeoPoint &p : ring)
        point(p.x, p.y);
    return *this;
}

QByteArray WkbWriter::polygon(const std::vector<GeoRing> &rings, bool littleEndian)
{
    WkbWriter writer(littleEndian);
    writer.byteOrder(littleEndian).type(3).count(quint32(rings.size()));
    for (const GeoRing &ring : rings)
        writer.points(ring);
    return writer.bytes();
}

QByteArray WkbWriter::multiPolygon(const std::vector<std::vector<GeoRing>> &polygons, bool littleEndian)
{
    WkbWriter writer(littleEndian);
    writer.byteOrder(littleEndian).type(6).count(quint32(polygons.size()));
    for (const auto &rings : polygons)
        writer.raw(polygon(rings, littleEndian));
    return writer.bytes();
}

QByteArray WkbWriter::multiLineString(const std::vector<GeoRing> &lines, bool littleEndian)
{
    WkbWriter writer(littleEndian);
    writer.byteOrder(littleEndian).type(5).count(quint32(lines.size()));
    for (const GeoRing &line : lines) {
        WkbWriter part(littleEndian);
        part.byteOrder(littleEndian).type(2).points(line);
        writer.raw(part.bytes());
    }
    return writer.bytes();
}

QByteArray WkbWriter::geoPackage(const QByteArray &wkb, double minX, double maxX, double minY, double maxY)
{
    // Magic, version 0, flags: little-endian header with an xy envelope; reference system 4326.
    WkbWriter header(true);
    header.raw(QByteArray("GP\x00\x03", 4));
    header.count(4326);
    header.point(minX, maxX).point(minY, maxY);
    return header.bytes() + wkb;
}

GeoRing box(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude)
{
    return {{minLongitude, minLatitude},
            {maxLongitude, minLatitude},
            {maxLongitude, maxLatitude},
            {minLongitude, maxLatitude},
            {minLongitude, minLatitude}};
}

namespace {

void bounds(const FixtureFeature &feature, double &minX, double &maxX, double &minY, double &maxY)
{
    minX = minY = 1e9;
    maxX = maxY = -1e9;
    const auto take = [&](const GeoRing &ring) {
        for (const GeoPoint &p : ring) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    };
    for (const auto &polygon : feature.polygons)
        for (const GeoRing &ring : polygon)
            take(ring);
    for (const GeoRing &line : feature.lines)
        take(line);
}

void exec(QSqlQuery &query, const QString &sql)
{
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

} // namespace

QString writeGeoPackage(const QString &path, const std::vector<FixtureFeature> &countries,
                        const std::vector<FixtureFeature> &states, const std::vector<FixtureFeature> &disputedBorders)
{
    QFile::remove(path);
    static int serial = 0;
    const QString connection = QStringLiteral("fixture-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        struct Layer {
            const char *table;
            const char *columns;
            const std::vector<FixtureFeature> *features;
            bool lines;
        };
        const Layer layers[] = {
            {"countries", "NAME TEXT", &countries, false},
            {"states_provinces", "name TEXT, admin TEXT", &states, false},
            {"disputed_borders", "name TEXT", &disputedBorders, true},
        };
        for (const Layer &layer : layers) {
            exec(query, QStringLiteral("CREATE TABLE %1 (fid INTEGER PRIMARY KEY AUTOINCREMENT, geom BLOB, %2)")
                            .arg(QLatin1StringView(layer.table), QLatin1StringView(layer.columns)));
            exec(query, QStringLiteral("CREATE VIRTUAL TABLE rtree_%1_geom USING rtree(id, minx, maxx, miny, maxy)")
                            .arg(QLatin1StringView(layer.table)));
            qint64 fid = 0;
            for (const FixtureFeature &feature : *layer.features) {
                ++fid;
                double minX, maxX, minY, maxY;
                bounds(feature, minX, maxX, minY, maxY);
                const QByteArray wkb =
                    layer.lines ? WkbWriter::multiLineString(feature.lines) : WkbWriter::multiPolygon(feature.polygons);
                const bool withCountry = QByteArray(layer.table) == "states_provinces";
                query.prepare(
                    withCountry
                        ? QStringLiteral("INSERT INTO %1 (fid, geom, name, admin) VALUES (?, ?, ?, ?)")
                              .arg(QLatin1StringView(layer.table))
                        : QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(QLatin1StringView(layer.table)));
                query.addBindValue(fid);
                query.addBindValue(WkbWriter::geoPackage(wkb, minX, maxX, minY, maxY));
                query.addBindValue(feature.name);
                if (withCountry)
                    query.addBindValue(feature.country);
                EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
                query.prepare(QStringLiteral("INSERT INTO rtree_%1_geom VALUES (?, ?, ?, ?, ?)")
                                  .arg(QLatin1StringView(layer.table)));
                for (const QVariant &value :
                     {QVariant(fid), QVariant(minX), QVariant(maxX), QVariant(minY), QVariant(maxY)})
                    query.addBindValue(value);
                EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return path;
}

QColor pixel(const QImage &image, QPointF at)
{
    return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace maptilestests
