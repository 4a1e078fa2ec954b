/*
 * Drives the tile view from both sides, as a user with wheel, mouse and pinch events and as a tile
 * source that answers late, then checks the visible rectangle, the grabbed pixels and the tiles
 * asked for. Most tests use a fixture joining a view to a scripted source, which holds requests
 * until the test answers them, so the view can be examined while tiles are still loading. Tests
 * grab the view before looking at what it asked for. Each view gets its own memory cache, so no
 * tile from another test can satisfy a request.
 */
#include "MapTileFixtures.h"

#include "support/TestSupport.h"

#include "platform/maps/MapProjection.h"
#include "platform/maptiles/MapTileRequest.h"
#include "platform/maptiles/MapTileView.h"
#include "platform/maptiles/OfflineMapTileSource.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointingDevice>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>

using namespace platform;

namespace {

constexpr double worldSize = MapRect::worldSize;

// A source that answers when the test says so: a tile of one colour per level.
class ScriptedSource : public MapTileSource {
public:
    QString identifier() const override { return QStringLiteral("scripted"); }
    Cancellable request(const MapTileKey &tile, MapStyle, Completion completion) override
    {
        // The request is shared: the source keeps it to answer later, and the token made from it
        // lets the view cancel it meanwhile.
        auto request = std::make_shared<MapTileRequest<QImage>>(std::move(completion));
        requests.push_back({tile, request});
        ++asked[key(tile)];
        return MapTileRequest<QImage>::token(request);
    }
    QString status(MapStyle) const override { return statusText; }

    // The colour tells which level a pixel was drawn from: level 1 has hue 40, level 3 hue 120.
    // Hues repeat after nine levels, so level 9 looks like level 0.
    static QColor colour(int level) { return QColor::fromHsv((level * 40) % 360, 200, 220); }
    // Answers every request still standing for tiles of the level (all when negative).
    void answer(int level = -1)
    {
        // The list is moved out before any completion runs. A completion may lead to new requests,
        // which then land in the emptied member and not in the list being walked.
        auto pending = std::move(requests);
        requests.clear();
        for (auto &[tile, request] : pending) {
            if (level >= 0 && tile.z != level) {
                requests.push_back({tile, request});
                continue;
            }
            QImage image(256, 256, QImage::Format_RGB32);
            image.fill(colour(tile.z));
            request->complete(image);
        }
    }
    // Cancelled requests stay in the list until they are answered, so they are filtered out here.
    std::vector<MapTileKey> standing() const
    {
        std::vector<MapTileKey> keys;
        for (const auto &[tile, request] : requests) {
            if (!request->isCancelled())
                keys.push_back(tile);
        }
        return keys;
    }
    static QString key(const MapTileKey &t) { return QStringLiteral("%1/%2/%3").arg(t.z).arg(t.x).arg(t.y); }

    std::vector<std::pair<MapTileKey, std::shared_ptr<MapTileRequest<QImage>>>> requests;
    std::map<QString, int> asked;
    QString statusText;
};

// The view with its overlay hook and protected moves open to the tests.
class TestView : public MapTileView {
public:
    using MapTileView::MapTileView;
    using MapTileView::panBy;
    using MapTileView::zoomBy;
    int overlayPaints = 0;
    QRect overlayClip;

protected:
    // Records the call and the clip, and marks the top left corner with a 4 x 4 black square.
    // Tests read tile colours away from that corner.
    void paintOverlays(QPainter &painter) override
    {
        ++overlayPaints;
        overlayClip = painter.clipBoundingRect().toRect();
        painter.fillRect(QRect(0, 0, 4, 4), Qt::black);
    }
};

struct ViewFixture {
    // Has to be declared before the view, whose initialiser passes it on; members are initialised
    // in order of declaration.
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    TestView view{nullptr, source};

