/*
 * Tests a map layer: its defaults, the rules its setters apply, undo, the updates each change asks
 * for, its child objects and its plain thumbnail. Most tests use a fixture whose map records
 * update requests and counts change notices, so a single write can be judged by its stored value,
 * notice, undo step and requests together. Colours, points and envelopes are objects owned by the
 * map, which hands its document and itself as parent on to them. The last tests look at shared
 * pixels and at drawing while another thread edits.
 */
#include "core/model/ValueObjectsTestSupport.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace map_object_tests {

using Map = SVMapObject;
using Options = SVModelObject::UpdateOptions;

namespace {

// Records the update requests instead of passing them on.
class ProbeMap : public SVMapObject {
public:
    using SVMapObject::SVMapObject;
    // Requests add up until reset() clears them, so a test sees the union of everything asked for
    // since then.
    void update(UpdateOptions updates) override { requested = requested.unionWith(updates); }
    UpdateOptions requested;
};

// The undo pointer is borrowed from the document, which must therefore be declared first and live
// as long as the fixture.
struct MapFixture {
    std::shared_ptr<SVDocument> document = valuetests::documentWithUndo();
    platform::UndoManager *undo = document->undoManager();
    std::shared_ptr<ProbeMap> map = SVModelObject::make<ProbeMap>(nullptr, nullptr);
    int willChanges = 0;
    platform::Cancellable token;

    MapFixture()
    {
        map->setDocument(document);
        // The subscription captures this fixture, so a fixture has to stay where it was made and
        // not be copied or moved.
        token = map->objectWillChange().sink([this] { ++willChanges; });
    }
    // Setting up a map leaves its own undo steps, requests and notices. Call this after the setup
    // and before the write under test, or the checks count both.
    void reset()
    {
        undo->removeAllActions();
        map->requested = {};
        willChanges = 0;
    }
};

Map::RoutePoint routePoint(double latitude, std::optional<QString> name = std::nullopt)
{
    Map::RoutePoint point;
    point.latitude = latitude;
    // The longitude is derived so that one number gives a distinct place: latitude 2 goes with
    // longitude 1.
    point.longitude = latitude / 2;
    point.waypointName = std::move(name);
    return point;
}

std::shared_ptr<SVMediaFileRef> fileRef(const QString &path)
{
    return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}});
}

// Changes to the route and its stretch are expected to renew the preview alone; the wider set
// below adds the thumbnail, for changes that also show there.
const Options preview{Options::previewImage, Options::previewFile};
const Options four{Options::previewImage, Options::previewFile, Options::thumbnailImage, Options::thumbnailFile};

} // namespace

