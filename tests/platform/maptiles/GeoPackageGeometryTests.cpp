/*
 * Feeds hand-built byte strings to the geometry readers and checks what comes out, from the bare
 * well-known binary to the GeoPackage value that wraps it. Tables of cases drive the first and
 * third tests, each row holding a name, the bytes and the expected result, while WkbWriter and the
 * local helpers put the bytes together. Readable rows check the number of parts and points;
 * refused rows check that an error is given. The last test joins header and geometry, and reuses
 * one GeoGeometry to show that a later read replaces what an earlier one left.
 */
#include "MapTileFixtures.h"

#include "platform/maptiles/GeoPackageGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using maptilestests::box;
using maptilestests::WkbWriter;

namespace {

// Rows are filled by position, so the order of the fields is part of the table. A readable row
// leaves the reason at its default; a refused one has to spell out the four zero counts to reach
// it.
struct WkbCase {
    const char *name;
    QByteArray bytes;
    bool readable;
    // For readable cases: polygons, rings of the first polygon, lines, all points.
    size_t polygons = 0;
    size_t firstPolygonRings = 0;
    size_t lines = 0;
    qsizetype points = 0;
    // For refused cases: a word of the reason.
    const char *reason = "";
};

// The box is a closed ring of five points, its first corner repeated at the end. The point counts
// in the table rest on that: a polygon of square and hole has 5 + 5 = 10.
const GeoRing square = box(0, 0, 10, 10);
const GeoRing hole = box(2, 2, 4, 4);
const GeoRing path = {{0, 0}, {1, 1}, {2, 0}};

// Takes its bytes by value, so chopping shortens a copy and the caller's array stays whole.
QByteArray truncated(QByteArray bytes, int drop)
{
    bytes.chop(drop);
    return bytes;
}

std::vector<WkbCase> wkbCases()
{
    std::vector<WkbCase> cases;
    cases.push_back({"polygon, little-endian", WkbWriter::polygon({square}), true, 1, 1, 0, 5});
    // The second argument false asks for big-endian numbers. The hole counts as a ring of the same
    // polygon, hence one polygon with two rings.
    cases.push_back({"polygon, big-endian", WkbWriter::polygon({square, hole}, false), true, 1, 2, 0, 10});
    cases.push_back({"multipolygon with a hole", WkbWriter::multiPolygon({{square, hole}, {box(20, 20, 21, 21)}}), true,
                     2, 2, 0, 15});
    // Each part says its own byte order: a big-endian polygon inside a little-endian collection.
    cases.push_back({"multipolygon of mixed byte orders",
                     WkbWriter(true).byteOrder(true).type(6).count(1).raw(WkbWriter::polygon({square}, false)).bytes(),
                     true, 1, 1, 0, 5});
    // Here the lines are big-endian and counted apart from polygons: two paths of three points
    // make two lines and six points.
    cases.push_back({"multilinestring", WkbWriter::multiLineString({path, path}, false), true, 0, 0, 2, 6});
    cases.push_back({"linestring", WkbWriter(true).byteOrder(true).type(2).points(path).bytes(), true, 0, 0, 1, 3});
    cases.push_back({"empty multipolygon", WkbWriter(true).byteOrder(true).type(6).count(0).bytes(), true, 0, 0, 0, 0});
    // Z values (ISO code 1002) are skipped: three numbers per point, two kept.
    cases.push_back({"linestring with z",
                     WkbWriter(true)
                         .byteOrder(true)
                         .type(1002)
                         .count(2)
                         .point(1, 2)
                         .raw(QByteArray(8, 0))
                         .point(3, 4)
                         .raw(QByteArray(8, 0))
                         .bytes(),
                     true, 0, 0, 1, 2});
    // The extended form's flag for M: 0x40000000.
    cases.push_back(
        {"linestring with m, extended code",
         WkbWriter(false).byteOrder(false).type(0x40000002u).count(1).point(1, 2).raw(QByteArray(8, 0)).bytes(), true,
         0, 0, 1, 1});

    // From here on the rows are refused. The word at the end must occur in the error text, so
    // rewording the reader's messages can break these rows.
    cases.push_back({"no bytes", QByteArray(), false, 0, 0, 0, 0, "early"});
    // The first byte may be 0 for big-endian or 1 for little-endian. A raw 2 is written in its
    // place, followed by an otherwise valid empty polygon, so that the byte order alone is at
    // fault.
    cases.push_back({"byte order 2", WkbWriter(true).raw(QByteArray(1, 2)).type(3).count(0).bytes(), false, 0, 0, 0, 0,
                     "byte order"});
    cases.push_back(
        {"point type", WkbWriter(true).byteOrder(true).type(1).point(1, 2).bytes(), false, 0, 0, 0, 0, "type"});
    cases.push_back(
        {"geometry collection", WkbWriter(true).byteOrder(true).type(7).count(0).bytes(), false, 0, 0, 0, 0, "type"});
    // ISO codes add 1000 for Z, 2000 for M and 3000 for both. 4003 would be a polygon with a
    // fourth such step, which does not exist.
    cases.push_back({"type code beyond ZM", WkbWriter(true).byteOrder(true).type(4003).count(0).bytes(), false, 0, 0, 0,
                     0, "type"});
    // The ring promises five points of 16 bytes, 80 in all, but 77 are left. The refusal therefore
    // comes from the check of the count, not from running out in the middle of the last point.
    cases.push_back({"cut inside a point", truncated(WkbWriter::polygon({square}), 3), false, 0, 0, 0, 0, "count"});
    // Here the ring count itself is missing, so there is no count to check and the reason is an
    // early end.
    cases.push_back(
        {"cut after the type", WkbWriter(true).byteOrder(true).type(3).bytes(), false, 0, 0, 0, 0, "early"});
    // Counts that the remaining bytes cannot hold are refused before anything is allocated for them.
    cases.push_back({"point count of four billion",
                     WkbWriter(true).byteOrder(true).type(2).count(0xffffffffu).point(0, 0).bytes(), false, 0, 0, 0, 0,
                     "count"});
    // After the count of 1000 rings four bytes remain, room for the point count of a single empty
    // ring.
    cases.push_back({"ring count beyond the bytes",
                     WkbWriter(true).byteOrder(true).type(3).count(1000).count(0).bytes(), false, 0, 0, 0, 0, "count"});
    cases.push_back(
        {"part count beyond the bytes",
         WkbWriter(false).byteOrder(false).type(6).count(0x7fffffffu).raw(WkbWriter::polygon({square})).bytes(), false,
         0, 0, 0, 0, "count"});
    // A linestring is readable by itself, as a row above shows, but a multipolygon may hold
    // nothing but polygons.
    cases.push_back({"linestring inside a multipolygon",
                     WkbWriter(true).byteOrder(true).type(6).count(1).byteOrder(true).type(2).points(path).bytes(),
                     false, 0, 0, 0, 0, "part"});
    // A complete polygon is not enough: two bytes left over make the whole value unreadable.
    cases.push_back(
        {"bytes after the geometry", WkbWriter::polygon({square}) + QByteArray("xy"), false, 0, 0, 0, 0, "after"});
    return cases;
}

} // namespace

