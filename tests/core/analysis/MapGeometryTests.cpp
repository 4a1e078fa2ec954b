/*
 * Checks the map geometry in plane units and in degrees, and the stored form of route points. The
 * plane is one world wide and repeats from west to east, so the normalising functions shift
 * positions by whole worlds and cut a rectangle that crosses the edge. Regions are given as a
 * centre and a span in degrees and convert to plane rectangles and back. Route points hold either
 * plane positions or degrees, and their tests write a point to a dictionary, change single keys
 * and read it again.
 */
#include "layers/SVMapObject.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/maps/MapCoordinateRegion.h"
#include "platform/maps/MapRect.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::MapCoordinateRegion;
using platform::MapPoint;
using platform::MapRect;

TEST(MapGeometry, rectanglesCornersAndEquality)
{
    // The origin stays at the first bound, 10, while the width is still a positive 10. Callers
    // that want the smaller bound as the origin must pass it first.
    const MapRect unsorted = MapRect::fromBounds(10, 0, 0, 5);
    EXPECT_EQ(unsorted.x, 10);
    EXPECT_EQ(unsorted.width, 10) << "the arguments are not sorted";
    const MapRect rect{10, 20, 30, 40};
    EXPECT_EQ(rect.bottomLeft(), (MapPoint{10, 20}));
    EXPECT_EQ(rect.topRight(), (MapPoint{40, 60}));
    // The tolerance is exclusive: origins 0.0009 apart count as equal, origins 0.001 apart do not.
    EXPECT_TRUE((MapRect{0, 0, 100, 100}) == (MapRect{0.0009, 0, 100, 100}));
    EXPECT_FALSE((MapRect{0, 0, 100, 100}) == (MapRect{0.001, 0, 100, 100}));
    EXPECT_NEAR((MapPoint{0, 0}).delta({3, 4}), 5, 1e-12);
}

TEST(MapGeometry, normalisingMovesByWholeWorldsAndRejectsInfiniteValues)
{
    const double world = MapRect::worldSize;
    EXPECT_EQ((MapRect{-100, 0, 10, 10}).normalized().x, world - 100);
    EXPECT_EQ((MapRect{world + 5, 0, 10, 10}).normalized().x, world + 5) << "not moved back from the east";
    EXPECT_EQ((MapRect{-1e6 * world, 0, 10, 10}).normalized().x, 0.0) << "many worlds at once";
    // Given a rectangle, a point moves into the world that starts at that rectangle's origin: -5
    // needs three worlds to pass 2 × world and lands at 3 × world - 5.
    EXPECT_EQ((MapPoint{-5, 1}).normalized(MapRect{world * 2, 0, 1, 1}).x, world * 3 - 5);

    // The rectangle covers 10 units before the edge and 20 beyond it. The part beyond comes first
    // in the result, restarting at x 0, so the order is by position and not by where the rectangle
    // began.
    const auto portions = (MapRect{world - 10, 0, 30, 10}).normalizedPortions();
    ASSERT_EQ(portions.size(), 2U);
    EXPECT_EQ(portions[0], (MapRect{0, 0, 20, 10})) << "the part past the meridian, on the west side";
    EXPECT_EQ(portions[1], (MapRect{world - 10, 0, 10, 10}));
    // Four worlds are added to -3 × world - 50, giving world - 50. The rectangle then ends at
    // world - 30, short of the edge, so it stays in one piece.
    const auto outside = (MapRect{-world * 3 - 50, 0, 20, 10}).normalizedPortions();
    ASSERT_EQ(outside.size(), 1U);
    EXPECT_NEAR(outside[0].x, world - 50, 1e-6);
    EXPECT_EQ((MapRect{5, 5, 5, 5}).normalizedPortions().size(), 1U);

    // No number of whole worlds brings such a value into range, so both functions report it
    // instead of returning a position.
    EXPECT_THROW((MapRect{INFINITY, 0, 1, 1}).normalized(), std::invalid_argument);
    EXPECT_THROW((MapRect{-INFINITY, 0, 1, 1}).normalizedPortions(), std::invalid_argument);
    EXPECT_THROW((MapPoint{NAN, 0}).normalized(), std::invalid_argument);
}