TEST(MapObject, NewMapHoldsTheDefaultsInObjectsOfItsOwn)
{
    Map map(nullptr, nullptr);
    const Map::MapValues &values = map.mapValues();
    EXPECT_EQ(map.sourceType(), 0);
    EXPECT_EQ(map.mapType(), 0);
    EXPECT_FALSE(map.showPOI());
    EXPECT_FALSE(map.zoomRange());
    EXPECT_EQ(map.mapRect(), platform::MapRect{});
    EXPECT_FALSE(map.locations());
    EXPECT_FALSE(map.points());
    EXPECT_EQ(map.inPoint(), 0.0);
    EXPECT_EQ(map.outPoint(), 1.0);
    EXPECT_FALSE(map.renderBeforeInPoint());
    EXPECT_EQ(map.opacityBeforeInPoint(), 0.33);
    EXPECT_EQ(map.lineWidth(), 16.0);
    EXPECT_EQ(map.lineStyle(), 0);
    EXPECT_EQ(map.waypointWidth(), 40.0);
    EXPECT_EQ(map.waypointStrokeWidth(), 4.0);
    for (const auto &colour : {map.lineColor(), map.waypointColor(), map.waypointStrokeColor()})
        EXPECT_TRUE(SVColor::areEqual(colour, std::make_shared<SVColor>(1, 0, 0, 1)));
    EXPECT_TRUE(SVColor::areEqual(map.routeHeadTintColor(), std::make_shared<SVColor>(0, 0, 0, 1)));
    EXPECT_TRUE(map.animationSpeed()->isEqual(*SVEnvelope::constant()));
    EXPECT_FALSE(map.routeHeadFileRef());
    EXPECT_FALSE(map.routeHeadName());
    EXPECT_EQ(values.head.size, 60.0);
    EXPECT_EQ(values.head.scale, 1.0);
    EXPECT_TRUE(values.head.rotates);
    EXPECT_FALSE(values.head.flips);
    EXPECT_TRUE(values.head.tinted);
    for (const Map::CloudLayerValues &clouds : {values.clouds1, values.clouds2}) {
        EXPECT_FALSE(clouds.fileRef);
        EXPECT_EQ(clouds.altitude, 1000.0);
        EXPECT_EQ(clouds.windSpeed->x(), 0.0);
    }

    const auto children = map.mapChildObjects();
    // The seven are four colours, the animation speed and two wind speeds. File references are
    // absent by default and so do not count.
    EXPECT_EQ(children.size(), 7u);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Several of these have equal values, such as the three red colours, but each must be an
        // object of its own: changing one in place would otherwise change another field too.
        for (std::size_t j = i + 1; j < children.size(); ++j)
            EXPECT_NE(children[i], children[j]) << i << " " << j;
    }
}

TEST(MapObject, StretchAndOpacityAreKeptInRange)
{
    MapFixture fixture;
    Map &map = *fixture.map;
    map.setOutPoint(0.6);
    // The in point cannot pass the out point: 0.8 is cut to 0.6. The out point is likewise held at
    // the in point, so 0.1 becomes 0.3 below, and both stay between 0 and 1.
    map.setInPoint(0.8);
    EXPECT_EQ(map.inPoint(), 0.6);
    map.setInPoint(0.3);
    map.setOutPoint(0.1);
    EXPECT_EQ(map.outPoint(), 0.3);
    map.setOutPoint(1.7);
    EXPECT_EQ(map.outPoint(), 1.0);
    map.setInPoint(-2.0);
    EXPECT_EQ(map.inPoint(), 0.0);

    struct Case {
        double written, stored;
    };
    for (const Case c : {Case{-0.2, 0.0}, Case{1.5, 1.0}, Case{0.5, 0.5}}) {
        map.setOpacityBeforeInPoint(c.written);
        EXPECT_EQ(map.opacityBeforeInPoint(), c.stored) << c.written;
    }
}

TEST(MapObject, EnumeratedSettersIgnoreUnknownAndCurrentRawValues)
{
    MapFixture fixture;
    fixture.reset();
    struct Case {
        std::function<void(Map &)> write;
        const char *label;
    };
    // One fixture serves all the cases because none of them may change anything; a case that did
    // would also show up in those after it.
    for (const Case &c :
         {Case{[](Map &m) { m.setMapType(7); }, "map type 7"}, Case{[](Map &m) { m.setLineStyle(3); }, "line style 3"},
          Case{[](Map &m) { m.setSourceType(2); }, "source type 2"},
          Case{[](Map &m) { m.setSourceType(-1); }, "source type -1"},
          Case{[](Map &m) { m.setSourceType(0); }, "current source type"}}) {
        c.write(*fixture.map);
        EXPECT_EQ(fixture.willChanges, 0) << c.label;
        EXPECT_FALSE(fixture.undo->canUndo()) << c.label;
    }
    EXPECT_EQ(fixture.map->mapType(), 0);
    EXPECT_EQ(fixture.map->lineStyle(), 0);
}