    ViewFixture(QSize size = {512, 384})
    {
        // A cache of its own: tiles of other tests' sources stay out.
        view.setTileCache(std::make_shared<MapTileMemoryCache>());
        view.resize(size);
        // A resize reaches a hidden widget only when it is shown or asked to lay out.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
    }
    QImage grab() { return view.grab().toImage(); }
};

void wheel(QWidget &widget, QPointF at, int angle)
{
    // The pixel delta is left empty, so only the angle can drive the zoom. Angles are in eighths
    // of a degree, with 120 for one notch of a common wheel. The event is handled before sendEvent
    // returns, so callers can check the view at once.
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

void mouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt tells the button that caused an event from those held during it: a move has no causing
    // button but lists the held one, a release names its button and holds none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Compares x without wrapping, so the same place one world over counts as different.
void expectNear(const MapPoint &a, const MapPoint &b, double tolerance = 1e-3)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

// Europe, about two thousand kilometres across.
MapRect europe()
{
    // Map y grows southwards, so the northern corner has the smaller y and the height comes out
    // positive.
    const MapPoint nw = MapProjection::mapPoint({55.0, -5.0});
    const MapPoint se = MapProjection::mapPoint({40.0, 20.0});
    return MapRect{nw.x, nw.y, se.x - nw.x, se.y - nw.y};
}

} // namespace

TEST(MapTileViewTests, TheMapPointUnderThePointerStaysThereThroughAWheelZoom)
{
    ViewFixture f;
    f.view.setVisibleMapRect(europe());
    struct Case {
        QPointF at;
        int angle;
    };
    const std::vector<Case> cases = {{{256, 192}, 120}, {{10, 20}, 120},   {{500, 370}, -120},
                                     {{100, 300}, 480}, {{400, 50}, -360}, {{0, 0}, 15}};
    // The view is not reset between cases, so each starts from the scale and place the last one
    // left.
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 by %3").arg(c.at.x()).arg(c.at.y()).arg(c.angle).toStdString());
        const MapPoint before = f.view.mapPoint(c.at);
        const double scale = f.view.zoomScale();
        wheel(f.view, c.at, c.angle);
        // An angle of 240 doubles the scale: one notch of 120 gives a factor of about 1.414, 480
        // gives 4, and -360 gives about 0.354.
        EXPECT_NEAR(f.view.zoomScale() / scale, std::pow(2.0, c.angle / 240.0), 1e-9);
        // With the world 256 pixels wide at level 0, this allows a millionth of such a pixel.
        expectNear(f.view.mapPoint(c.at), before, 1e-6 * worldSize / 256);
        const QPointF back = f.view.viewPoint(before);
        EXPECT_NEAR(back.x(), c.at.x(), 1e-6);
        EXPECT_NEAR(back.y(), c.at.y(), 1e-6);
    }
}