TEST(MapGeometry, regionsCornersMapRectsAndTexts)
{
    const MapCoordinateRegion region{{10, 20}, {2, 4}};
    // Latitude comes first in a coordinate and each corner lies half a span from the centre: 10 ±
    // 1 and 20 ± 2. The order runs clockwise from the north-west.
    const auto corners = region.corners();
    EXPECT_EQ(corners[0], (platform::MapCoordinate{11, 18}));
    EXPECT_EQ(corners[1], (platform::MapCoordinate{11, 22}));
    EXPECT_EQ(corners[2], (platform::MapCoordinate{9, 22}));
    EXPECT_EQ(corners[3], (platform::MapCoordinate{9, 18}));

    // Through a map rectangle and back: the same region within the comparison's tolerance.
    const MapCoordinateRegion equator{{0, 30}, {1, 2}};
    const MapCoordinateRegion back = equator.mapRect().region();
    EXPECT_NEAR(back.span.longitudeDelta, 2, 1e-9);
    EXPECT_NEAR(back.span.latitudeDelta, 1, 1e-9);
    EXPECT_NEAR(back.center.latitude, 0, 1e-9);
    EXPECT_TRUE(MapCoordinateRegion::home() == MapCoordinateRegion::home());
    EXPECT_NEAR(MapCoordinateRegion::home().span.latitudeDelta, 0.1, 1e-12);

    // The texts depend on the default locale's decimal sign, so the C locale is set for these
    // checks and the former one put back at the end. EXPECT checks don't leave the function, which
    // lets the last line run even after a failure.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ((MapCoordinateRegion{{-33.9, 18.4}, {0.2, 0.2}}).description(),
              QStringLiteral("34°S-33.8°S / 18.3°E-18.5°E"));
    EXPECT_TRUE((MapCoordinateRegion{{0, 0}, {1, 1}}).description().startsWith(QStringLiteral("0.5°S-0.5°N")));
    EXPECT_EQ(MapCoordinateRegion::longitudeDescription(-12.34567), QStringLiteral("12.346°W"));
    EXPECT_EQ(MapCoordinateRegion::latitudeDescription(NAN), QString());
    QLocale::setDefault(previous);
}

namespace {

// Gives the stored form as a dictionary, so that a test can add or remove single keys before
// handing it to readPoint().
platform::PlistDictionary storedPoint(const SVMapObject::RoutePoint &point)
{
    platform::StructuredEncoder encoder;
    point.encode(encoder);
    return encoder.takeValue().toDictionary();
}

SVMapObject::RoutePoint readPoint(const platform::PlistDictionary &stored)
{
    return SVMapObject::RoutePoint(platform::StructuredDecoder(platform::PlistValue(stored)));
}

} // namespace

TEST(RoutePoints, storedFormAndTheTwoKindsOfPoint)
{
    // A custom point takes longitude and latitude as plane positions and returns them untouched,
    // whereas a polar point is projected: 0°, 0° lands in the middle of the world, at half its
    // size on both axes.
    const auto custom = SVMapObject::RoutePoint::custom(10, 20);
    EXPECT_EQ(custom.longitude, 10);
    EXPECT_EQ(custom.latitude, 20);
    EXPECT_EQ(custom.mapPoint(), QPointF(10, 20));
    EXPECT_EQ(custom.cgPoint(), QPointF(10, 20));
    const auto polar = SVMapObject::RoutePoint::polar(0, 0);
    EXPECT_NEAR(polar.mapPoint().x(), MapRect::worldSize / 2, 1e-6) << "the equator and prime meridian";
    EXPECT_NEAR(polar.mapPoint().y(), MapRect::worldSize / 2, 1e-6);
    EXPECT_TRUE(SVMapObject::RoutePoint::polar(1, 2, 0, std::nullopt, QString()).isWaypoint()) << "empty name";

    platform::PlistDictionary stored = storedPoint(polar);
    // An unknown kind of coordinates reads as polar instead of failing. The keys removed next may
    // be absent as well; altitude goes last because every read after that throws.
    stored.insert(QStringLiteral("coordinates"), platform::PlistValue(qint64(7)));
    EXPECT_EQ(readPoint(stored).coordinates, SVMapObject::RoutePoint::Coordinates::polar);
    stored.remove(QStringLiteral("coordinates"));
    stored.remove(QStringLiteral("id"));
    stored.remove(QStringLiteral("isAutoGeneratedPoint"));
    const auto first = readPoint(stored);
    EXPECT_NE(first.id, readPoint(stored).id) << "a point without id gets a new one on every read";
    EXPECT_FALSE(first.isAutoGeneratedPoint);
    EXPECT_FALSE(first.timestamp);
    EXPECT_FALSE(first.waypointName);
    stored.remove(QStringLiteral("altitude"));
    EXPECT_ANY_THROW(readPoint(stored)) << "altitude is required";
}