TEST(MapObject, EnumeratedChangesAreUndoneAndRedoneThroughTheSetter)
{
    MapFixture fixture;
    fixture.reset();
    fixture.map->setMapType(3);
    EXPECT_EQ(fixture.willChanges, 1);
    EXPECT_EQ(fixture.map->mapValues().map.mapType, SVMapType::hybrid);
    // The stored raw value 3 and type() are separate numberings for the same kind of map: hybrid
    // is 3 in one and 2 in the other, so they must not be exchanged.
    EXPECT_EQ(fixture.map->mapValues().map.mapType.type(), 2);
    fixture.undo->undo();
    EXPECT_EQ(fixture.map->mapType(), 0);
    fixture.undo->redo();
    EXPECT_EQ(fixture.map->mapType(), 3);
}

TEST(MapObject, EachChangeRequestsItsUpdates)
{
    const auto colour = [] { return std::make_shared<SVColor>(0, 1, 0, 1); };
    struct Case {
        const char *key;
        std::function<void(Map &)> write;
        Options expected;
    };
    // Each value differs from the default, since an enumerated setter ignores the current value.
    // The key doubles as the expected name of the undo step. An empty set of updates still means a
    // real change, with a notice and an undo step but nothing to redraw.
    const std::vector<Case> cases{
        {"sourceType", [](Map &m) { m.setSourceType(1); }, four},
        {"mapType", [](Map &m) { m.setMapType(1); }, four},
        {"showPOI", [](Map &m) { m.setShowPOI(true); }, four},
        {"zoomRange", [](Map &m) { m.setZoomRange(3.5); }, four},
        {"minX", [](Map &m) { m.setMinX(10); }, four},
        {"maxY", [](Map &m) { m.setMaxY(10); }, four},
        {"points", [](Map &m) { m.setPoints(Map::RoutePoints{routePoint(1)}); }, preview},
        {"locations", [](Map &m) { m.setLocations(Map::RoutePoints{}); }, preview},
        {"inPoint", [](Map &m) { m.setInPoint(0.5); }, preview},
        {"renderBeforeInPoint", [](Map &m) { m.setRenderBeforeInPoint(true); }, preview},
        {"lineStyle", [](Map &m) { m.setLineStyle(2); }, {}},
        {"lineColor", [&](Map &m) { m.setLineColor(colour()); }, four.unionWith(Options::bitmapImage)},
        {"lineWidth", [](Map &m) { m.setLineWidth(3); }, four},
        {"waypointStrokeColor", [&](Map &m) { m.setWaypointStrokeColor(colour()); }, four},
        {"waypointStrokeWidth", [](Map &m) { m.setWaypointStrokeWidth(3); }, four},
        {"animationSpeed", [](Map &m) { m.setAnimationSpeed(SVEnvelope::box()); }, {}},
        {"routeHeadFileRef", [](Map &m) { m.setRouteHeadFileRef(fileRef(QStringLiteral("/tmp/head.png"))); }, four},
        {"routeHeadName", [](Map &m) { m.setRouteHeadName(QStringLiteral("car")); }, {}},
        {"routeHeadSize", [](Map &m) { m.setRouteHeadSize(10); }, {}},
        {"routeHeadFlips", [](Map &m) { m.setRouteHeadFlips(true); }, {}},
        {"routeHeadTintColor", [&](Map &m) { m.setRouteHeadTintColor(colour()); }, {}},
        {"cloudFileRef2", [](Map &m) { m.setCloudFileRef2(fileRef(QStringLiteral("/tmp/cloud.png"))); }, four},
        {"cloudAltitude1", [](Map &m) { m.setCloudAltitude1(5); }, {}},
        {"cloudWindSpeed2", [](Map &m) { m.setCloudWindSpeed2(std::make_shared<SVPoint>(1, 1)); }, {}},
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps the list of undo steps to the single one under test.
        MapFixture fixture;
        fixture.reset();
        c.write(*fixture.map);
        EXPECT_EQ(fixture.map->requested.rawValue(), c.expected.rawValue()) << c.key;
        EXPECT_EQ(fixture.willChanges, 1) << c.key;
        EXPECT_TRUE(fixture.undo->canUndo()) << c.key;
        EXPECT_EQ(fixture.undo->undoStepNames(), QStringList{QString::fromLatin1(c.key)}) << c.key;
    }
}

