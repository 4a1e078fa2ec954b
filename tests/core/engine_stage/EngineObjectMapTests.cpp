/*
 * Checks how a map layer moves a head picture along a route, first in the plain geometry and then
 * in the engine object built on it. The geometry cases make routes with the helpers below and
 * compare places, bearings and zooms with expected numbers. The fixture keeps a stored map on
 * slide 0; a case that needs another route changes that map first and then calls start(), which
 * builds, loads and starts the engine object. Later frames go through the shared fake engine, and
 * the case reads back route fraction, head transform and phase.
 */
#include "EngineStageFixtures.h"
#include "analysis/SVMapRouteGeometry.h"
#include "analysis/SVTrackPoints.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineMapObject.h"
#include "layers/SVMapObject.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVMetalRouteLayerRenderer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace engine_object_map_tests {

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;

namespace {

// Spaces the points evenly: with count 11 from (0, 0) to (100, 0), point 3 gets f = 3 / 10 and
// lies at (30, 0). The count must be at least 2, because a single point would divide 0 by 0.
std::vector<SVTrackPoints::Point> straightRoute(int count, const QPointF &from, const QPointF &to)
{
    std::vector<SVTrackPoints::Point> points;
    for (int i = 0; i < count; ++i) {
        const double f = double(i) / (count - 1);
        points.push_back({from * (1 - f) + to * f, 1.0, f});
    }
    return points;
}

std::shared_ptr<SVTrackPoints> track(const std::vector<SVTrackPoints::Point> &points)
{
    std::vector<SVTrackPoints::OriginalPoint> original;
    for (const auto &p : points)
        original.push_back({p.point, p.opacity, p.fraction, false});
    auto result = std::make_shared<SVTrackPoints>();
    // No smoothing: these cases are about where on the centre line the head stands.
    result->setLineWidth(0);
    // The line width goes in before the points; the other way round they would be taken in under
    // the default width.
    result->setOriginal(original);
    return result;
}

// Custom coordinates are in the map's own units, so longitude carries a plain x and latitude a
// plain y, with no projection between.
SVMapObject::RoutePoint customPoint(double x, double y)
{
    SVMapObject::RoutePoint point;
    point.coordinates = SVMapObject::RoutePoint::Coordinates::custom;
    point.longitude = x;
    point.latitude = y;
    return point;
}

} // namespace

TEST(EngineObjectRouteGeometryTest, theHeadStandsAtTheFractionBetweenInAndOutPoint)
{
    const auto points = track(straightRoute(11, {0, 0}, {100, 0}));
    struct Case {
        double fraction, in, out, x;
        const char *label;
    };
    // The place is in + fraction * (out - in): for the stretch, 0.2 + 0.5 * 0.4 = 0.4 of 100
    // units, so x is 40. With out 0.2 before in 0.8 the span does not run backwards; the head gets
    // a tenth of a unit past the in point, to 80.1.
    const Case cases[] = {
        {0.25, 0.0, 1.0, 25, "the whole route"},
        {-0.5, 0.0, 1.0, 0, "before the start, the first point"},
        {1.0, 0.5, 1.0, 100, "the end, the last point"},
        {0.5, 0.2, 0.6, 40, "a stretch"},
        {1.0, 0.8, 0.2, 80.1, "an out point before the in point keeps the head near the in point"},
    };
    for (const Case &c : cases) {
        const auto placement = points->locationAndBearing(c.fraction, c.in, c.out);
        ASSERT_TRUE(placement) << c.label;
        EXPECT_NEAR(placement->location.x(), c.x, 1e-9) << c.label;
        EXPECT_NEAR(placement->bearing, 0.0, 1e-9) << c.label;
    }
    SVTrackPoints single;
    single.setOriginal({{{5, 5}, 1.0, 0.0, false}});
    EXPECT_FALSE(single.locationAndBearing(0.5, 0.0, 1.0)) << "one point gives no place";
}

