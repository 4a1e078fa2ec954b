// The custom map image: choosing it (asked before the route goes, one undo step, refused when unreadable or
// too large), its fit into the scroll view, and what the image view draws and offers in its menus.

#include "mapassistant/SVMacCustomMapView.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapAssistantCustomMap.h"

#include "MapSheetFixtures.h"

#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "layers/SVMapObject.h"

#include "platform/widgets/HVOpenPanel.h"

#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Controller = SVMacMapAssistantViewController;
using EditMode = Controller::EditMode;
using RoutePoint = SVMapObject::RoutePoint;
using RoutePoints = SVMapObject::RoutePoints;
using platform::MapRect;

// The visible titles of a menu's items, separators as "-".
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Finds the first item whose text matches exactly, and returns null if there is none. Most callers
// use the result at once, so a renamed menu item ends in a null access there and not in a failed
// expectation.
QAction *item(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The alerts object stands in for the user: it records the alerts raised in asked and replies with
// answer, where 0 agrees to replacing the route and 1 declines.
struct ImageChoice : ::testing::Test {
    mapsheetfixtures::Assistant sheet;
    mapsheetfixtures::AnsweredAlerts alerts;

    // Gives the sheet a route and a location in geographic coordinates, as on a drawn map, and
    // then empties the history so that a later canUndo() or undoAll() speaks only of choosing the
    // image.
    void giveRoute()
    {
        sheet.controller->route().setPoints(RoutePoints{RoutePoint::polar(48.85, 2.35), RoutePoint::polar(52.5, 13.4)});
        sheet.controller->route().setLocations(RoutePoints{RoutePoint::polar(50.1, 8.7, 0, std::nullopt, QString())});
        sheet.undo().removeAllActions();
    }
};

} // namespace

TEST_F(ImageChoice, AnImageReplacesTheRouteOnlyOnceTheUserAgreesAndUndoBringsEverythingBack)
{
    giveRoute();
    // The drawn map's type, area and zoom range are noted before anything changes, to be compared
    // again after the undo.
    const SVMapType drawn = sheet.controller->mapStyle().mapType();
    const MapRect area = sheet.controller->mapArea().mapRect();
    const double zoomRange = sheet.controller->mapArea().zoomRange();
    const QUrl url = QUrl::fromLocalFile(mapsheetfixtures::writeMapImage(sheet.folder, "Harbour.png", QSize(640, 480)));

    // Declined: nothing changes.
    alerts.answer = 1;
    // Declining has to leave no undo step either, or Undo would be offered for a change that never
    // took place.
    sheet.controller->setCustomMapImage(url);
    EXPECT_EQ(alerts.asked, QStringList{SVMapAssistantCustomMap::replacesRouteAlert});
    EXPECT_EQ(sheet.controller->mapStyle().mapType(), drawn);
    EXPECT_TRUE(sheet.controller->route().hasPoints());
    EXPECT_FALSE(sheet.undo().canUndo());

    alerts.answer = 0;
    sheet.controller->setCustomMapImage(url);
    EXPECT_EQ(sheet.controller->mapStyle().mapType(), SVMapType::custom);
    EXPECT_EQ(sheet.controller->mapStyle().customMapURL(), url);
    // With an image the map area is measured in pixels from the origin, 640 × 480 here, and its
    // zoom range is 0.
    const MapRect image = sheet.controller->mapArea().mapRect();
    EXPECT_EQ(image.x, 0.0);
    EXPECT_EQ(image.y, 0.0);
    EXPECT_EQ(image.width, 640.0);
    EXPECT_EQ(image.height, 480.0);
    EXPECT_EQ(sheet.controller->mapArea().zoomRange(), 0.0);
    // Both lists are gone, not merely empty: the optionals themselves hold nothing.
    EXPECT_FALSE(sheet.controller->route().points());
    EXPECT_FALSE(sheet.controller->route().locations());
    EXPECT_EQ(sheet.controller->renderSize(), QSize(640, 480));

    // The type, the image, the area and the route all change together, yet one undo must bring
    // back all of them. Separate steps would let the user stop halfway, with an image but
    // geographic points.
    EXPECT_EQ(sheet.undoAll(), 1);
    EXPECT_EQ(sheet.controller->mapStyle().mapType(), drawn);
    EXPECT_EQ(sheet.controller->route().points()->size(), 2u);
    EXPECT_EQ(sheet.controller->route().locations()->size(), 1u);
    EXPECT_DOUBLE_EQ(sheet.controller->mapArea().zoomRange(), zoomRange);
    // Compared with a small tolerance, while the zoom range above must match to within a few units
    // in the last place.
    EXPECT_NEAR(sheet.controller->mapArea().mapRect().width, area.width, 1e-6);
}

