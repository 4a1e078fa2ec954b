// The map view wrapper: the labels of the map and stage areas, the write-back of the visible area only on
// a real change, the route's annotations and runs in step with the route, and the map style.

#include "MapViewFixtures.h"

#include "mapassistant/SVLocationPointAnnotation.h"
#include "mapassistant/SVMapAnnotationView.h"
#include "mapassistant/SVMapAssistantImages.h"
#include "mapassistant/SVMapLabelAnnotation.h"
#include "mapassistant/SVMapRoutePolyline.h"
#include "mapassistant/SVMapRouteRenderer.h"
#include "mapassistant/SVRoutePointAnnotation.h"

#include "theme/SVColorTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mapviewfixtures;

namespace {

// Neither value survives a cast to int, so a label has to catch them before it cuts the fraction
// off.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// An absolute tolerance of 1e-9 degrees absorbs the rounding of the projection between map points
// and degrees. A coordinate that holds a NaN matches nothing, not even itself, and longitudes of
// 180 and -180 count as different places.
bool sameCoordinate(const platform::MapCoordinate &a, const platform::MapCoordinate &b)
{
    return std::abs(a.latitude - b.latitude) < 1e-9 && std::abs(a.longitude - b.longitude) < 1e-9;
}

// The areas are rectangles in projected map points while annotations carry latitude and longitude,
// so a corner has to pass through the projection before the two can be compared.
platform::MapCoordinate coordinateOf(const platform::MapPoint &point)
{
    return platform::MapProjection::coordinate(point);
}

} // namespace

TEST(MapView, TheLabelTextGivesTheSizesIntegerPartsAndZeroForWhatIsNoNumber)
{
    // U+2715 is the sign the label shows between the two numbers. It is not the × that the case
    // descriptions use, so the two must not be swapped.
    const QString x = QString(QChar(0x2715));
    struct Case {
        const char *what;
        QString title;
        QSizeF size;
        QString text;
    };
    const Case cases[] = {
        {"the map picture of a 1920 × 1080 stage", "Map", {2112, 1188}, "Map 2112 " + x + " 1188 px"},
        {"the stage", "Stage", {1920, 1080}, "Stage 1920 " + x + " 1080 px"},
        {"fractions are cut, not rounded", "Map", {2111.9, 1187.5}, "Map 2111 " + x + " 1187 px"},
        {"a width that is not a number", "Map", {notANumber, 1188}, "Map 0 " + x + " 1188 px"},
        {"an infinite height", "Map", {2112, infinity}, "Map 2112 " + x + " 0 px"},
        {"a size too large for an integer", "Map", {1e300, -1e300}, "Map 0 " + x + " 0 px"},
        {"nothing yet", "Stage", {0, 0}, "Stage 0 " + x + " 0 px"},
    };
    // The label text needs no map, so the function is called directly. A finite size beyond the
    // range of an integer gives 0 like NaN does, not the largest integer: both 1e300 and -1e300
    // end as 0. In C++ casting such a double to int is undefined, so the range has to be tested
    // before the cast.
    for (const Case &c : cases)
        EXPECT_EQ(SVMacMapView::labelText(c.title, c.size), c.text) << c.what;
}