TEST(EngineObjectRouteGeometryTest, bearingsOfChordsAndTheHeadsTurn)
{
    struct Chord {
        QPointF to;
        double bearing;
        bool flipped;
    };
    // The bearing is 360 minus the chord's atan2 angle: the chord to (0, 1) has 90 degrees, so its
    // bearing is 270.
    for (const Chord &c :
         {Chord{{1, 0}, 0, false}, Chord{{0, 1}, 270, false}, Chord{{0, -1}, 90, false}, Chord{{-1, 0}, 180, true}}) {
        const auto placement = track(straightRoute(2, {0, 0}, c.to))->locationAndBearing(0.0, 0.0, 1.0);
        ASSERT_TRUE(placement);
        EXPECT_NEAR(placement->bearing, c.bearing, 1e-9);
        EXPECT_EQ(placement->flipped, c.flipped);
    }
    // On a route of 120 points the bearing is that of the chord over one point each side.
    std::vector<SVTrackPoints::Point> zigzag = straightRoute(120, {0, 0}, {119, 0});
    // The fraction 10 / 119 puts the head on point 10, so the chord runs from point 9 at (9, 0) to
    // this one at (11, 2). That is 2 in x and 2 in y, 45 degrees, hence a bearing of 315.
    zigzag[11].point = {11, 2};
    const auto placement = track(zigzag)->locationAndBearing(10.0 / 119.0, 0.0, 1.0);
    ASSERT_TRUE(placement);
    EXPECT_NEAR(placement->bearing, 360.0 - std::atan2(2.0, 2.0) * 180.0 / M_PI, 1e-9);

    SVMapObject::MapValues values;
    struct Turn {
        bool rotates, flips;
        double bearing;
        bool flipped;
        double angle;
        bool mirrored;
    };
    // With rotating and flipping both on, the bearing alone decides: 200 points left, so it is
    // turned by 180 to 20 and mirrored although flipped is false, while exactly 90 and 270 stay as
    // they are. Without rotating the angle is 0, and the flipped flag mirrors the head only if
    // flips is on.
    const Turn turns[] = {
        {true, true, 200, false, 20, true},   {true, true, 90, false, 90, false},
        {true, true, 270, false, 270, false}, {true, true, -30, false, 330, false},
        {true, true, 400, false, 40, false},  {false, true, 200, true, 0, true},
        {false, false, 200, true, 0, false},  {true, false, 200, true, 200, false},
    };
    for (const Turn &t : turns) {
        values.head.rotates = t.rotates;
        values.head.flips = t.flips;
        const auto [angle, mirrored] = SVMapRouteGeometry::orientation(values, t.bearing, t.flipped);
        EXPECT_NEAR(angle, t.angle, 1e-9) << t.bearing;
        EXPECT_EQ(mirrored, t.mirrored) << t.bearing;
    }
    // Two full turns come out as 360, not 0. A loop taking off 360 at a time would not end at
    // 1e300, where subtracting 360 leaves a double unchanged.
    EXPECT_DOUBLE_EQ(SVMapRouteGeometry::normalized(720.0), 360.0);
    EXPECT_TRUE(std::isfinite(SVMapRouteGeometry::normalized(1e300))) << "a huge angle ends";
}

TEST(EngineObjectRouteGeometryTest, stagePointsAndZooms)
{
    // Picture points count from the top left with y down, stage points from the picture's centre
    // with y up. In a 100 x 50 picture (100, 0) is 50 right of and 25 above the centre; the
    // layer's (10, 20) makes that (60, 45).
    const QPointF point = SVMapRouteGeometry::stagePoint({100, 0}, {100, 50}, {10, 20, 1, 0});
    EXPECT_NEAR(point.x(), 60, 1e-9);
    EXPECT_NEAR(point.y(), 45, 1e-9);
    // Zoom and rotation act about the picture's centre: 50 to the right becomes 100 at zoom 2, and
    // 90 degrees counter-clockwise carries it to (0, 100).
    const QPointF turned = SVMapRouteGeometry::stagePoint({100, 25}, {100, 50}, {0, 0, 2, 90});
    EXPECT_NEAR(turned.x(), 0, 1e-9);
    EXPECT_NEAR(turned.y(), 100, 1e-9);
    EXPECT_DOUBLE_EQ(SVMapRouteGeometry::zoom({200, 100}, 60), 0.6);
    EXPECT_DOUBLE_EQ(SVMapRouteGeometry::zoom({0, 100}, 60), 0.0);

    // A map area of 100 map points drawn on a picture of 200 x 100 pixels.
    SVMapObject::MapValues values;
    values.map.minX = 0;
    values.map.maxX = 100;
    values.map.minY = 0;
    values.map.maxY = 100;
    // Onto the picture x is stretched by 2 and y by 1, so (50, 50) lands at (100, 50). The first
    // point has no opacity and none before it to take over, so it falls back to 1.
    values.route.points = SVMapObject::RoutePoints{customPoint(0, 50), customPoint(50, 50), customPoint(100, 0)};
    (*values.route.points)[1].opacity = 0.5;
    const auto local = SVMapRouteGeometry::localPoints(values, {200, 100});
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[1].point, QPointF(100, 50));
    EXPECT_EQ(local[2].point, QPointF(200, 0));
    EXPECT_DOUBLE_EQ(local[0].opacity, 1.0);
    EXPECT_DOUBLE_EQ(local[2].opacity, 0.5) << "a point without opacity keeps the one before";
    // Lengths are measured in picture pixels, after the stretch: 100 of about 211.8 gives 0.472.
    // In map units it would be 50 of about 120.7, or 0.414.
    const double total = 100.0 + std::hypot(100.0, 50.0);
    EXPECT_NEAR(local[1].fraction, 100.0 / total, 1e-12);
    EXPECT_DOUBLE_EQ(local[2].fraction, 1.0);
    // A geographic point is projected onto the world square.
    SVMapObject::RoutePoint origin;
    EXPECT_NEAR(SVMapRouteGeometry::mapPoint(origin).x(), 134217728.0, 1e-6);
    EXPECT_NEAR(SVMapRouteGeometry::mapPoint(origin).y(), 134217728.0, 1e-6);
}