TEST_F(ImageChoice, WithoutRouteNothingIsAsked)
{
    sheet.useImage(QSize(300, 200));
    EXPECT_TRUE(alerts.asked.isEmpty());
    EXPECT_EQ(sheet.controller->customMapSize(), QSize(300, 200));
}

TEST_F(ImageChoice, UnreadableAndTooLargeImagesAreRefusedWithAnAlertAndChangeNothing)
{
    // The route is there to show the order of the checks. Each case expects exactly one alert, the
    // refusal, so the image is tested before the user is asked about losing the route.
    giveRoute();
    const QString garbage = sheet.folder.filePath(QStringLiteral("Garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content begins like a PNG file but holds no picture, so neither the extension nor the
    // opening bytes are enough for the image to be accepted.
    file.write("\x89PNG\r\n\x1a\n not really a picture");
    file.close();
    const QString empty = sheet.folder.filePath(QStringLiteral("Empty.jpg"));
    // The temporary QFile creates the file and closes it again on destruction, which leaves it
    // with no bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString large = mapsheetfixtures::writeMapImage(sheet.folder, "Large.png", QSize(1200, 1000));

    struct Case {
        QString path;
        QString alert;
    };
    const Case cases[] = {
        {garbage, SVMapAssistantCustomMap::unreadableAlert},
        {empty, SVMapAssistantCustomMap::unreadableAlert},
        {sheet.folder.filePath(QStringLiteral("Missing.png")), SVMapAssistantCustomMap::unreadableAlert},
        // 1200 × 1000 pixels need 4.8 MB: more than a limit of 1 MB.
        {large, SVMapAssistantCustomMap::tooLargeAlert},
    };
    // The limit is a static setting of QImageReader, counted in megabytes, and holds for the whole
    // process. It is saved here and put back after the loop, and the loop uses EXPECT and not
    // ASSERT so that a failing case still reaches that line.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    for (const Case &c : cases) {
        // The list grows with every alert, so it is emptied to let each case compare it with a
        // single entry.
        alerts.asked.clear();
        sheet.controller->setCustomMapImage(QUrl::fromLocalFile(c.path));
        EXPECT_EQ(alerts.asked, QStringList{c.alert}) << c.path.toStdString();
        EXPECT_FALSE(sheet.controller->mapStyle().isCustom());
        EXPECT_TRUE(sheet.controller->route().hasPoints());
        EXPECT_FALSE(sheet.undo().canUndo());
    }
    QImageReader::setAllocationLimit(limit);
}

TEST_F(ImageChoice, TheOpenPanelChoosesTheImageAndCancellingItRestoresTheMapType)
{
    QList<platform::HVOpenPanel::Options> shown;
    std::optional<QList<QUrl>> answer;
    // The lambda holds shown and answer by reference. Assigning answer further down therefore
    // changes what the next panel returns, and as long as it is empty the panel counts as
    // cancelled.
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
        shown << options;
        return answer;
    });
    // The style picker sets the type first, then asks for the image.
    sheet.controller->mapStyle().setMapType(SVMapType::custom);
    sheet.controller->selectCustomMap();
    // Has to stop the test on failure, because the lines below read the first entry.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().title, QStringLiteral("Select Map Image"));
    EXPECT_EQ(shown.front().buttonLabel, QStringLiteral("Select"));
    EXPECT_FALSE(shown.front().allowsMultipleSelection);
    EXPECT_FALSE(shown.front().canChooseDirectories);
    EXPECT_TRUE(shown.front().allowedNameFilters.contains(QStringLiteral("*.png")));
    EXPECT_EQ(sheet.controller->mapStyle().mapType(), SVMapType::custom);

    // The type is set back to a drawn one so that the choice of the file has to bring the image in
    // by itself.
    sheet.controller->mapStyle().setMapType(SVMapType::satellite);
    const QUrl url = QUrl::fromLocalFile(mapsheetfixtures::writeMapImage(sheet.folder, "Chart.png", QSize(90, 60)));
    answer = QList<QUrl>{url};
    sheet.controller->selectCustomMap();
    EXPECT_EQ(sheet.controller->mapStyle().customMapURL(), url);

    // An unreadable choice is refused and the drawn map stays.
    sheet.controller->mapStyle().setMapType(SVMapType::hybrid);
    // Forgets the image chosen above, so that the refused file is judged without an earlier image
    // to fall back on.
    sheet.controller->mapStyle().setCustomMapURL(std::nullopt);
    answer = QList<QUrl>{QUrl::fromLocalFile(sheet.folder.filePath(QStringLiteral("None.png")))};
    sheet.controller->selectCustomMap();
    EXPECT_EQ(sheet.controller->mapStyle().mapType(), SVMapType::hybrid);
    platform::HVOpenPanel::setRunner(nullptr);
}