TEST(MapView, TheLabelsSitAtTheCornersOfTheAreasAndFollowTheFrameATenthOfASecondLate)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    ASSERT_TRUE(map.annotationMapLabel && map.annotationStageLabel);
    // Kept from before the drag, to show further down that a larger frame changes the render size.
    const QSize renderSize = shown.controller->renderSize();
    EXPECT_EQ(map.annotationMapLabel->text(), SVMacMapView::labelText(QStringLiteral("Map"), QSizeF(renderSize)));
    EXPECT_EQ(map.annotationStageLabel->text(), SVMacMapView::labelText(QStringLiteral("Stage"), QSizeF(1920, 1080)));
    // Moved from their first places a tenth of a second after the map was made.
    EXPECT_TRUE(waitFor([&] {
        return sameCoordinate(map.annotationMapLabel->coordinate(), coordinateOf(shown.area().mapRect().bottomLeft()));
    }));
    // The map label stands above the frame's top left corner, the stage label inside the stage area's.
    const auto mapLabel = map.view(*map.annotationMapLabel);
    const auto stageLabel = map.view(*map.annotationStageLabel);
    ASSERT_TRUE(mapLabel && stageLabel);
    const QPointF frameCorner = shown.frame().topLeft();
    // Both views are handed the same corner, so their rectangles differ only in how each view lays
    // itself around that point: the map label meets it with its bottom edge, the stage label with
    // its top edge. Half a pixel of rounding is allowed.
    const QRectF mapLabelFrame = mapLabel->frame(frameCorner);
    EXPECT_NEAR(mapLabelFrame.bottom(), frameCorner.y(), 0.5);
    EXPECT_NEAR(mapLabelFrame.left(), frameCorner.x(), 0.5);
    const QRectF stageLabelFrame = stageLabel->frame(frameCorner);
    EXPECT_NEAR(stageLabelFrame.top(), frameCorner.y(), 0.5);

    // A drag of the frame's corner: the labels move once the drag rests.
    const QRectF f = shown.frame();
    mapsheetfixtures::drag(map, {f.topLeft(), f.topLeft() + QPointF(-60, -30)});
    // The area itself has its new rectangle as soon as the drag is over; only the labels lag
    // behind. The next check therefore has to follow directly, since any waiting in between could
    // let the labels catch up.
    const MapRect moved = shown.area().mapRect();
    EXPECT_FALSE(sameCoordinate(map.annotationMapLabel->coordinate(), coordinateOf(moved.bottomLeft())))
        << "not at once";
    EXPECT_TRUE(waitFor(
        [&] { return sameCoordinate(map.annotationMapLabel->coordinate(), coordinateOf(moved.bottomLeft())); }));
    // The wait above watches the map label only. The stage label is checked without a wait of its
    // own, so both labels have to move in the same step.
    EXPECT_TRUE(
        sameCoordinate(map.annotationStageLabel->coordinate(), coordinateOf(shown.area().stageRect().bottomLeft())));
    EXPECT_NE(shown.controller->renderSize(), renderSize) << "a larger frame for the same stage";
    EXPECT_EQ(map.annotationMapLabel->text(),
              SVMacMapView::labelText(QStringLiteral("Map"), QSizeF(shown.controller->renderSize())));
    EXPECT_EQ(map.annotationStageLabel->text(), SVMacMapView::labelText(QStringLiteral("Stage"), QSizeF(1920, 1080)))
        << "the stage keeps its size";
}

TEST(MapView, OneChangeOfTheVisibleAreaIsWrittenBackOnceAndTheStateMovesTheMap)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    // The comparison is exact: the wrapper stores the map's rectangle as it is, and a value that
    // was converted on the way could differ in its last digits.
    EXPECT_EQ(shown.area().viewRect(), map.visibleMapRect()) << "in step once shown";
    EXPECT_DOUBLE_EQ(shown.controller->zoomScale(), map.zoomScale());
    int writes = 0;
    // Counting starts once the map is shown and in step, so the writes of the first layout are not
    // included.
    const auto counting = shown.area().viewRectProperty().didSet().sink([&writes](const MapRect &) { ++writes; });

    // One pan of the map.
    shown.controller->isSpaceKeyDown = true;
    // The path has two legs, so the visible area changes more than once on the way, yet a single
    // write is expected at its end.
    mapsheetfixtures::drag(map, {{400, 300}, {450, 320}, {520, 340}});
    shown.controller->isSpaceKeyDown = false;
    // The result of the wait is not checked here, because a timeout shows up below as 0 writes
    // instead of 1. The pause after it gives a surplus write time to arrive and be counted.
    waitFor([&] { return writes > 0; });
    settle(50);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(shown.area().viewRect(), map.visibleMapRect());
    settle(50);
    EXPECT_EQ(writes, 1) << "the write-back did not start another round";

    // A resize writes the new rectangle and zoom back, once.
    writes = 0;
    shown.wrapper->resize(1000, 600);
    // The window system resizes a window in its own time.
    ASSERT_TRUE(waitFor([&map] { return map.width() == 1000; }));
    waitFor([&] { return writes > 0; });
    settle(50);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(shown.area().viewRect(), map.visibleMapRect());
    EXPECT_DOUBLE_EQ(shown.controller->zoomScale(), map.zoomScale());

    // The controller's own moves reach the map.
    shown.controller->scrollToSelectedMapRect();
    waitFor([&] { return shown.area().viewRect() == map.visibleMapRect(); });
    const platform::MapPoint centre = map.centerMapPoint();
    const MapRect frame = shown.area().mapRect();
    // The scroll puts the middle of the frame in the middle of the map. The tolerance is one
    // hundredth of the frame's own side, so for a frame 1000 map points wide the centre may be off
    // by 10.
    EXPECT_NEAR(centre.x, frame.x + frame.width / 2, frame.width * 0.01);
    EXPECT_NEAR(centre.y, frame.y + frame.height / 2, frame.height * 0.01);
    EXPECT_EQ(shown.area().viewRect(), map.visibleMapRect());
}