namespace {

// A map on the first slide of a show of 10-second slides: a 200 x 100 picture of a map area of 100 map
// points, a route straight across its middle, and a head picture of 20 x 10.
class EngineMapObjectTest : public ::testing::Test {
protected:
    // Both keyframes are alike, so the picture stands still at (10, 20) and zoom 1, and head
    // positions can be worked out from the route alone. Cases that differ overwrite these values
    // before they make the engine object.
    void SetUp() override
    {
        const QDir folder(testsupport::temporaryFolder());
        const QString picture = folder.filePath("map.png");
        headPath = folder.filePath("head.png");
        writePicture(picture, 200, 100);
        writePicture(headPath, 20, 10, Qt::blue);
        map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
        map->setStoredTransforms(keyframes({10, 20, 1, 0}, {10, 20, 1, 0}));
        map->setStoredAnimations({envelope({0, 1, 1, 1})});
        map->setMinX(0);
        map->setMaxX(100);
        map->setMinY(0);
        map->setMaxY(100);
        map->setPoints(SVMapObject::RoutePoints{customPoint(0, 50), customPoint(100, 50)});
        map->setAnimationSpeed(envelope({0, 1, 1, 1}));
        map->setRouteHeadFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(headPath)));
        map->setRouteHeadSize(60);
        map->setRouteHeadScale(1);
        place(map, show.slide(0), picture);
    }

    // Brings an object to its first frame. The renderers are made before loading, which works on
    // them, and with async loading off they are ready when loadAsync() returns. The incoming phase
    // is forced by hand because no playback engine runs here.
    std::shared_ptr<SVEngineMapObject> start()
    {
        auto object = SVEngineMediaObject::make<SVEngineMapObject>(map, show.slide(0), show.document, engine);
        object->setWantsAsyncLoading(false);
        object->createLayerRenderer(nullptr);
        object->loadAsync();
        object->setForcePhaseIncoming(true);
        engine->frame(object, 0.0);
        return object;
    }

    std::shared_ptr<FakeEngine> engine = FakeEngine::make({10, 10});
    Show show{2};
    QString headPath;
    std::shared_ptr<SVMapObject> map;
};

} // namespace