TEST_F(ImageChoice, TheImageIsFittedIntoTheScrollViewFrame)
{
    struct Case {
        QSize image;
        QRectF frame;
        double zoom;
    };
    // The smaller of the two ratios wins, so that the whole image fits: 800 / 4000 = 0.2 against
    // 800 / 3000 ≈ 0.27 in the first case, and 600 / 800 = 0.75 against 800 / 400 = 2 in the
    // second.
    const Case cases[] = {
        {{4000, 3000}, {0, 0, 800, 800}, 0.2},
        {{400, 800}, {0, 0, 800, 600}, 0.75},
        // A frame not laid out yet divides by nothing worth having: the zoom falls back to 1.
        {{400, 300}, {0, 0, 0, 0}, 1.0},
    };
    for (const Case &c : cases) {
        sheet.useImage(c.image, QStringLiteral("Fit%1.png").arg(c.image.width()));
        sheet.controller->scrollViewFrame = c.frame;
        // A zoom that none of the cases expects, so that a fit that did nothing would show.
        sheet.controller->setZoomScale(3.0);
        sheet.controller->setIntialZoomScaleForCustomMap();
        EXPECT_DOUBLE_EQ(sheet.controller->zoomScale(), c.zoom) << c.image.width() << " × " << c.image.height();
    }
    // A drawn map keeps its zoom.
    sheet.controller->mapStyle().setMapType(SVMapType::standardLight);
    sheet.controller->setIntialZoomScaleForCustomMap();
    EXPECT_DOUBLE_EQ(sheet.controller->zoomScale(), 1.0);
}

TEST_F(ImageChoice, OKCommitsTheImageItselfAsTheMapLayerWithItsPixelRectangle)
{
    const QUrl url = sheet.useImage(QSize(320, 240));
    sheet.controller->route().setPoints(RoutePoints{RoutePoint::custom(10, 20), RoutePoint::custom(300, 200)});
    sheet.controller->ok();
    // The new map layer is looked up only after the main queue has run, so that work that OK has
    // put there is finished.
    testsupport::drainMainQueue();
    const auto maps =
        sheet.show.document->slideshowController()->mapObjectsController()->selectedObjectsOf<SVMapObject>();
    ASSERT_EQ(maps.size(), 1u);
    const auto &values = maps.front()->mapValues();
    // The layer refers to the image as its source, and its bounds are the pixel rectangle: 0 to
    // 320 across and up to 240 down.
    EXPECT_EQ(values.map.sourceType, SVMapObject::MapLayerValues::SourceType::customImage);
    EXPECT_EQ(values.map.mapType, SVMapType::custom);
    EXPECT_FALSE(values.map.showPOI);
    EXPECT_EQ(values.map.maxX, 320.0);
    EXPECT_EQ(values.map.maxY, 240.0);
    EXPECT_EQ(values.map.minX, 0.0);
    ASSERT_TRUE(values.route.points);
    EXPECT_EQ(values.route.points->size(), 2u);
    // This is the undo of the document, not the one of the sheet that the other tests look at. OK
    // leaves its step there.
    EXPECT_EQ(sheet.show.undo().undoActionName(), QStringLiteral("Add Map"));
}

namespace {

// The image view over a 400 × 300 image with two runs of route (the second from an opacity of 0 on) and
// a location.
struct ImageView : ::testing::Test {
    // Declared before the view so that it outlives it.
    mapsheetfixtures::Assistant sheet;
    std::unique_ptr<SVMacCustomMapView> view;

