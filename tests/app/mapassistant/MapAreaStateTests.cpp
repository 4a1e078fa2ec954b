/*
 * Checks the map assistant's picture area, stage area and visible area, and the undo steps that
 * changing them leaves. A test typically builds a MapAssistant, sets a rectangle or a zoom range
 * through the controller or straight on the area, and reads the dependent values back. The picture
 * area is the rectangle that gets drawn; the stage area lies centred inside it in the stage's
 * shape, and the zoom range is the share of extra room around it. Rectangles are in map units: y
 * grows southwards, and x wraps round at world, which the expected values near the edges rely on.
 */
#include "MapStateFixtures.h"

#include "editingrenderers/SVMapRouteImport.h"

#include "platform/maps/MapCoordinateRegion.h"
#include "platform/maps/MapProjection.h"

#include <QVariantMap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace mapstatefixtures;
using Area = SVMapAssistantMapArea;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The checks run inside this helper, so a failure is reported at these lines; the text in what is
// the only thing that tells which table row broke.
void expectRect(const MapRect &actual, const MapRect &expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

// Metres per degree of latitude on the projection's sphere.
constexpr double metresPerDegree = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;

// Uses latitudes alone, so the rectangle's x has no influence on the result. The smaller y is the
// northern edge, which makes the difference positive. One degree comes to about 111,319 m, so a
// height of 1800 m is roughly 0.01617 degrees.
double northSouthMetres(const MapRect &rect)
{
    const auto top = platform::MapProjection::coordinate({rect.x, rect.y});
    const auto bottom = platform::MapProjection::coordinate({rect.x, rect.y + rect.height});
    return (top.latitude - bottom.latitude) * metresPerDegree;
}

} // namespace

// The stage area is the largest rectangle of the stage's shape that still leaves the room: with 10
// % room a picture 21120 wide gives 21120 / 1.1 = 19200, and the remaining 1920 is split into 960
// on each side. The render size then scales the whole picture so that the stage area gets the
// stage's own pixels, here 1920 * 1.1 = 2112 by 1080 * 1.1 = 1188.
TEST(MapAreaGeometry, TheStageAreaAndTheRenderSizeFollowTheStageTheRoomAndTheFrame)
{
    struct Case {
        const char *what;
        qint64 width, height;
        double zoomRange;
        MapRect map;
        MapRect stage;
        QSize render;
    };
    const double x = 1.0e8, y = 9.0e7;
    // In the square frame the width decides: the stage area is 10000 / 1.1 = 9090.9 wide but only
    // 5113.6 high, and both picture sides become 2112 pixels. The tall frame gets 1080 pixels for
    // a stage area 1000 wide, a factor of 1.08, hence 2160 by 8640. The last row would need 22000
    // by 11000 pixels; the longer side is held to 16384 and the other shrinks by the same factor
    // to 8192.
    const Case cases[] = {
        {"the stage's shape with 10 % room",
         1920,
         1080,
         0.1,
         {x, y, 21120.0, 11880.0},
         {x + 960.0, y + 540.0, 19200.0, 10800.0},
         {2112, 1188}},
        {"no room: the stage fills the picture",
         1920,
         1080,
         0.0,
         {x, y, 19200.0, 10800.0},
         {x, y, 19200.0, 10800.0},
         {1920, 1080}},
        {"a square frame: the stage is limited by its width",
         1920,
         1080,
         0.1,
         {x, y, 10000.0, 10000.0},
         centred(x + 5000.0, y + 5000.0, 10000.0 / 1.1, 10000.0 / 1.1 * 1080.0 / 1920.0),
         {2112, 2112}},
        {"a tall frame: limited by its width too",
         1080,
         1920,
         1.0,
         {x, y, 2000.0, 8000.0},
         centred(x + 1000.0, y + 4000.0, 1000.0, 1000.0 * 1920.0 / 1080.0),
         {2160, 8640}},
        {"the most room",
         1920,
         1080,
         1.0,
         {x, y, 3840.0, 2160.0},
         {x + 960.0, y + 540.0, 1920.0, 1080.0},
         {3840, 2160}},
        {"a picture larger than the stage can hold is scaled down, keeping its shape",
         20000,
         10000,
         0.1,
         {x, y, 22000.0, 11000.0},
         {x + 1000.0, y + 500.0, 20000.0, 10000.0},
         {16384, 8192}},
    };
    for (const Case &c : cases) {
        MapAssistant map(nullptr, c.width, c.height);
        // The room is set before the rectangle because changing the room resizes the picture
        // around its stage area; the other way round, the frame from the table would not survive.
        map.area().setZoomRange(c.zoomRange);
        map.area().setMapRect(c.map);
        expectRect(map.area().stageRect(), c.stage, 1e-6, c.what);
        EXPECT_EQ(map.area().renderSize(), c.render) << c.what;
        EXPECT_EQ(map.controller->renderSize(), c.render) << c.what;
    }
}

