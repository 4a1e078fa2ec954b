/*
 * Builds the geometry bytes and SQLite files that map tile tests read, and offers helpers for
 * comparing pixels. The writer appends to one byte array through chained calls, and its static
 * builders nest: polygons go into a multipolygon, which gets a GeoPackage header and becomes the
 * blob of a row. Each feature is stored twice, as a row of its layer's table and as bounds in that
 * layer's R-tree, tied by the same fid. SQL failures are reported as GoogleTest failures, so the
 * database helpers belong inside a running test.
 */
#include "MapTileFixtures.h"

#include <QFile>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace maptilestests {

using platform::GeoPoint;
using platform::GeoRing;

// Appends the marker byte (1 little, 0 big) and switches the order of the numbers that follow, so
// it has to come before them. The constructor sets the order without writing a marker, which lets
// the GeoPackage header use the same writer.
WkbWriter &WkbWriter::byteOrder(bool littleEndian)
{
    m_little = littleEndian;
    m_bytes.append(char(littleEndian ? 1 : 0));
    return *this;
}

// Shifting the value, not copying its memory, makes the result independent of the machine's own
// byte order. The number 6 becomes 06 00 00 00 in little-endian order and 00 00 00 06 in
// big-endian, where the first shift is by 24.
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
        // The double's bits are copied unchanged into an integer, since shifts need one; a cast
        // would convert the number instead.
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

// Writes no marker or type: a ring inside a polygon has none, while a line string needs them
// written first by the caller.
WkbWriter &WkbWriter::points(const GeoRing &ring)
{
    count(quint32(ring.size()));
    for (const GeoPoint &p : ring)
        point(p.x, p.y);
    return *this;
}

QByteArray WkbWriter::polygon(const std::vector<GeoRing> &rings, bool littleEndian)
{
    // Type 3 is a polygon, and its count is of rings, not points. One box gives 1 + 4 + 4 + 4 + 5
    // x 16 = 93 bytes.
    WkbWriter writer(littleEndian);
    writer.byteOrder(littleEndian).type(3).count(quint32(rings.size()));
    for (const GeoRing &ring : rings)
        writer.points(ring);
    return writer.bytes();
}

QByteArray WkbWriter::multiPolygon(const std::vector<std::vector<GeoRing>> &polygons, bool littleEndian)
{
    // Type 6 is a multipolygon. Its members are complete polygons, each with its own marker and
    // type, so they are built separately and appended raw.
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
        // Each member line string (type 2) repeats the marker and type inside the multi line
        // string (type 5).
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
    // The length is passed because the text holds a zero byte, at which a plain C string would end
    // after "GP".
    header.raw(QByteArray("GP\x00\x03", 4));
    header.count(4326);
    // The envelope's order is min x, max x, min y, max y, so these two calls write ranges, not
    // corners.
    header.point(minX, maxX).point(minY, maxY);
    return header.bytes() + wkb;
}

// Runs counterclockwise from the south-west corner and repeats it at the end: box(0, 0, 10, 5)
// gives (0,0), (10,0), (10,5), (0,5), (0,0).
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
    // The start values lie far outside any degrees, so the first point replaces them. A feature
    // without points would keep a minimum above its maximum, which an R-tree refuses, so each
    // feature needs at least one point.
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

// Runs one statement with the values bound in order (whole numbers, reals, texts and blobs).
void run(sqlite3 *db, const QString &sql, const std::vector<QVariant> &values = {})
{
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sql.toStdString() << ": " << sqlite3_errmsg(db);
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &value = values[i];
        // SQLite numbers its parameters from 1.
        const int index = int(i) + 1;
        switch (value.typeId()) {
        case QMetaType::Double:
            sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now; the local array is gone before the
            // statement runs.
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString:
            sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_int64(statement, index, value.toLongLong());
        }
    }
    // A statement that returns rows would stop at SQLITE_ROW and fail here, so this serves only
    // statements without results.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
}

} // namespace

void execSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opened without the create flag, so a wrong path fails instead of leaving a new empty
    // database.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    run(db, sql);
    sqlite3_close(db);
}

QString writeGeoPackage(const QString &path, const std::vector<FixtureFeature> &countries,
                        const std::vector<FixtureFeature> &states, const std::vector<FixtureFeature> &disputedBorders)
{
    // A file left at the path would already hold the tables, and CREATE TABLE would fail.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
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
        run(db, QStringLiteral("CREATE TABLE %1 (fid INTEGER PRIMARY KEY AUTOINCREMENT, geom BLOB, %2)")
                    .arg(QLatin1StringView(layer.table), QLatin1StringView(layer.columns)));
        run(db, QStringLiteral("CREATE VIRTUAL TABLE rtree_%1_geom USING rtree(id, minx, maxx, miny, maxy)")
                    .arg(QLatin1StringView(layer.table)));
        // Counted by hand from 1 in each layer, so that the row and its R-tree entry get the same
        // number.
        qint64 fid = 0;
        for (const FixtureFeature &feature : *layer.features) {
            ++fid;
            double minX, maxX, minY, maxY;
            bounds(feature, minX, maxX, minY, maxY);
            const QByteArray wkb =
                layer.lines ? WkbWriter::multiLineString(feature.lines) : WkbWriter::multiPolygon(feature.polygons);
            const QByteArray geometry = WkbWriter::geoPackage(wkb, minX, maxX, minY, maxY);
            // Only this table has an admin column, filled from the feature's country; in the other
            // layers the country is not stored. Wrapping the name in a QByteArray compares the
            // text, not the pointers.
            if (QByteArray(layer.table) == "states_provinces")
                run(db,
                    QStringLiteral("INSERT INTO %1 (fid, geom, name, admin) VALUES (?, ?, ?, ?)")
                        .arg(QLatin1StringView(layer.table)),
                    {QVariant(fid), QVariant(geometry), QVariant(feature.name), QVariant(feature.country)});
            else
                run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(QLatin1StringView(layer.table)),
                    {QVariant(fid), QVariant(geometry), QVariant(feature.name)});
            run(db,
                QStringLiteral("INSERT INTO rtree_%1_geom VALUES (?, ?, ?, ?, ?)").arg(QLatin1StringView(layer.table)),
                {QVariant(fid), QVariant(minX), QVariant(maxX), QVariant(minY), QVariant(maxY)});
        }
    }
    sqlite3_close(db);
    return path;
}

QColor pixel(const QImage &image, QPointF at)
{
    // Floor, not truncation: x = -0.5 becomes -1, outside the image, where a plain cast would read
    // column 0.
    return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
}

// Channels are compared one by one and alpha is left out. With a tolerance of 6, a red of 100
// matches 106 but not 107.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace maptilestests