    void SetUp() override
    {
        sheet.useImage(QSize(400, 300));
        RoutePoints points{RoutePoint::custom(100, 50), RoutePoint::custom(200, 50, QStringLiteral("Camp")),
                           RoutePoint::custom(300, 150)};
        // An opacity set on a point holds from that point on and begins a new run. The first run
        // covers points 0 to 1 at full opacity, the second points 1 to 2 at opacity 0.
        points[1].opacity = 0.0;
        sheet.controller->route().setPoints(points);
        sheet.controller->route().setLocations(RoutePoints{RoutePoint::custom(50, 250, QString())});
        // At zoom 2 every pixel coordinate doubles in the view, so the first point, pixel (100,
        // 50), appears at (200, 100).
        sheet.controller->setZoomScale(2.0);
        view = std::make_unique<SVMacCustomMapView>(sheet.controller, sheet.controller->mapStyle().customMapURL());
    }
};

} // namespace

TEST_F(ImageView, DotsSitOnTheirPixelsTimesTheZoomAndKeepTheirSize)
{
    EXPECT_EQ(view->size(), QSize(800, 600));
    const auto dots = view->dots();
    // Three route points come first and the one location last, which is why it is dots[3] below.
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[0].center, QPointF(200, 100));
    EXPECT_EQ(dots[0].size, 9.0);
    EXPECT_EQ(dots[1].size, 17.0); // a waypoint
    EXPECT_TRUE(dots[3].isLocation);
    EXPECT_EQ(dots[3].size, 17.0);
    EXPECT_EQ(dots[3].center, QPointF(100, 500));

    sheet.controller->setZoomScale(0.5);
    // The same view follows the zoom: 400 × 0.5 by 300 × 0.5. The dots move with it but stay 9
    // wide.
    EXPECT_EQ(view->size(), QSize(200, 150));
    EXPECT_EQ(view->dots()[0].center, QPointF(50, 25));
    EXPECT_EQ(view->dots()[0].size, 9.0);
}

TEST_F(ImageView, TheEditModeDecidesWhichDotsTakePressesAndHowFaintTheRouteIs)
{
    struct Case {
        EditMode mode;
        bool routeDots;
        bool locationDots;
        std::vector<double> lineOpacities;
    };
    // In route mode each run shows its own opacity, so the second one vanishes. In the other modes
    // both are drawn at 0.33 whatever opacity they store, which keeps even the hidden run visible.
    const Case cases[] = {
        {EditMode::locations, false, true, {0.33, 0.33}},
        {EditMode::route, true, false, {1.0, 0.0}},
        {EditMode::map, false, false, {0.33, 0.33}},
    };
    for (const Case &c : cases) {
        sheet.controller->setEditMode(c.mode);
        std::vector<double> opacities;
        for (const auto &line : view->lines())
            opacities.push_back(line.opacity);
        EXPECT_EQ(opacities, c.lineOpacities) << int(c.mode);
        for (const auto &dot : view->dots()) {
            // A dot that takes presses is drawn in full and any other at 0.33, so being enabled
            // and being opaque always go together here.
            const bool enabled = dot.isLocation ? c.locationDots : c.routeDots;
            EXPECT_EQ(dot.isEnabled, enabled) << int(c.mode) << " dot " << dot.index;
            EXPECT_EQ(dot.opacity, enabled ? 1.0 : 0.33) << int(c.mode) << " dot " << dot.index;
        }
    }
    // The runs join: the second begins where the first ends.
    const auto lines = view->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.back(), lines[1].points.front());
}

TEST_F(ImageView, TheImageAndTheDotsAreDrawnWhereTheyBelong)
{
    sheet.controller->setEditMode(EditMode::route);
    // The samples below treat pixels of the shot as view points, which holds for a grab at a
    // device pixel ratio of 1.
    const QImage shot = view->grab().toImage();
    // The red dot of the first point over white image, the grid line of x = 50 pixels at 100 points.
    const QColor dot = shot.pixelColor(200, 100);
    EXPECT_GT(dot.red(), 200);
    EXPECT_LT(dot.green(), 90);
    EXPECT_LT(shot.pixelColor(100, 310).lightness(), 100);
    // Between two grid lines the image is white, so the dark sample above comes from the grid and
    // not from a dark picture.
    EXPECT_GT(shot.pixelColor(130, 310).lightness(), 240);
    // The first run is red between the first point and the waypoint; the second has opacity 0: nothing of
    // it between the waypoint and the last point.
    EXPECT_GT(shot.pixelColor(300, 100).red(), 200);
    EXPECT_LT(shot.pixelColor(300, 100).blue(), 90);
    // The second run would go from (400, 100) to (600, 300) in the view, and (510, 210) lies
    // exactly on it. A light pixel there means that the line was not drawn.
    EXPECT_GT(shot.pixelColor(510, 210).lightness(), 240);
}