TEST(MapView, RouteChangesInABurstReachTheMapOnceAndReuseTheAnnotations)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    RoutePoints points = shown.pointsAt({{100, 100}, {200, 150}, {300, 100}, {400, 150}});
    // The named point is one of the two erased below, so the burst also takes a point with a name
    // out of the route.
    points[2].waypointName = QStringLiteral("Pass");
    shown.setRoute(points);
    ASSERT_EQ(map.annotationsRoute.size(), 4u);
    // The list is copied, so it still holds the four old entries after the map has shortened its
    // own. Comparing entries later compares identity: the same annotation object, not merely an
    // equal one.
    const auto before = map.annotationsRoute;
    const auto overlaysBefore = map.routeOverlays();

    // Three changes within one turn: nothing moves until the burst has rested.
    for (int step = 0; step < 3; ++step) {
        // Each round starts again from the full route, so the changes do not add up. The half-open
        // range erases indices 1 and 2 and leaves the first and fourth points; the first is
        // shifted by 0, 0.001 and then 0.002 degrees, and the last of these must win.
        RoutePoints changed = points;
        changed.erase(changed.begin() + 1, changed.begin() + 3);
        changed.front().longitude += 0.001 * step;
        shown.controller->setRoutePoints(changed);
    }
    // Checked before the event loop gets a turn: the map still shows all four points and the same
    // overlay objects.
    EXPECT_EQ(map.annotationsRoute.size(), 4u);
    EXPECT_EQ(map.routeOverlays(), overlaysBefore);
    ASSERT_TRUE(waitFor([&map] { return map.annotationsRoute.size() == 2u; }));
    // The annotations reach their new number first; the pause lets the overlays and views settle
    // and would expose a late second update.
    settle(20);
    const auto &route = *shown.controller->route().points();
    ASSERT_EQ(route.size(), 2u);
    ASSERT_EQ(map.annotationsRoute.size(), 2u);
    // Deleting two points drops the last two annotations; the first two take the remaining points.
    EXPECT_EQ(map.annotationsRoute[0], before[0]);
    EXPECT_EQ(map.annotationsRoute[1], before[1]);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(sameCoordinate(map.annotationsRoute[k]->coordinate(), {route[k].latitude, route[k].longitude}));
        EXPECT_EQ(map.annotationsRoute[k]->isWaypoint(), route[k].isWaypoint());
    }
    // The views of the two dropped annotations have to go as well; views left behind would make
    // this 6.
    EXPECT_EQ(map.annotationViews().size(), 2u + 2u) << "the two labels and two route points";
    ASSERT_EQ(map.routeOverlays().size(), 1u);
    EXPECT_EQ(map.routeOverlays().front()->coordinates.size(), 2u);

    // A point made a waypoint changes its marker; its annotation and view stay.
    const auto pointView = map.view(*map.annotationsRoute[1]);
    ASSERT_TRUE(pointView);
    EXPECT_EQ(pointView->image(), SVMapAssistantImages::image(QStringLiteral("map-assistant-track-point")));
    shown.controller->toggleWaypoint(1);
    EXPECT_TRUE(waitFor(
        [&] { return pointView->image() == SVMapAssistantImages::image(QStringLiteral("map-assistant-way-point")); }));
    EXPECT_EQ(map.annotationsRoute[1], before[1]);
    EXPECT_EQ(map.view(*map.annotationsRoute[1]), pointView);

    // Locations likewise.
    shown.controller->setLocations(shown.pointsAt({{500, 500}, {520, 480}}));
    EXPECT_TRUE(waitFor([&map] { return map.annotationsLocations.size() == 2u; }));
    // An empty optional, not an empty list, is what takes the locations away.
    shown.controller->setLocations(std::nullopt);
    EXPECT_TRUE(waitFor([&map] { return map.annotationsLocations.empty(); }));
}