TEST(MapTileViewTests, ADragMovesTheMapWithThePointerAsOneUserChange)
{
    ViewFixture f;
    f.view.setVisibleMapRect(europe());
    std::vector<MapTileView::VisibleRectChange> changes;
    auto subscription = f.view.visibleRectChanges().sink([&](const auto &change) { changes.push_back(change); });
    const MapPoint grabbed = f.view.mapPoint({100, 100});
    mouse(f.view, QEvent::MouseButtonPress, {100, 100});
    mouse(f.view, QEvent::MouseMove, {130, 110});
    mouse(f.view, QEvent::MouseMove, {160, 130});
    mouse(f.view, QEvent::MouseButtonRelease, {160, 130});
    expectNear(f.view.mapPoint({160, 130}), grabbed);
    // One change for each of the two moves; the press and the release report none.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes.back().byUser);
    EXPECT_EQ(changes.back().rect, f.view.visibleMapRect());

    // Without pan on drag the map stays; a right-button drag never pans.
    f.view.setPanOnDrag(false);
    const MapRect still = f.view.visibleMapRect();
    mouse(f.view, QEvent::MouseButtonPress, {100, 100});
    mouse(f.view, QEvent::MouseMove, {200, 200});
    mouse(f.view, QEvent::MouseButtonRelease, {200, 200});
    // Dragging is allowed again first, so that the right button alone is what keeps the map still.
    f.view.setPanOnDrag(true);
    mouse(f.view, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
    mouse(f.view, QEvent::MouseMove, {200, 200}, Qt::RightButton);
    mouse(f.view, QEvent::MouseButtonRelease, {200, 200}, Qt::RightButton);
    EXPECT_EQ(f.view.visibleMapRect(), still);

    // Setting the rectangle is not the user's change; setting the same one again is no change at all.
    changes.clear();
    f.view.setVisibleMapRect(europe());
    f.view.setVisibleMapRect(europe());
    // The drag had moved the view off Europe, so the first call changes it and the second finds it
    // in place.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes.front().byUser);
}

TEST(MapTileViewTests, TheMapWrapsAcrossTheHundredAndEightiethMeridian)
{
    ViewFixture f;
    // Fiji, a few degrees each side of the meridian.
    const MapPoint nw = MapProjection::mapPoint({-12.0, 174.0});
    // The rectangle stops at the meridian itself. The three pans then push the map 300 pixels
    // left, which carries the view east across it.
    const MapPoint se = MapProjection::mapPoint({-22.0, 180.0});
    f.view.setVisibleMapRect(MapRect{nw.x, nw.y, se.x - nw.x, se.y - nw.y});
    for (int step = 0; step < 3; ++step)
        f.view.panBy({-100, 0});
    const MapRect visible = f.view.visibleMapRect();
    EXPECT_GE(visible.x, 0.0);
    // The left edge is kept from 0 up to, but not including, the world's width; only the right
    // edge may run past it.
    EXPECT_LT(visible.x, worldSize);
    ASSERT_TRUE(visible.spans180thMeridian()) << visible.x;
    // x grows steadily across the view, past the world's edge.
    EXPECT_GT(f.view.mapPoint({500, 10}).x, worldSize);
    EXPECT_LT(f.view.mapPoint({10, 10}).x, worldSize);
    // Points on both sides are placed where they are seen: west of the meridian left of east of it.
    const QPointF west = f.view.viewPoint(MapProjection::mapPoint({-17.0, 179.0}));
    // Longitude -179 lies near x = 0 in the world, so the view has to place its copy one world
    // further east. The two points are 2 of 360 degrees apart, which gives the distance expected
    // below.
    const QPointF east = f.view.viewPoint(MapProjection::mapPoint({-17.0, -179.0}));
    EXPECT_LT(west.x(), east.x());
    EXPECT_NEAR(east.x() - west.x(), 2.0 / 360.0 * worldSize * f.view.zoomScale(), 1e-6);
    // The tiles asked for lie on both sides: the world's last column and its first.
    f.grab();
    bool first = false, last = false;
    for (const MapTileKey &key : f.source->standing()) {
        first = first || key.x == 0;
        // Level z has 2^z columns: at level 3 the last is 7.
        last = last || key.x == (1 << key.z) - 1;
    }
    EXPECT_TRUE(first && last);
}

TEST(MapTileViewTests, TheViewEndsWithTheWorldNorthAndSouth)
{
    ViewFixture f;
    f.view.setVisibleMapRect(europe());
    // The view shows at least Europe's 25 degrees across 512 pixels, so the world is at most 512 x
    // 360 / 25, about 7,373 pixels, on a side. Fifty pans of 400 make 20,000, well past the
    // northern edge, where the view has to stop.
    for (int step = 0; step < 50; ++step)
        f.view.panBy({0, 400});
    EXPECT_NEAR(f.view.visibleMapRect().minY(), 0.0, 1e-6);
    for (int step = 0; step < 100; ++step)
        f.view.panBy({0, -400});
    EXPECT_NEAR(f.view.visibleMapRect().maxY(), worldSize, 1e-6);
    // Zoomed out as far as it goes, the world's height fills the view's.
    for (int step = 0; step < 40; ++step)
        wheel(f.view, {100, 100}, -480);
    // At this limit the view's 384 pixels cover the whole height of the world, so there is no room
    // left to move north or south.
    EXPECT_NEAR(f.view.zoomScale(), f.view.minimumZoomScale(), 1e-15);
    EXPECT_NEAR(f.view.visibleMapRect().height, worldSize, 1e-3);
    EXPECT_NEAR(f.view.visibleMapRect().minY(), 0.0, 1e-3);
    // And in as far as the maximum.
    for (int step = 0; step < 100; ++step)
        wheel(f.view, {100, 100}, 480);
    EXPECT_DOUBLE_EQ(f.view.zoomScale(), f.view.maximumZoomScale());
    EXPECT_EQ(f.view.tileZoomLevel(), MapTileKey::maxZoom);
}

TEST(MapTileViewTests, ASetRectangleIsShownWholeAndCentred)
{
    struct Case {
        const char *name;
        MapRect rect;
        bool shown;
    };
    // The smaller of the two possible scales wins. In the 512 x 384 view the wide rectangle allows
    // 512 / 4.0e6 = 0.000128 across and 384 / 1.0e6 = 0.000384 down; at 0.000128 it touches left
    // and right, and 3.0e6 of height is shown around its 1.0e6. The tall one touches top and
    // bottom.
    const MapRect wide{1.0e8, 0.9e8, 4.0e6, 1.0e6};
    const MapRect tall{1.0e8, 0.9e8, 1.0e6, 4.0e6};
    const double nan = std::nan("");
    const std::vector<Case> cases = {{"wide", wide, true},
                                     {"tall", tall, true},
                                     {"empty", MapRect{1.0e8, 1.0e8, 0.0, 1.0e6}, false},
                                     {"not a number", MapRect{nan, 1.0e8, 1.0e6, 1.0e6}, false},
                                     {"infinite", MapRect{1.0e8, 1.0e8, INFINITY, 1.0e6}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        const MapRect before = f.view.visibleMapRect();
        f.view.setVisibleMapRect(c.rect);
        const MapRect shown = f.view.visibleMapRect();
        if (!c.shown) {
            // A rectangle that gives no usable scale is ignored, and the view keeps the one it
            // had.
            EXPECT_EQ(shown, before);
            continue;
        }
        EXPECT_LE(shown.minX(), c.rect.minX() + 1e-6);
        EXPECT_GE(shown.maxX(), c.rect.maxX() - 1e-6);
        EXPECT_LE(shown.minY(), c.rect.minY() + 1e-6);
        EXPECT_GE(shown.maxY(), c.rect.maxY() - 1e-6);
        // One pair of edges touches.
        EXPECT_TRUE(std::abs(shown.width - c.rect.width) < 1e-3 || std::abs(shown.height - c.rect.height) < 1e-3);
        EXPECT_NEAR(shown.x + shown.width / 2, c.rect.x + c.rect.width / 2, 1e-6);
        EXPECT_NEAR(shown.y + shown.height / 2, c.rect.y + c.rect.height / 2, 1e-6);
    }
    // Set before the view was laid out, the rectangle fills it at its final size.
    auto source = std::make_shared<ScriptedSource>();
    TestView hidden(nullptr, source);
    hidden.setTileCache(std::make_shared<MapTileMemoryCache>());
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    // Set while the view lacks its final size, so the rectangle must be kept and fitted again
    // after the resize. At 800 x 200 the view has the same 4 to 1 shape, so it is filled both
    // ways: 800 / 4.0e6 = 200 / 1.0e6 = 0.0002.
    hidden.setVisibleMapRect(wide);
    hidden.resize(800, 200);
    hidden.show();
    QApplication::processEvents();
    EXPECT_NEAR(hidden.visibleMapRect().width, wide.width, 1e-3);
    EXPECT_NEAR(hidden.zoomScale(), 800 / wide.width, 1e-15);
}

TEST(MapTileViewTests, ItDrawsTheVisibleTilesOfTheNearestLevelWithCoarserOnesStandingIn)
{
    ViewFixture f({512, 512});
    f.view.setVisibleMapRect(MapRect::world());
    // The world fills 512 pixels, which is two tiles of 256 each way: level 1, with four tiles in
    // all.
    ASSERT_EQ(f.view.tileZoomLevel(), 1);
    f.grab();
    EXPECT_EQ(f.source->standing().size(), 4u);
    f.source->answer();
    testsupport::drainMainQueue();
    QImage image = f.grab();
    EXPECT_EQ(image.pixelColor(100, 300).rgb(), ScriptedSource::colour(1).rgb());
    EXPECT_EQ(image.pixelColor(400, 100).rgb(), ScriptedSource::colour(1).rgb());
    const int paints = f.view.overlayPaints;
    f.grab();
    EXPECT_EQ(f.view.overlayPaints, paints + 1);
    EXPECT_EQ(f.view.overlayClip, QRect(0, 0, 512, 512));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black)) << "overlays are drawn over the tiles";

    // Two levels deeper: the new tiles are asked for, and the level-1 tiles stand in meanwhile.
    wheel(f.view, {256, 256}, 480);
    // An angle of 480 makes the scale four times as large, so the world is 2,048 pixels wide, or
    // eight tiles: level 3.
    ASSERT_EQ(f.view.tileZoomLevel(), 3);
    image = f.grab();
    EXPECT_EQ(image.pixelColor(300, 300).rgb(), ScriptedSource::colour(1).rgb());
    for (const MapTileKey &key : f.source->standing())
        EXPECT_EQ(key.z, 3);
    // A quarter of the world: two by two tiles of level 3, none for the edges they only touch.
    EXPECT_EQ(f.source->standing().size(), 4u);
    // A tile asked for once is not asked for again while it loads.
    f.grab();
    for (const auto &[key, count] : f.source->asked)
        EXPECT_EQ(count, 1) << key.toStdString();
    f.source->answer(3);
    image = f.grab();
    EXPECT_EQ(image.pixelColor(300, 300).rgb(), ScriptedSource::colour(3).rgb());
    // At rest nothing runs: no timer of the view's, nothing more asked.
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(&f.view).isEmpty());
    EXPECT_TRUE(f.source->standing().empty());

    // Panned away, the tiles out of sight that still load are cancelled.
    wheel(f.view, {256, 256}, 240);
    f.grab();
    const size_t before = f.source->standing().size();
    // Without tiles still loading, the check for cancelled requests below would prove nothing.
    ASSERT_GT(before, 0u);
    // Four pans make 2,000 pixels, far more than the view's 512 but less than the 4,096 of the
    // world at this scale, so the tiles asked for before are out of sight and have not come round
    // again.
    for (int step = 0; step < 4; ++step)
        f.view.panBy({-500, 0});
    f.grab();
    for (const auto &[tile, request] : f.source->requests) {
        // This is the place of one copy of the tile. Near the meridian the visible copy may be the
        // one a world further east, so that is tried as well.
        const QRectF seen = f.view.viewRect(tile.mapRect());
        if (request->isCancelled())
            continue;
        // Standing requests are for tiles in view (one world over or not).
        const QRectF shifted = seen.translated(worldSize * f.view.zoomScale(), 0);
        EXPECT_TRUE(seen.intersects(QRectF(0, 0, 512, 512)) || shifted.intersects(QRectF(0, 0, 512, 512)))
            << ScriptedSource::key(tile).toStdString();
    }
}