TEST(MapObject, RouteListsCountEveryWriteAsAChange)
{
    MapFixture fixture;
    const Map::RoutePoints route{routePoint(1), routePoint(2)};
    fixture.map->setPoints(route);
    fixture.reset();
    int announced = 0;
    platform::KVO observation(*fixture.map, QStringLiteral("points"), {},
                              [&announced](platform::Object &, const platform::KeyValueChange &) { ++announced; });
    // Writing an equal route is still a full change, with a notice, an update request and an undo
    // step. The enumerated setters, by contrast, drop a write of the current value.
    fixture.map->setPoints(route);
    EXPECT_EQ(fixture.willChanges, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(fixture.map->requested.rawValue(), preview.rawValue());
    EXPECT_TRUE(fixture.undo->canUndo());

    fixture.map->setPoints(std::nullopt);
    // Undo has to bring back a whole list after the field was emptied, not just swap one list for
    // another.
    fixture.undo->undo();
    EXPECT_EQ(fixture.map->points(), route);
}

TEST(MapObject, UndoRestoresTheSameFieldOnly)
{
    MapFixture fixture;
    fixture.map->setCloudAltitude1(200);
    fixture.map->setCloudAltitude2(300);
    fixture.map->setZoomRange(4.0);
    // The steps come off in reverse: first the zoom range, then the second altitude, which returns
    // to 1000 while the first stays at 200. Both cloud layers have the same fields, so a step that
    // wrote to the wrong one would be noticed here.
    fixture.undo->undo();
    EXPECT_FALSE(fixture.map->zoomRange());
    fixture.undo->undo();
    EXPECT_EQ(fixture.map->cloudAltitude2(), 1000.0);
    EXPECT_EQ(fixture.map->cloudAltitude1(), 200.0);
    fixture.undo->redo();
    EXPECT_EQ(fixture.map->cloudAltitude2(), 300.0);
}

TEST(MapObject, LockedMapOrMissingUndoManager)
{
    MapFixture fixture;
    fixture.map->setLocked(true);
    // The reset follows the locking, which may leave marks of its own; what is counted afterwards
    // belongs to the refused writes.
    fixture.reset();
    fixture.map->setLineWidth(2);
    fixture.map->setPoints(Map::RoutePoints{routePoint(1)});
    fixture.map->setMapType(2);
    EXPECT_EQ(fixture.map->lineWidth(), 16.0);
    EXPECT_FALSE(fixture.map->points());
    EXPECT_EQ(fixture.map->mapType(), 0);
    EXPECT_FALSE(fixture.undo->canUndo());
    EXPECT_EQ(fixture.willChanges, 0);

    // This map has no document and so no undo manager. Its setters still store the values and
    // request updates; the two writes ask for the same four, and their union is those four.
    auto detached = SVModelObject::make<ProbeMap>(nullptr, nullptr);
    detached->setMapType(2);
    detached->setLineWidth(2);
    EXPECT_EQ(detached->mapType(), 2);
    EXPECT_EQ(detached->lineWidth(), 2.0);
    EXPECT_EQ(detached->requested.rawValue(), four.rawValue());
}

TEST(MapObject, HasWaypoints)
{
    struct Case {
        std::optional<Map::RoutePoints> locations;
        std::optional<Map::RoutePoints> points;
        bool expected;
    };
    // One named point in either list is enough, wherever it stands, as the third point of the
    // second case shows. Points without a name do not count as waypoints.
    const std::vector<Case> cases{
        {Map::RoutePoints{routePoint(1, QStringLiteral("Home"))}, std::nullopt, true},
        {std::nullopt, Map::RoutePoints{routePoint(1), routePoint(2), routePoint(3, QStringLiteral("Pass"))}, true},
        {Map::RoutePoints{}, Map::RoutePoints{routePoint(1), routePoint(2)}, false},
        {std::nullopt, std::nullopt, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Map map(nullptr, nullptr);
        map.setLocations(cases[i].locations);
        map.setPoints(cases[i].points);
        EXPECT_EQ(map.hasWaypoints(), cases[i].expected) << i;
    }
}

TEST(MapObject, MapRectSpansTheBoundsWhicheverIsLarger)
{
    Map map(nullptr, nullptr);
    map.setMinX(300);
    map.setMaxX(100);
    map.setMinY(50);
    map.setMaxY(250);
    // The size is the distance between the bounds, 200 each way, but the origin stays at minX and
    // minY. With minX at 300 and maxX at 100, the area starts at the larger bound.
    EXPECT_EQ(map.mapRect(), (platform::MapRect{300, 50, 200, 200}));
}

TEST(MapObject, TwoRenderersAndNoSmartGroups)
{
    Map map(nullptr, nullptr);
    // The image layer is here for contrast: the map answers both questions differently.
    SVImageObject image(nullptr, nullptr);
    EXPECT_EQ(map.layerRendererCount(), 2);
    EXPECT_FALSE(map.allowSmartGroup());
    EXPECT_EQ(image.layerRendererCount(), 1);
    EXPECT_TRUE(image.allowSmartGroup());
}

TEST(MapObject, ChildrenFollowTheMapsDocumentAndParent)
{
    auto map = SVModelObject::make<Map>(nullptr, nullptr);
    map->setRouteHeadFileRef(fileRef(QStringLiteral("/tmp/head.png")));
    map->setCloudFileRef1(fileRef(QStringLiteral("/tmp/a.png")));
    map->setCloudFileRef2(fileRef(QStringLiteral("/tmp/b.png")));
    auto document = std::make_shared<SVDocument>();
    map->setDocument(document);
    const auto children = map->mapChildObjects();
    // The seven objects a new map owns are joined by the three file references set above.
    EXPECT_EQ(children.size(), 10u);
    for (const auto &child : children) {
        EXPECT_EQ(child->document(), document) << child->instanceClassName().toStdString();
        EXPECT_EQ(child->parent(), map) << child->instanceClassName().toStdString();
    }
    map->setDocument(nullptr);
    // Taking the document away from the map must reach the children too, or they would go on
    // pointing at a document the map has left.
    EXPECT_FALSE(map->lineColor()->document());
}

TEST(MapObject, NoFieldSharesAnotherFieldsObjectAndEmptyObjectsAreRefused)
{
    MapFixture fixture;
    Map &map = *fixture.map;
    map.setLineColor(std::make_shared<SVColor>(0, 0, 1, 1));
    // The object already belongs to the line colour, so the setter has to store an equal one of
    // its own. A child has one parent and one field, and editing one colour must not alter the
    // other.
    map.setWaypointColor(map.lineColor());
    EXPECT_NE(map.waypointColor(), map.lineColor());
    EXPECT_TRUE(SVColor::areEqual(map.waypointColor(), map.lineColor()));
    EXPECT_EQ(map.waypointColor()->parent(), fixture.map);
    EXPECT_EQ(map.lineColor()->parent(), fixture.map);

    map.setCloudWindSpeed1(std::make_shared<SVPoint>(2, 3));
    map.setCloudWindSpeed2(map.cloudWindSpeed1());
    EXPECT_NE(map.cloudWindSpeed1(), map.cloudWindSpeed2());
    EXPECT_EQ(map.cloudWindSpeed2()->parent(), fixture.map);

    fixture.reset();
    // These fields are never empty, so a null is ignored: the old object stays and no undo step
    // appears.
    map.setLineColor(nullptr);
    map.setAnimationSpeed(nullptr);
    map.setCloudWindSpeed1(nullptr);
    map.setRouteHeadTintColor(nullptr);
    EXPECT_TRUE(map.lineColor() && map.animationSpeed() && map.cloudWindSpeed1() && map.routeHeadTintColor());
    EXPECT_FALSE(fixture.undo->canUndo());
}

TEST(MapObject, ThumbnailWithoutAPictureIsAPlainImageInTheAreasProportions)
{
    Map map(nullptr, nullptr);
    map.setMinX(0);
    map.setMaxX(400);
    map.setMinY(0);
    map.setMaxY(100);
    const std::optional<QImage> thumbnail = map.createThumbnail();
    ASSERT_TRUE(thumbnail);
    // The long side is 256, so an area of 400 by 100 gives a height of 256 * 100 / 400 = 64.
    EXPECT_EQ(thumbnail->size(), QSize(256, 64));

    map.setMapType(1);
    // An area without width has no proportions to follow, and the picture becomes a square of 256.
    // The other map type also has another plain colour.
    map.setMaxX(0);
    const std::optional<QImage> dark = map.createThumbnail();
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->size(), QSize(256, 256));
    EXPECT_NE(dark->pixel(0, 0), thumbnail->pixel(0, 0));
}

// Thousands of new maps must not hold a plain image each: those of one size and colour share their pixels,
// and drawing on one leaves the others as they were.
TEST(MapObject, PlainThumbnailsOfOneSizeAndColourShareTheirPixels)
{
    Map first(nullptr, nullptr);
    Map second(nullptr, nullptr);
    Map other(nullptr, nullptr);
    for (Map *map : {&first, &second, &other}) {
        map->setMaxX(400);
        map->setMaxY(100);
    }
    other.setMapType(1);
    std::optional<QImage> one = first.createThumbnail();
    const std::optional<QImage> two = second.createThumbnail();
    const std::optional<QImage> dark = other.createThumbnail();
    ASSERT_TRUE(one && two && dark);
    // constBits() does not detach a QImage, so equal addresses mean that both images really use
    // the same pixels.
    EXPECT_EQ(one->constBits(), two->constBits());
    EXPECT_NE(one->constBits(), dark->constBits());
    const QRgb plain = two->pixel(0, 0);
    // Writing to a shared QImage first gives it pixels of its own. The second image, and
    // thumbnails made later, must keep the plain colour.
    one->setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_EQ(two->pixel(0, 0), plain);
    EXPECT_EQ(first.createThumbnail()->pixel(0, 0), plain);
}

// The render draws on a background queue while the map is edited: it sees the style and area of some
// moment, a copy's included, and never the fields half written.
TEST(MapObject, ThumbnailFollowsEditsAndCopiesWhileItIsDrawnElsewhere)
{
    const auto map = SVModelObject::make<Map>(nullptr, nullptr);
    map->setMaxX(400);
    map->setMaxY(100);
    map->setMapType(1);
    const auto copy = map->deepCopyAs<Map>();
    ASSERT_TRUE(copy);
    const std::optional<QImage> copied = copy->createThumbnail();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->size(), QSize(256, 64));
    // The copy has taken over both the area and the map type, so its picture has the same shape
    // and colour as that of the original.
    EXPECT_EQ(copied->pixel(0, 0), map->createThumbnail()->pixel(0, 0));

    std::atomic<bool> editing{true};
    // Just the renderer touches the set while it runs, and it is read after the thread has been
    // joined, so it needs no lock.
    std::set<std::pair<int, int>> sizes;
    std::thread renderer([&] {
        while (editing) {
            if (const std::optional<QImage> image = map->createThumbnail())
                sizes.insert({image->width(), image->height()});
        }
    });
    for (int round = 0; round < 300; ++round) {
        // The height changes between 100 and 200, and the type goes round through 0, 1 and 2, so
        // the area and the style keep changing under the renderer.
        map->setMaxY(round % 2 ? 200 : 100);
        map->setMapType(round % 3);
    }
    editing = false;
    renderer.join();
    // Against a width of 400, the heights 100 and 200 give 64 and 128. Any other size would mean
    // that the area was read while it was being written.
    for (const auto &size : sizes)
        EXPECT_TRUE(size == std::make_pair(256, 64) || size == std::make_pair(256, 128))
            << size.first << " x " << size.second;
}

} // namespace map_object_tests