// Pins down which rectangle is the fixed one when the room changes: the stage area. It is 19200 by
// 10800 here, so half a stage of room makes the picture 19200 * 1.5 = 28800 by 10800 * 1.5 = 16200
// about the same centre.
TEST(MapAreaGeometry, ChangingTheRoomKeepsTheStageAreaAndGrowsThePictureAroundIt)
{
    MapAssistant map;
    const MapRect frame{1.0e8, 9.0e7, 21120.0, 11880.0};
    map.area().setMapRect(frame);
    const MapRect stage = map.area().stageRect();
    map.controller->setZoomRange(0.0);
    // Exact equality is wanted without room, whereas the growth to 0.5 below is compared with a
    // tolerance because it goes through a multiplication and a division.
    EXPECT_EQ(map.area().mapRect(), stage) << "no room: the picture is the stage area";
    EXPECT_EQ(map.area().stageRect(), stage);
    map.controller->setZoomRange(0.5);
    expectRect(map.area().stageRect(), stage, 1e-6, "the stage area stays");
    expectRect(map.area().mapRect(), centred(stage.x + 9600.0, stage.y + 5400.0, 28800.0, 16200.0), 1e-6,
               "the picture grows around it");
}

TEST(MapAreaGeometry, ATypedRoomIsKeptWithinNoneAndTheStageOnceMore)
{
    struct Case {
        double typed;
        double kept;
    };
    // Finite values are clamped to 0 to 1, while NaN and both infinities are refused and leave the
    // earlier value. Unclamped, -1 would make the factor 1 + range zero and -5 would make it
    // negative, so no usable render size could come of them.
    const Case cases[] = {{-1.0, 0.0}, {-5.0, 0.0},       {-0.0001, 0.0}, {0.25, 0.25}, {1.0, 1.0},
                          {2.0, 1.0},  {notANumber, 0.3}, {inf, 0.3},     {-inf, 0.3}};
    for (const Case &c : cases) {
        MapAssistant map;
        // Starts from 0.3 and not from the default 0.1, so that a refused value can be told from
        // one that falls back to the default.
        map.controller->setZoomRange(0.3);
        map.controller->setZoomRange(c.typed);
        EXPECT_DOUBLE_EQ(map.area().zoomRange(), c.kept) << c.typed;
        const QSize render = map.controller->renderSize();
        EXPECT_GT(render.width(), 0) << c.typed;
        EXPECT_LE(render.width(), Area::maximumRenderSide) << c.typed;
        EXPECT_LE(render.height(), Area::maximumRenderSide) << c.typed;
    }
}