TEST(MapView, TheRouteIsDrawnInRunsOfOneOpacityThatFollowTheEditMode)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    const RoutePoints plain = shown.pointsAt({{100, 100}, {200, 150}, {300, 100}, {400, 150}});
    // An opacity holds from its point onwards until another point sets one, and a route starts at
    // 1.0. Set on the third of four points, it splits the line into points 1 to 3 and points 3 to
    // 4. The lengths 3 and 2 add up to 5 because the third point belongs to both runs.
    RoutePoints halfFromThird = plain;
    halfFromThird[2].opacity = 0.5;
    RoutePoints hidden = plain;
    hidden[0].opacity = 0.0;
    struct Case {
        const char *what;
        std::optional<RoutePoints> points;
        std::vector<std::size_t> runLengths;
        QStringList subtitles;
        std::vector<double> routeAlphas;
    };
    const Case cases[] = {
        {"no opacity set", plain, {4}, {"1.0"}, {1.0}},
        {"half from the third point", halfFromThird, {3, 2}, {"1.0", "0.5"}, {1.0, 0.5}},
        {"invisible from the start", hidden, {4}, {"0.0"}, {0.0}},
        {"no route", std::nullopt, {}, {}, {}},
    };
    for (const Case &c : cases) {
        // The inner loop at the end of each round leaves the locations mode behind, in which every
        // run is faint, so the route mode has to be restored before the alphas are read.
        shown.controller->setEditMode(Controller::EditMode::route);
        shown.setRoute(c.points.value_or(RoutePoints{}));
        // The map is given the optional itself, so the last case tests an absent route, whereas
        // the controller's side gets an empty one.
        map.updateRouteOverlays(c.points);
        // A wrong number of runs ends the test here, since the loops below index the overlays,
        // renderers and expected lists in parallel.
        ASSERT_EQ(map.routeOverlays().size(), c.runLengths.size()) << c.what;
        const auto renderers = map.routeRenderers();
        for (std::size_t k = 0; k < c.runLengths.size(); ++k) {
            EXPECT_EQ(map.routeOverlays()[k]->coordinates.size(), c.runLengths[k]) << c.what;
            EXPECT_EQ(map.routeOverlays()[k]->subtitle, c.subtitles[k]) << c.what;
            EXPECT_DOUBLE_EQ(renderers[k]->alpha(), c.routeAlphas[k]) << c.what;
            EXPECT_DOUBLE_EQ(renderers[k]->lineWidth(), 3.0);
            EXPECT_EQ(renderers[k]->strokeColor(), QColor(255, 0, 0));
            EXPECT_EQ(renderers[k]->lineCap(), Qt::RoundCap);
            EXPECT_EQ(renderers[k]->lineJoin(), Qt::RoundJoin);
        }
        // Two runs meet at the point where the opacity changes.
        if (c.runLengths.size() == 2) {
            EXPECT_TRUE(sameCoordinate(map.routeOverlays()[0]->coordinates.back(),
                                       map.routeOverlays()[1]->coordinates.front()));
        }
        // The other modes draw every run faint, the same renderers.
        for (const auto mode : {Controller::EditMode::map, Controller::EditMode::locations}) {
            shown.controller->setEditMode(mode);
            EXPECT_EQ(map.routeRenderers(), renderers) << c.what;
            // The faint alpha is fixed and not multiplied with the run's own opacity: runs of 1.0,
            // 0.5 and 0.0 all get 0.25, so a run invisible in route mode does show in the other
            // modes.
            for (const auto &renderer : renderers)
                EXPECT_DOUBLE_EQ(renderer->alpha(), 0.25) << c.what;
        }
    }
}