TEST(GeoPackageGeometryTests, ReadsWellKnownBinaryAndRefusesWhatItCannotRead)
{
    for (const WkbCase &c : wkbCases()) {
        SCOPED_TRACE(c.name);
        GeoGeometry geometry;
        QString error;
        const bool read = readWellKnownBinary(c.bytes, geometry, &error);
        // An ASSERT leaves the test function, so the first row with the wrong answer ends the run
        // and later rows are not tried. The trace names that row.
        ASSERT_EQ(read, c.readable) << error.toStdString();
        if (c.readable) {
            EXPECT_EQ(geometry.polygons.size(), c.polygons);
            // Calling front() on an empty vector is undefined, so the rings are looked at just for
            // rows that expect polygons.
            if (c.polygons > 0) {
                EXPECT_EQ(geometry.polygons.front().size(), c.firstPolygonRings);
            }
            EXPECT_EQ(geometry.lines.size(), c.lines);
            EXPECT_EQ(geometry.pointCount(), c.points);
        } else {
            // A refused read must leave no half-read parts behind, even when it fails late, as
            // with the bytes after the geometry.
            EXPECT_TRUE(geometry.isEmpty());
            EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
        }
    }
}

TEST(GeoPackageGeometryTests, KeepsCoordinatesInEitherByteOrder)
{
    // The ring is left open on purpose: the expected value has the same three points, so the
    // reader must neither close it nor reorder it. Unequal x and y with mixed signs would show
    // swapped axes or bytes.
    for (const bool little : {true, false}) {
        GeoGeometry geometry;
        ASSERT_TRUE(
            readWellKnownBinary(WkbWriter::polygon({{{-179.5, 85.25}, {12.125, -0.5}, {3, 4}}}, little), geometry));
        const GeoRing expected{{-179.5, 85.25}, {12.125, -0.5}, {3, 4}};
        EXPECT_EQ(geometry.polygons.at(0).at(0), expected);
    }
}