TEST(MapAreaGeometry, AFrameDraggedThinCollapsedOrPastItsEdgeStaysAFrame)
{
    struct Case {
        const char *what;
        MapRect set;
        MapRect kept;
    };
    const double x = 1.0e8, y = 9.0e7;
    // A negative side is turned round by moving the origin: x with width -4000 becomes x - 4000
    // with width 4000. Sides that are too small are raised to minimumMapSide. North and south are
    // cut at the world's edge, so y -5000 with height 8000 ends at 3000 and keeps 3000. East and
    // west are not cut, because an area may run across the 180th meridian.
    const Case cases[] = {
        {"dragged past its left edge", {x, y, -4000.0, 2000.0}, {x - 4000.0, y, 4000.0, 2000.0}},
        {"dragged past its top edge", {x, y, 4000.0, -2000.0}, {x, y - 2000.0, 4000.0, 2000.0}},
        {"collapsed", {x, y, 0.0, 0.0}, {x, y, Area::minimumMapSide, Area::minimumMapSide}},
        {"thin", {x, y, 4000.0, 1e-9}, {x, y, 4000.0, Area::minimumMapSide}},
        {"north of the world", {x, -5000.0, 4000.0, 8000.0}, {x, 0.0, 4000.0, 3000.0}},
        {"south of the world", {x, world - 1000.0, 4000.0, 3000.0}, {x, world - 1000.0, 4000.0, 1000.0}},
        {"across the 180th meridian", {world - 1000.0, y, 3000.0, 1000.0}, {world - 1000.0, y, 3000.0, 1000.0}},
    };
    for (const Case &c : cases) {
        MapAssistant map;
        map.controller->setMapRect(c.set);
        expectRect(map.area().mapRect(), c.kept, 1e-6, c.what);
        // Even a collapsed or very thin frame has to give a picture of at least one pixel and at
        // most maximumRenderSide on each side.
        const QSize render = map.controller->renderSize();
        EXPECT_TRUE(render.width() >= 1 && render.width() <= Area::maximumRenderSide) << c.what;
        EXPECT_TRUE(render.height() >= 1 && render.height() <= Area::maximumRenderSide) << c.what;
    }

    // A frame with a value that is not a number is refused: the area stays as it was.
    MapAssistant map;
    const MapRect before = map.area().mapRect();
    // One bad component in any place is enough for refusal: here it is x, then the width, then y.
    // Equality with before proves that the good components were not taken over on their own.
    const MapRect refused[] = {{notANumber, y, 10.0, 10.0}, {x, y, inf, 10.0}, {x, -inf, 10.0, 10.0}};
    for (const MapRect &bad : refused)
        map.controller->setMapRect(bad);
    EXPECT_EQ(map.area().mapRect(), before);
    EXPECT_FALSE(map.undo().canUndo()) << "a refused frame is no step";
}