TEST(MapView, TheRunsOpacityTravelsAsTheShortestTextThatReadsBack)
{
    struct Case {
        double opacity;
        const char *text;
    };
    // Whole numbers keep their ".0", 0.30000000000000004 needs all 17 digits to read back as the
    // same double, and 1e-7 is written with a two-digit exponent.
    const Case cases[] = {
        {1.0, "1.0"},   {0.5, "0.5"}, {0.0, "0.0"}, {0.1, "0.1"}, {0.30000000000000004, "0.30000000000000004"},
        {1e-7, "1e-07"}};
    for (const Case &c : cases) {
        EXPECT_EQ(SVMapRoutePolyline::opacityText(c.opacity), QString::fromLatin1(c.text)) << c.text;
        // The parsed value is an optional. An empty one is unequal to any number, so text that
        // fails to parse fails this check too, and the comparison is exact, without a tolerance.
        EXPECT_EQ(SVMapRoutePolyline::opacity(QString::fromLatin1(c.text)), c.opacity) << c.text;
    }
    // Number parsers commonly accept "nan" and "inf", so a successful parse is not enough; the
    // value has to be finite as well.
    for (const char *bad : {"", "half", "nan", "inf"})
        EXPECT_FALSE(SVMapRoutePolyline::opacity(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(MapView, TheMapStyleReachesTheSameMapAndTheAnnotationsFollowTheEditMode)
{
    ShownMap shown;
    // The address is remembered to show that a change of style alters the existing map and does
    // not build a new one.
    SVMapViewNative *map = &shown.map();
    shown.controller->mapStyle().setMapType(SVMapType::satellite);
    shown.controller->mapStyle().setShowPOI(true);
    EXPECT_EQ(&shown.map(), map);
    EXPECT_EQ(map->mapStyle(), platform::MapStyle::satellite);
    EXPECT_TRUE(map->showsPointsOfInterest());
    // Both settings are switched back the other way, so a map that ignored either of them could
    // not pass by its initial state alone.
    shown.controller->mapStyle().setMapType(SVMapType::standardDark);
    shown.controller->mapStyle().setShowPOI(false);
    EXPECT_EQ(map->mapStyle(), platform::MapStyle::standardDark);
    EXPECT_FALSE(map->showsPointsOfInterest());

    shown.setLocations(shown.pointsAt({{300, 300}}));
    const auto location = map->view(*map->annotationsLocations.front());
    ASSERT_TRUE(location);
    EXPECT_DOUBLE_EQ(location->alpha(), 0.16);
    shown.controller->setEditMode(Controller::EditMode::locations);
    // Outside the locations mode a location is dimmed to 0.16. The change to full strength is
    // waited for, not expected at once.
    EXPECT_TRUE(waitFor([&location] { return location->alpha() == 1.0; }));
    EXPECT_EQ(map->view(*map->annotationsLocations.front()), location) << "the same view";
}

TEST(MapView, TheMapDrawsTheFrameTheRouteAndTheLocationsOverItsTiles)
{
    ShownMap shown;
    SVMapViewNative &map = shown.map();
    shown.setRoute(shown.pointsAt({{150, 450}, {650, 450}}));
    shown.setLocations(shown.pointsAt({{400, 120}}));
    // Each call paints the map anew, so a colour shows the state at that moment and not an earlier
    // picture.
    const auto colourAt = [&map](QPointF at) { return map.grab().toImage().pixelColor(at.toPoint()); };
    // A place away from both the route at y = 450 and the location at y = 120, read before the
    // edit mode changes.
    const QColor background = colourAt({400, 300});
    const QRectF f = shown.frame();
    // Beside the corner's edges, on the handle only.
    const QColor handle = colourAt(f.topLeft() + QPointF(-4, -4));
    // Comparing rgb() takes the 8-bit channels alone, without the alpha or the finer internal
    // precision of a QColor.
    EXPECT_EQ(handle.rgb(), Color::svblue().rgb()) << handle.name().toStdString();

    shown.controller->setEditMode(Controller::EditMode::route);
    settle(20);
    // Halfway along the line from x = 150 to x = 650, far from the markers at its ends.
    const QColor line = colourAt({400, 450});
    EXPECT_GT(line.red(), 200);
    EXPECT_LT(line.green(), 60) << "the route's red line";

    shown.controller->setEditMode(Controller::EditMode::locations);
    settle(20);
    const QColor marker = colourAt({400, 120});
    EXPECT_GT(marker.red(), 180);
    EXPECT_LT(marker.green(), 80) << "the way-point marker's red centre";
    const QColor faintLine = colourAt({400, 450});
    // A quarter of pure red over a background red of 200 gives 0.25 × 255 + 0.75 × 200, about 214,
    // so the red rises. A background green of 200 falls to 150, which stays above the limit of 100
    // that a line at full strength would miss.
    EXPECT_GT(faintLine.red(), background.red()) << "the route stays faintly there";
    EXPECT_GT(faintLine.green(), 100) << "at a quarter of its strength";
}