namespace {

// A refused row needs no more than its name, bytes and false; the other fields are compared for
// readable rows alone.
struct HeaderCase {
    const char *name;
    QByteArray bytes;
    bool readable;
    int envelopeKind = 0;
    qsizetype size = 0;
    bool empty = false;
};

// Builds a header of 8 bytes plus 8 for each envelope number. Flags and count are given separately
// so that a row can make them disagree, as 0x03 with two numbers does: 24 bytes where 40 are
// needed. The count must be even, since numbers are written in pairs.
QByteArray header(quint8 flags, int envelopeNumbers)
{
    QByteArray bytes("GP", 2);
    bytes.append(char(0)).append(char(flags));
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    bytes.append(QByteArray("\xe6\x10\x00\x00", 4)); // 4326, little-endian
    WkbWriter numbers(true);
    for (int i = 0; i < envelopeNumbers; i += 2)
        numbers.point(i, i + 1);
    return bytes + numbers.bytes();
}

} // namespace

TEST(GeoPackageGeometryTests, ParsesTheHeaderByItsFlags)
{
    // Bit 0 of the flags is the byte order, bits 1 to 3 the envelope kind, bit 4 marks an empty
    // geometry and bit 5 an extended one. So 0x05 is little-endian with kind 2, whose six numbers
    // give 8 + 6 * 8 = 56 bytes.
    const std::vector<HeaderCase> cases = {
        {"no envelope", header(0x01, 0), true, 0, 8},
        {"xy envelope", header(0x03, 4), true, 1, 40},
        {"xyz envelope", header(0x05, 6), true, 2, 56},
        {"xym envelope", header(0x07, 6), true, 3, 56},
        {"xyzm envelope", header(0x09, 8), true, 4, 72},
        {"empty geometry", header(0x11, 0), true, 0, 8, true},
        {"envelope kind 5", header(0x0b, 8), false},
        {"envelope cut short", header(0x03, 2), false},
        {"extended geometry", header(0x21, 0), false},
        {"other magic", QByteArray("XP") + header(0x01, 0).mid(2), false},
        {"version 1", QByteArray("GP\x01\x01\xe6\x10\x00\x00", 8), false},
        {"seven bytes", header(0x01, 0).left(7), false},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        GeoPackageGeometryHeader parsed;
        QString error;
        ASSERT_EQ(GeoPackageGeometryHeader::parse(c.bytes, parsed, &error), c.readable) << error.toStdString();
        if (c.readable) {
            EXPECT_EQ(parsed.envelopeKind, c.envelopeKind);
            EXPECT_EQ(parsed.size, c.size);
            EXPECT_EQ(parsed.empty, c.empty);
            EXPECT_EQ(parsed.srsId, 4326);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // The numbers 0 to 3 all differ, so an envelope stored in another order would not compare
    // equal.
    GeoPackageGeometryHeader parsed;
    ASSERT_TRUE(GeoPackageGeometryHeader::parse(header(0x03, 4), parsed));
    EXPECT_EQ(parsed.envelope, (std::array<double, 4>{0, 1, 2, 3}));
}

TEST(GeoPackageGeometryTests, ReadsAWholeGeometryValue)
{
    GeoGeometry geometry;
    ASSERT_TRUE(
        readGeoPackageGeometry(WkbWriter::geoPackage(WkbWriter::multiPolygon({{square}}), 0, 10, 0, 10), geometry));
    EXPECT_EQ(geometry.pointCount(), 5);
    // An empty geometry is readable and has nothing, whatever follows its header.
    ASSERT_TRUE(readGeoPackageGeometry(header(0x11, 0) + QByteArray("junk"), geometry));
    // The variable still held five points from the read before, so this also shows that reading
    // clears old content.
    EXPECT_TRUE(geometry.isEmpty());
    QString error;
    // The header is complete, but the geometry stops after the byte order and one of the four
    // bytes of its type.
    EXPECT_FALSE(
        readGeoPackageGeometry(WkbWriter::geoPackage(QByteArray("\x01\x06", 2), 0, 1, 0, 1), geometry, &error));
    EXPECT_FALSE(error.isEmpty());
}