TEST(MapAreaGeometry, TheRememberedStartingAreaIsReadOnlyWhenWhole)
{
    // Takes both x bounds first and then both y bounds, which is not the order of MapRect's x, y,
    // width and height.
    const auto stored = [](double minX, double maxX, double minY, double maxY) {
        return QVariantMap{{QStringLiteral("minX"), minX},
                           {QStringLiteral("maxX"), maxX},
                           {QStringLiteral("minY"), minY},
                           {QStringLiteral("maxY"), maxY}};
    };
    QVariantMap missing = stored(1.0, 2.0, 3.0, 4.0);
    missing.remove(QStringLiteral("maxY"));
    QVariantMap text = stored(1.0, 2.0, 3.0, 4.0);
    // The text "1" could be converted to a number, yet it has to be refused: the stored value's
    // type counts, not merely whether it can be read as one.
    text[QStringLiteral("minX")] = QStringLiteral("1");
    // Mixes int and qint64 on purpose, so integer types must be accepted beside double. The bounds
    // 100 to 300 and 200 to 250 give a width of 200 and a height of 50.
    QVariantMap integers{{QStringLiteral("minX"), 100},
                         {QStringLiteral("maxX"), 300},
                         {QStringLiteral("minY"), qint64(200)},
                         {QStringLiteral("maxY"), 250}};
    struct Case {
        const char *what;
        QVariant value;
        std::optional<MapRect> area;
    };
    // Width and height are the distances between the bounds. When these are the wrong way round
    // the origin stays at the stored minX and minY, so 5000 and 1000 give x 5000 and width 4000.
    // An area reaching past the south edge is cut, from a height of 1000 to the 100 that are left.
    // A value that isn't whole gives no area at all instead of a partly filled one.
    const Case cases[] = {
        {"four numbers", stored(1000.0, 5000.0, 2000.0, 4000.0), MapRect{1000.0, 2000.0, 4000.0, 2000.0}},
        {"whole numbers", integers, MapRect{100.0, 200.0, 200.0, 50.0}},
        {"bounds the wrong way round", stored(5000.0, 1000.0, 4000.0, 2000.0), MapRect{5000.0, 4000.0, 4000.0, 2000.0}},
        {"south of the world", stored(1000.0, 5000.0, world - 100.0, world + 900.0),
         MapRect{1000.0, world - 100.0, 4000.0, 100.0}},
        {"a key missing", missing, std::nullopt},
        {"a text", text, std::nullopt},
        {"not a number", stored(notANumber, 5000.0, 2000.0, 4000.0), std::nullopt},
        {"infinite", stored(1000.0, inf, 2000.0, 4000.0), std::nullopt},
        {"not a map", QVariant(QStringLiteral("1,2,3,4")), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto area = Area::mapRectFromStored(c.value);
        // Asserts that both sides agree on having an area, so the single test of area below also
        // covers the dereference of the expected one.
        ASSERT_EQ(area.has_value(), c.area.has_value()) << c.what;
        if (area) {
            EXPECT_EQ(*area, *c.area) << c.what;
        }
    }
}

TEST(MapAreaGeometry, TheInitialAreaIsTheLayersTheRememberedOrTheDefaultMadeTheStagesShape)
{
    MapAssistant fresh;
    const MapRect standard = Area::defaultMapRect();
    // The default area keeps its height and its centre; only the width is recomputed, as height *
    // 1920 / 1080.
    const MapRect expected = centred(standard.x + standard.width / 2.0, standard.y + standard.height / 2.0,
                                     standard.height * 1920.0 / 1080.0, standard.height);
    EXPECT_EQ(fresh.area().mapRect(), expected) << "the default area, its width made the stage's shape";
    EXPECT_EQ(fresh.area().viewRect(), Area::viewRect(expected));
    EXPECT_FALSE(fresh.area().stageRect().isNull());
    EXPECT_EQ(fresh.controller->initialMapRect(nullptr, nullptr), standard) << "without a stage, as it is";

    // A remembered area is taken as it was stored, without a change of shape.
    const MapRect remembered{1.2e8, 8.0e7, 50000.0, 50000.0};
    fresh.area().setMapRect(remembered);
    fresh.area().saveToPrefs();
    fresh.reopen();
    EXPECT_EQ(fresh.area().mapRect(), remembered);

    // A layer shows its own area; a layer without one yet starts like a new map.
    auto layer = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    // The layer's area is 3 to 1, again not the stage's shape, and must come back unchanged. It
    // also has to win over the remembered area saved above.
    layer->setMinX(1.0e8);
    layer->setMaxX(1.0e8 + 3000.0);
    layer->setMinY(9.0e7);
    layer->setMaxY(9.0e7 + 1000.0);
    fresh.reopen(layer);
    EXPECT_EQ(fresh.area().mapRect(), (MapRect{1.0e8, 9.0e7, 3000.0, 1000.0}));
    // This layer has no bounds set, so the remembered area is used, ahead of the default one.
    fresh.reopen(SVModelObject::make<SVMapObject>(nullptr, nullptr));
    EXPECT_EQ(fresh.area().mapRect(), remembered);
}

TEST(MapAreaGeometry, AFoundPlacesRadiusGivesAnAreaBetweenOneKilometreAndFiveThousand)
{
    struct Case {
        double radius;
        double northSouth;
    };
    // The north-south extent is 1.8 times the radius, held between 1 km and 5000 km. A radius of
    // 100 m would give 180 m and is raised to 1000; 1000 m gives 1800; 10,000 km would give 18,000
    // km and is cut to 5,000.
    const Case cases[] = {{100.0, 1000.0}, {1000.0, 1800.0}, {50'000.0, 90'000.0}, {10'000'000.0, 5'000'000.0}};
    for (const Case &c : cases) {
        MapAssistant map;
        map.controller->setLocation({platform::MapCoordinate{0.0, 20.0}, c.radius, QStringLiteral("Place")});
        const MapRect area = map.area().mapRect();
        // The tolerance is relative, one millionth of the expected extent, since the cases range
        // from a kilometre to thousands of kilometres.
        EXPECT_NEAR(northSouthMetres(area), c.northSouth, c.northSouth * 1e-6) << c.radius;
        EXPECT_NEAR(area.width / area.height, 1920.0 / 1080.0, 1e-9) << "east-west follows the stage";
        const auto centre = platform::MapProjection::coordinate({area.x + area.width / 2, area.y + area.height / 2});
        EXPECT_NEAR(centre.latitude, 0.0, 1e-9);
        EXPECT_NEAR(centre.longitude, 20.0, 1e-9);
        EXPECT_EQ(map.area().viewRect(), Area::viewRect(area));
    }
}

TEST(MapAreaGeometry, AFoundPlaceWithoutARadiusKeepsTheSpanAndOnlyTheViewMovesWhenAsked)
{
    MapAssistant map;
    const auto before = map.area().mapRect();
    const auto span = before.region().span;
    // Without a radius there is nothing to size the area by, so the span in degrees is carried
    // over to the new centre.
    map.controller->setLocation({platform::MapCoordinate{10.0, -60.0}, std::nullopt, QString()});
    const auto region = map.area().mapRect().region();
    EXPECT_NEAR(region.span.latitudeDelta, span.latitudeDelta, 1e-6);
    EXPECT_NEAR(region.span.longitudeDelta, span.longitudeDelta, 1e-6);
    EXPECT_NEAR(region.center.longitude, -60.0, 1e-6);

    const MapRect moved = map.area().mapRect();
    // Passing false moves the visible area alone. The picture area stays although a radius is
    // given that would otherwise resize it.
    map.controller->setLocation({platform::MapCoordinate{50.0, 10.0}, 5000.0, QString()}, false);
    EXPECT_EQ(map.area().mapRect(), moved) << "the map area stays";
    EXPECT_NEAR(map.area().viewRect().region().center.longitude, 10.0, 1e-6) << "the view goes there";

    const MapRect view = map.area().viewRect();
    map.controller->setLocation({std::nullopt, 5000.0, QStringLiteral("Nowhere")});
    map.controller->setLocation({platform::MapCoordinate{notANumber, 10.0}, 5000.0, QString()});
    EXPECT_EQ(map.area().viewRect(), view) << "a place without a location is ignored";
}

TEST(MapAreaGeometry, ResettingMakesTheStageAreaOrTheVisibleAreaThePicture)
{
    MapAssistant map;
    map.area().setMapRect({1.0e8, 9.0e7, 21120.0, 11880.0});
    const MapRect stage = map.area().stageRect();
    map.controller->resetToStageRect();
    EXPECT_DOUBLE_EQ(map.area().zoomRange(), 0.0);
    EXPECT_EQ(map.area().mapRect(), stage);
    EXPECT_EQ(map.area().stageRect(), stage);

    // A visible area across the 180th meridian is reset around the same place, west of the world's edge.
    map.area().setViewRect({world - 1000.0, 9.0e7, 4000.0, 2000.0});
    map.controller->resetToVisibleRect();
    const MapRect reset = map.area().mapRect();
    EXPECT_LT(reset.x, 0.0);
    EXPECT_NEAR(reset.x + reset.width / 2.0, 1000.0, 1e-6);
    EXPECT_NEAR(reset.y + reset.height / 2.0, 9.0e7 + 1000.0, 1e-6);
    EXPECT_NEAR(reset.height, 1800.0, 1e-6) << "the visible height less 5 % of its smaller side on each edge";
    EXPECT_NEAR(reset.width / reset.height, 1920.0 / 1080.0, 1e-9);

    map.area().setViewRect({5.0e7, 5.0e7, 10000.0, 10000.0});
    // Scrolling only recentres the view on the picture area; the view's size, and with it the
    // magnification, is kept.
    map.controller->scrollToSelectedMapRect();
    const MapRect view = map.area().viewRect();
    EXPECT_NEAR(view.x + view.width / 2.0, reset.x + reset.width / 2.0, 1e-6);
    EXPECT_NEAR(view.y + view.height / 2.0, reset.y + reset.height / 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(view.width, 10000.0);
}

TEST(MapAreaGeometry, VisibilityAndSmallnessOfTheFrameInTheView)
{
    struct Case {
        const char *what;
        MapRect map;
        MapRect view;
        bool visible;
        bool verySmall;
    };
    const double y = 9.0e7;
    // Very small is judged by height: the view is 1000 high, so the limit is 50. A frame 49 high
    // counts as very small however wide it is, while one exactly 50 high doesn't, even at a width
    // of only 10. The frame starting at world - 50 reaches 50 units past the edge and so shows at
    // x 0 to 50 in a view that starts at 0.
    const Case cases[] = {
        {"inside", {1000.0, y, 100.0, 100.0}, {0.0, y - 500.0, 2000.0, 1000.0}, true, false},
        {"beside", {5000.0, y, 100.0, 100.0}, {0.0, y - 500.0, 2000.0, 1000.0}, false, false},
        {"across the meridian, seen at the west edge",
         {world - 50.0, y, 100.0, 100.0},
         {0.0, y - 500.0, 2000.0, 1000.0},
         true,
         false},
        {"lower than 5 % of the view", {1000.0, y, 100000.0, 49.0}, {0.0, y - 500.0, 2000.0, 1000.0}, true, true},
        {"exactly 5 %", {1000.0, y, 10.0, 50.0}, {0.0, y - 500.0, 2000.0, 1000.0}, true, false},
    };
    for (const Case &c : cases) {
        MapAssistant map;
        map.area().setMapRect(c.map);
        map.area().setViewRect(c.view);
        EXPECT_EQ(map.area().isMapRectVisible(), c.visible) << c.what;
        EXPECT_EQ(map.area().isMapRectVerySmall(), c.verySmall) << c.what;
    }
}

TEST(MapAreaGeometry, TheVisibleRectangleIsStoredOnlyWhenItChanges)
{
    MapAssistant map;
    int changes = 0;
    const auto token = map.area().viewRectProperty().didSet().sink([&](const MapRect &) { ++changes; });
    const MapRect view{1.0e8, 9.0e7, 4000.0, 2000.0};
    map.controller->setViewRect(view);
    map.controller->setViewRect(view);
    // A shift of 0.0001 counts as no change, so three calls give one notification.
    map.controller->setViewRect(MapRect{view.x + 0.0001, view.y, view.width, view.height});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(map.undo().canUndo()) << "moving the view is no step";
}

TEST(MapAreaUndo, AreaAndStyleChangesAreStepsOfTheSheet)
{
    MapAssistant map;
    const MapRect start = map.area().mapRect();
    map.controller->setMapRect({1.0e8, 9.0e7, 21120.0, 11880.0});
    EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Map Area"));
    // The reset changes both the zoom range and the picture area, yet a single undo has to bring
    // back the two together.
    map.controller->resetToStageRect();
    EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Map Area"));
    map.undo().undo();
    EXPECT_DOUBLE_EQ(map.area().zoomRange(), 0.1);
    EXPECT_EQ(map.area().mapRect(), (MapRect{1.0e8, 9.0e7, 21120.0, 11880.0})) << "the reset is one step";
    map.undo().undo();
    EXPECT_EQ(map.area().mapRect(), start);
    map.undo().redo();
    EXPECT_EQ(map.area().mapRect(), (MapRect{1.0e8, 9.0e7, 21120.0, 11880.0}));

    // Ends the current turn of the event loop, so the style change doesn't share one with the area
    // changes before it.
    testsupport::drainMainQueue();
    map.controller->mapStyle().setMapType(SVMapType::satellite);
    EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Map Style"));
    map.undo().undo();
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::standardLight);
    map.controller->mapStyle().setShowPOI(true);
    EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Map Style"));
    map.undo().undo();
    EXPECT_FALSE(map.controller->mapStyle().showPOI());
}

TEST(MapAreaUndo, LeavingTheCustomImageStartsTheMapAtTheRememberedAreaAndOtherStylesKeepIt)
{
    // The style panel sets the type directly: each choice is a turn of the event loop of its own.
    MapAssistant map;
    const MapRect start = map.area().mapRect();
    map.controller->mapStyle().setMapType(SVMapType::standardDark);
    testsupport::drainMainQueue();
    EXPECT_EQ(map.area().mapRect(), start) << "between two drawn styles the area stays";

    map.controller->mapStyle().setMapType(SVMapType::custom);
    // Set in the same turn as the custom type, as a stand for an image's rectangle in pixels.
    // Draining afterwards closes that turn, so the undo further down goes back to the custom image
    // and not beyond it.
    map.area().setMapRect({0.0, 0.0, 4000.0, 3000.0});
    testsupport::drainMainQueue();
    map.controller->mapStyle().setMapType(SVMapType::satellite);
    // Nothing has been remembered in this test, so the starting area is the one the assistant
    // opened with. Kept as a map area, the pixel rectangle would be a tiny patch in the world's
    // north-west corner.
    EXPECT_EQ(map.area().mapRect(), start) << "the image's pixel rectangle is left for the starting area";
    // One undo restores both the type and the rectangle, so the switch of area belongs to the same
    // step as the choice of style.
    map.undo().undo();
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::custom);
    EXPECT_EQ(map.area().mapRect(), (MapRect{0.0, 0.0, 4000.0, 3000.0}));
}
