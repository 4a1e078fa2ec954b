/*
 * Asks the controller which listed point or route segment lies under a position, and where a point
 * appears in the view. Positions are given in map or image units while tolerances are in view
 * points, so a distance counts after multiplication by the zoom scale. The answer is an index into
 * the list, or nothing. The zoom and the list have to be set before asking, since both decide the
 * result.
 */
#include "MapStateFixtures.h"

#include "platform/maps/MapProjection.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace map_hit_testing_tests {

using namespace mapstatefixtures;

namespace {

// Assigning a name, even the default one, makes the point a waypoint for hit testing: at 8 view
// points it is hit where the same point without a name is not. The point is taken by value, so the
// caller's stays ordinary.
RoutePoint named(RoutePoint point, const QString &name = QString())
{
    point.waypointName = name;
    return point;
}

// Fixes the zoom and a map area, so that the cases differ only in their points, positions and
// tolerances.
struct HitMap : MapAssistant {
    explicit HitMap(double zoom)
    {
        controller->setZoomScale(zoom);
        area().setMapRect({0.0, 1.0e8, 1.0e6, 1.0e6});
    }
};

} // namespace

TEST(MapHitTesting, APointIsHitWithinASquareOfItsToleranceInViewPoints)
{
    struct Case {
        const char *what;
        double zoom;
        RoutePoint listed;
        QPointF position;
        bool hit;
    };
    // Each axis is compared by itself, and the limit belongs to the square. At zoom 2 an offset of
    // 2 is 4 view points and inside 4.5, while 3 is 6 and outside. The corner at (104.4, 104.4) is
    // about 6.2 away in a straight line and still hit. A waypoint's limit is 8.5, so 8 is a hit
    // and 9 is not.
    const Case cases[] = {
        {"4 view points away on both axes at zoom 2", 2.0, at(100.0, 100.0), {102.0, 102.0}, true},
        {"6 view points away at zoom 2", 2.0, at(100.0, 100.0), {103.0, 100.0}, false},
        {"4.5 view points away: the edge of the square", 1.0, at(100.0, 100.0), {104.5, 95.5}, true},
        {"a corner of the square, farther than 4.5 as the crow flies", 1.0, at(100.0, 100.0), {104.4, 104.4}, true},
        {"a waypoint 8 view points away", 2.0, named(at(100.0, 100.0)), {104.0, 104.0}, true},
        {"an ordinary point 8 view points away", 2.0, at(100.0, 100.0), {104.0, 104.0}, false},
        {"a waypoint 9 view points away", 1.0, named(at(100.0, 100.0), QStringLiteral("Hut")), {109.0, 100.0}, false},
    };
    for (const Case &c : cases) {
        HitMap map(c.zoom);
        map.controller->route().setPoints(RoutePoints{c.listed});
        const auto found = map.controller->indexForRoutePoint(at(c.position.x(), c.position.y()));
        EXPECT_EQ(found.has_value(), c.hit) << c.what;
    }
}

TEST(MapHitTesting, OfPointsAtOnePlaceTheFirstWinsAndLocationsHaveTheWiderTolerance)
{
    HitMap map(1.0);
    // The points at indexes 1 and 2 coincide, so the answer 1 below shows that the search keeps
    // the first match.
    map.controller->route().setPoints(pointsAt({{50.0, 50.0}, {100.0, 100.0}, {100.0, 100.0}}));
    EXPECT_EQ(map.controller->indexForRoutePoint(at(100.0, 100.0)), 1);
    EXPECT_FALSE(map.controller->indexForRoutePoint(at(100.0, 106.0)));

    map.controller->route().setLocations(pointsAt({{10.0, 10.0}, {100.0, 100.0}}));
    EXPECT_EQ(map.controller->indexForLocation(at(100.0, 108.0)), 1) << "8.5 view points around a location";
    EXPECT_FALSE(map.controller->indexForLocation(at(100.0, 109.0)));
    // index() takes the list and the tolerance from its caller: 3 view points miss a tolerance of
    // 2, and exactly 2 still hit.
    EXPECT_EQ(map.controller->index(at(100.0, 103.0), pointsAt({{100.0, 100.0}}), 2.0), std::nullopt);
    EXPECT_EQ(map.controller->index(at(100.0, 102.0), pointsAt({{100.0, 100.0}}), 2.0), 0);

    map.controller->route().setPoints(std::nullopt);
    map.controller->route().setLocations(std::nullopt);
    EXPECT_FALSE(map.controller->indexForRoutePoint(at(100.0, 100.0))) << "no list reads as empty";
    EXPECT_FALSE(map.controller->indexForLocation(at(100.0, 100.0)));
}