TEST_F(ImageView, TheMenusOfTheDotsOfferTheirCommands)
{
    sheet.controller->setEditMode(EditMode::route);
    // Locations and route points are numbered separately: index 0 with true is the first location,
    // though it is the fourth dot.
    const auto location = view->makeMenu(0, true);
    EXPECT_EQ(titles(*location), QStringList{QStringLiteral("Delete Location")});
    EXPECT_FALSE(location->actions().front()->isCheckable());

    const auto first = view->makeMenu(0, false);
    EXPECT_EQ(titles(*first), (QStringList{QStringLiteral("Waypoint"), QStringLiteral("Opacity From Here"),
                                           QStringLiteral("-"), QStringLiteral("Delete Route Point")}));
    EXPECT_FALSE(item(*first, QStringLiteral("Waypoint"))->isChecked());
    // The second point carries the name "Camp", which makes it a waypoint, while the first has no
    // name and stays unchecked above.
    EXPECT_TRUE(view->makeMenu(1, false)->actions().front()->isChecked());

    // The opacity submenu checks the step holding the point's opacity, its fraction dropped.
    struct Case {
        std::optional<double> opacity;
        QString checked;
    };
    // The steps run from 0% to 100% in tens, eleven in all. 0.35 falls between two of them and
    // checks the lower, 30%.
    const Case cases[] = {{0.35, QStringLiteral("30%")}, {1.0, QStringLiteral("100%")}, {0.0, QStringLiteral("0%")}};
    for (const Case &c : cases) {
        RoutePoints points = *sheet.controller->route().points();
        points[2].opacity = c.opacity;
        sheet.controller->route().setPoints(points);
        const auto menu = view->makeMenu(2, false);
        const QMenu *opacities = item(*menu, QStringLiteral("Opacity From Here"))->menu();
        ASSERT_TRUE(opacities);
        ASSERT_EQ(opacities->actions().size(), 11);
        QStringList checked;
        for (const QAction *step : opacities->actions()) {
            if (step->isChecked())
                checked << step->text();
        }
        // Comparing the whole list also proves that no second step is checked.
        EXPECT_EQ(checked, QStringList{c.checked});
    }
    // Choosing 30 % gives the point that opacity, as a step of the sheet's undo.
    sheet.undo().removeAllActions();
    const auto menu = view->makeMenu(0, false);
    item(*item(*menu, QStringLiteral("Opacity From Here"))->menu(), QStringLiteral("30%"))->trigger();
    // The fallback of -1 turns a missing opacity into a failed comparison.
    EXPECT_DOUBLE_EQ(sheet.controller->route().points()->front().opacity.value_or(-1), 0.3);
    EXPECT_TRUE(sheet.undo().canUndo());
}

TEST_F(ImageView, APointOfABentCurveOffersToDeleteTheCurve)
{
    sheet.controller->setEditMode(EditMode::route);
    // At zoom 2 the press at (300, 100) is pixel (150, 50), in the middle of the first segment.
    // Alt then bends that segment.
    mapsheetfixtures::drag(*view, {{300, 100}, {300, 200}, {320, 220}}, Qt::AltModifier);
    ASSERT_GT(sheet.controller->route().points()->size(), 30u);
    // The generated points follow the first route point, so index 5 is one of the curve and not an
    // original point.
    const auto menu = view->makeMenu(5, false);
    ASSERT_TRUE(item(*menu, QStringLiteral("Delete Route Curve")));
    item(*menu, QStringLiteral("Delete Route Curve"))->trigger();
    // The command removes the whole curve and not only the point whose menu was opened, which
    // leaves the three original points.
    EXPECT_EQ(sheet.controller->route().points()->size(), 3u);
}

TEST(CustomMapViewWithoutImage, IsEmptyAndZeroSized)
{
    // A controller without image or route: every query has to answer with nothing or zero.
    const auto controller = std::make_shared<Controller>();
    SVMacCustomMapView view(controller, std::nullopt);
    EXPECT_FALSE(view.hasImage());
    EXPECT_EQ(view.size(), QSize(0, 0));
    EXPECT_TRUE(view.dots().empty());
    EXPECT_EQ(controller->customMapSize(), QSize(0, 0));
}