TEST_F(EngineMapObjectTest, pictureRouteAndHeadInDrawingOrder)
{
    const auto object = SVEngineMediaObject::make<SVEngineMapObject>(map, show.slide(0), show.document, engine);
    object->setWantsAsyncLoading(false);
    object->createLayerRenderer(nullptr);
    object->loadAsync();
    ASSERT_EQ(object->layerRenderers().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalImageLayerRenderer>(object->layerRenderers()[0]));
    // The casts bring both sides to the list's pointer type, so the check is for the very same
    // renderer. List order is drawing order: the route lies over the picture and the head over
    // both.
    EXPECT_EQ(object->layerRenderers()[1], std::static_pointer_cast<SVLayerRendererProtocol>(object->routeRenderer()));
    EXPECT_EQ(object->layerRenderers()[2], std::static_pointer_cast<SVLayerRendererProtocol>(object->headRenderer()));
    EXPECT_EQ(stageHead(object->headRenderer())->url(), QUrl::fromLocalFile(headPath));
    EXPECT_DOUBLE_EQ(stageRoute(object->routeRenderer())->duration(), 10.0);
    EXPECT_EQ(object->phase(), Phase::loaded) << "every renderer loaded";
    EXPECT_TRUE(stageHead(object->headRenderer())->picture());

    // The head renderer is decided when the renderers are made, so a second object is built from
    // the changed map.
    map->setRouteHeadFileRef(nullptr);
    const auto headless = SVEngineMediaObject::make<SVEngineMapObject>(map, show.slide(0), show.document, engine);
    headless->createLayerRenderer(nullptr);
    EXPECT_EQ(headless->layerRenderers().size(), 2u);
    EXPECT_FALSE(headless->shouldDrawHeadImage());
}

TEST_F(EngineMapObjectTest, theHeadTravelsAlongTheRoute)
{
    const auto object = start();
    engine->frame(object, 5.0);
    EXPECT_DOUBLE_EQ(stageRoute(object->routeRenderer())->routeFraction(), 0.5);
    // Halfway along the route is the middle of the picture, which the layer puts at (10, 20); the head's
    // 10 pixels become 60 stage units.
    const SVTransform::Values head = object->currentHeadTransform();
    EXPECT_NEAR(head.x, 10, 1e-9);
    EXPECT_NEAR(head.y, 20, 1e-9);
    EXPECT_NEAR(head.zoom, 6, 1e-9);
    EXPECT_NEAR(head.rotation, 0, 1e-9);

    const auto &picture = *object->layerRenderers()[0];
    const auto &headRenderer = *object->layerRenderers()[2];
    EXPECT_EQ(object->currentLayerTransformFor(picture), object->currentLayerTransform());
    EXPECT_EQ(object->currentLayerTransformFor(headRenderer), head);
    EXPECT_FALSE(stageHead(object->headRenderer())->visualValues().mirrored);
}

TEST_F(EngineMapObjectTest, aRouteRunningLeftMirrorsAFlippingHead)
{
    map->setPoints(SVMapObject::RoutePoints{customPoint(100, 50), customPoint(0, 50)});
    // Both switches matter: rotating alone would leave the head at 180 degrees, upside down.
    map->setRouteHeadRotates(true);
    map->setRouteHeadFlips(true);
    const auto object = start();
    engine->frame(object, 2.0);
    EXPECT_TRUE(object->isHeadImageMirrored());
    EXPECT_NEAR(object->currentHeadTransform().rotation, 0.0, 1e-9) << "180 degrees turned back by the mirror";
    // Called for its effect, so the result is dropped: asking for the head's transform also hands
    // the mirroring to the head renderer, whose values are read next.
    object->currentLayerTransformFor(*object->layerRenderers()[2]);
    EXPECT_TRUE(stageHead(object->headRenderer())->visualValues().mirrored);
}

TEST_F(EngineMapObjectTest, onASlideWaitingForTheUserTheRouteStopsAtItsEnd)
{
    auto values = show.slide(0)->values();
    values.continueType = SVSlideObject::Values::ContinueType::userEvent;
    show.slide(0)->setValues(values);
    const auto object = start();
    // 30 seconds are three times the slide's 10, yet the fraction is held at 1. The route's end
    // lies 100 pixels right of the picture's centre, which stands at x = 10.
    engine->frame(object, 30.0);
    EXPECT_DOUBLE_EQ(stageRoute(object->routeRenderer())->routeFraction(), 1.0);
    EXPECT_NEAR(object->currentHeadTransform().x, 10 + 100, 1e-9);
}

TEST_F(EngineMapObjectTest, aRouteWithoutPointsLeavesTheHeadWhereItWas)
{
    map->setPoints(std::nullopt);
    const auto object = start();
    engine->frame(object, 5.0);
    // Without points no place can be worked out, so the transform keeps its default values, but
    // the object still becomes active.
    EXPECT_EQ(object->currentHeadTransform(), (SVTransform::Values{}));
    EXPECT_EQ(object->phase(), Phase::active);
}

} // namespace engine_object_map_tests