TEST(MapTileViewTests, TheSourcesStatusIsShownOnceItIsKnown)
{
    ViewFixture f;
    std::vector<QString> statuses;
    auto subscription = f.view.statusChanges().sink([&](const QString &s) { statuses.push_back(s); });
    f.source->statusText = OfflineWorldMap::missingDataStatus();
    f.grab();
    f.source->answer();
    EXPECT_EQ(f.view.status(), OfflineWorldMap::missingDataStatus());
    // However many tiles the source answers, an unchanged status is announced once.
    EXPECT_EQ(statuses, std::vector<QString>{OfflineWorldMap::missingDataStatus()});
}

TEST(MapTileViewTests, WithoutMapDataTheViewDrawsItsBackgroundAndSaysSo)
{
    const QString folder = testsupport::temporaryFolder();
    auto map = std::make_shared<OfflineWorldMap>(
        OfflineWorldMap::Files{folder + QStringLiteral("/none.gpkg"), folder + QStringLiteral("/none.jpg")});
    for (const MapStyle style : {MapStyle::standardLight, MapStyle::satellite}) {
        TestView view(nullptr, std::make_shared<OfflineMapTileSource>(map));
        view.setTileCache(std::make_shared<MapTileMemoryCache>());
        view.setMapStyle(style);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 200);
        view.show();
        view.grab();
        // The offline source may answer after the grab has returned, so the test runs events until
        // the status arrives.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !view.status().isEmpty(); }));
        EXPECT_EQ(view.status(), OfflineWorldMap::missingDataStatus());
        const QImage image = view.grab().toImage();
        EXPECT_EQ(image.pixelColor(150, 100).rgb(), OfflineWorldMap::palette(style).water.rgb());
        // The two grabs paint the overlay at least twice; showing the view may add more.
        EXPECT_GE(view.overlayPaints, 2) << "overlays are drawn without tiles";
    }
}

TEST(MapTileViewTests, APinchZoomsAboutItsCentre)
{
    ViewFixture f;
    f.view.setVisibleMapRect(europe());
    // Off the view's centre of (256, 192), so a zoom about that centre would move the point and
    // fail the check.
    const QPointF at(300, 100);
    const MapPoint before = f.view.mapPoint(at);
    const double scale = f.view.zoomScale();
    QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                              f.view.mapToGlobal(at), f.view.mapToGlobal(at), 0.5, QPointF(), 0);
    QApplication::sendEvent(&f.view, &event);
    // The gesture's value is a relative change: 0.5 multiplies the scale by 1 + 0.5.
    EXPECT_NEAR(f.view.zoomScale(), scale * 1.5, 1e-15);
    expectNear(f.view.mapPoint(at), before);
}