TEST(MapHitTesting, ASegmentIsHitAcrossItsMinorAxisWithinItsExtent)
{
    struct Case {
        const char *what;
        RoutePoints route;
        QPointF position;
        double tolerance;
        std::optional<qsizetype> segment;
    };
    const RoutePoints flat = pointsAt({{0.0, 0.0}, {100.0, 0.0}});
    const RoutePoints steep = pointsAt({{0.0, 0.0}, {10.0, 100.0}});
    // A flat segment is measured in y at the position's x, a steep one in x at the position's y.
    // On the steep one, y = 50 gives x = 5, so a position at 8 is 3 away and hit, and one at 10 is
    // 5 away and missed. The limit itself counts as a hit. Positions beyond the segment's extent
    // miss however close they are, and of several matches the lowest index is returned.
    const Case cases[] = {
        {"a horizontal segment, 3.9 below", flat, {50.0, 3.9}, 4.0, 0},
        {"at its end, 4 below", flat, {100.0, 4.0}, 4.0, 0},
        {"4.5 below", flat, {50.0, 4.5}, 4.0, std::nullopt},
        {"beyond its end", flat, {101.0, 0.0}, 4.0, std::nullopt},
        {"a wider tolerance", flat, {50.0, 4.5}, 5.0, 0},
        {"a steep segment, measured sideways", steep, {8.0, 50.0}, 4.0, 0},
        {"a steep segment, 5 sideways", steep, {10.0, 50.0}, 4.0, std::nullopt},
        {"a diagonal counts as steep", pointsAt({{0.0, 0.0}, {100.0, 100.0}}), {53.0, 50.0}, 4.0, 0},
        {"two ends at one place are no segment",
         pointsAt({{20.0, 20.0}, {20.0, 20.0}}),
         {20.0, 20.0},
         4.0,
         std::nullopt},
        {"the first of two segments under the position",
         pointsAt({{0.0, 10.0}, {100.0, 10.0}, {100.0, 12.0}, {0.0, 12.0}}),
         {50.0, 11.0},
         4.0,
         0},
        {"the second segment", pointsAt({{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}}), {50.0, 98.0}, 4.0, 1},
        {"one point has no segment", pointsAt({{0.0, 0.0}}), {0.0, 0.0}, 4.0, std::nullopt},
        {"no points have none", RoutePoints(), {0.0, 0.0}, 4.0, std::nullopt},
    };
    for (const Case &c : cases) {
        HitMap map(1.0);
        map.controller->route().setPoints(c.route);
        EXPECT_EQ(map.controller->segment(at(c.position.x(), c.position.y()), c.tolerance), c.segment) << c.what;
    }
}

TEST(MapHitTesting, ASegmentAcrossThe180thMeridianIsHitOnEitherSide)
{
    MapAssistant map;
    // Starts at longitude 170 and spans 20 degrees, so the meridian runs through the middle of the
    // area.
    map.area().setMapRect({world * 350.0 / 360.0, 1.2e8, world * 20.0 / 360.0, 2.0e6});
    const double unitsPerDegree = world / 360.0;
    // Makes one degree 100 view points wide, so the default tolerance covers only a small part of
    // a degree.
    map.controller->setZoomScale(100.0 / unitsPerDegree);
    // Both ends are at latitude 10, which makes the segment flat. It takes the short way of 10
    // degrees across the meridian, so longitude 0 is not on it.
    map.controller->route().setPoints(RoutePoints{polar(10.0, 175.0), polar(10.0, -175.0)});
    EXPECT_EQ(map.controller->segment(polar(10.0, 179.0)), 0) << "west of the meridian";
    EXPECT_EQ(map.controller->segment(polar(10.0, -178.0)), 0) << "east of it, where the world begins again";
    EXPECT_FALSE(map.controller->segment(polar(10.0, 0.0)));
}

TEST(MapHitTesting, AViewPointIsTheImagePositionTimesTheZoomOrThePositionInTheVisibleArea)
{
    MapAssistant map;
    map.controller->mapStyle().setMapType(SVMapType::custom);
    map.controller->setZoomScale(1.5);
    // With a custom image the visible area plays no part: 10 * 1.5 = 15 and 20 * 1.5 = 30.
    EXPECT_EQ(map.controller->viewPoint(RoutePoint::custom(10.0, 20.0)), QPointF(15.0, 30.0));

    map.controller->mapStyle().setMapType(SVMapType::standardLight);
    map.area().setViewRect({1.0e8, 9.0e7, 4000.0, 2000.0});
    map.controller->setZoomScale(0.5);
    const auto point = polar(20.0, 30.0);
    const auto projected = platform::MapProjection::mapPoint({20.0, 30.0});
    const QPointF view = map.controller->viewPoint(point);
    // The projected position less the origin of the visible area, then scaled. The values
    // subtracted are around 1e8, where a double still resolves far less than the 1e-6 allowed
    // here.
    EXPECT_NEAR(view.x(), (projected.x - 1.0e8) * 0.5, 1e-6);
    EXPECT_NEAR(view.y(), (projected.y - 9.0e7) * 0.5, 1e-6);
}

} // namespace map_hit_testing_tests
