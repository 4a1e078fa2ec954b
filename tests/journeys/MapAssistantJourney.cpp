#include "Journey.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <memory>
#include <plist/plist.h>

using namespace journey;

namespace {

// The blue of the map assistant's frame around the map area.
const QColor frameBlue(40, 140, 240);
// The drawn map's water and land, and the route's red.
const QColor water(168, 209, 240);
const QColor land(243, 240, 232);
const QColor routeRed(255, 0, 0);

// Where the sheet's controls are, from its client area: the sidebar of 280 points on its right.
struct SheetLayout {
    explicit SheetLayout(const TopLevel &sheet)
    {
        const QRect area = sheet.geometry;
        sidebar = QRect(area.right() - 279, area.top(), 280, area.height());
        map = QRect(area.left(), area.top(), area.width() - 281, area.height());
        mapMode = QPoint(area.right() - 221, area.top() + 22);
        routeMode = QPoint(area.right() - 60, area.top() + 22);
        importTrack = QPoint(area.right() - 141, area.top() + 141);
        regionSearch = QPoint(area.right() - 141, area.top() + 215);
        zoomRangeField = QPoint(area.right() - 52, area.top() + 377);
        mapSize = QRect(area.right() - 180, area.top() + 420, 175, 24);
        ok = QPoint(area.right() - 78, area.bottom() - 32);
    }
    QRect sidebar;
    QRect map;
    QPoint mapMode;
    QPoint routeMode;
    QPoint importTrack;  // the route panel's "Import GPX Track"
    QPoint regionSearch; // the map panel's place search, in its "Region" section
    QPoint zoomRangeField;
    QRect mapSize; // the size line of the picture OK makes
    QPoint ok;
};

// What the saved package holds of its map layer: the route's point count, the area's bounds and its source.
struct SavedMap {
    bool found = false;
    qint64 sourceType = -1;
    std::size_t points = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    double zoomRange = -1;
};

SavedMap savedMap(const QString &packagePath)
{
    SavedMap map;
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    const auto item = [](plist_t node, const char *key) {
        return node && plist_get_node_type(node) == PLIST_DICT ? plist_dict_get_item(node, key) : nullptr;
    };
    const auto size = [](plist_t node) {
        return node && plist_get_node_type(node) == PLIST_ARRAY ? plist_array_get_size(node) : 0u;
    };
    const auto real = [&](plist_t node, const char *key) {
        double value = 0;
        if (plist_t entry = item(node, key); entry && plist_get_node_type(entry) == PLIST_REAL)
            plist_get_real_val(entry, &value);
        return value;
    };
    const plist_t slides = item(root, "slides");
    for (uint32_t s = 0; s < size(slides); ++s) {
        const plist_t layers = item(plist_array_get_item(slides, s), "visualItems");
        for (uint32_t l = 0; l < size(layers); ++l) {
            const plist_t layer = plist_array_get_item(layers, l);
            if (!item(layer, "sourceType"))
                continue;
            map.found = true;
            uint64_t source = 0;
            plist_get_uint_val(item(layer, "sourceType"), &source);
            map.sourceType = qint64(source);
            map.points = size(item(layer, "points"));
            map.minX = real(layer, "minX");
            map.maxX = real(layer, "maxX");
            map.minY = real(layer, "minY");
            map.maxY = real(layer, "maxY");
            if (item(layer, "zoomRange"))
                map.zoomRange = real(layer, "zoomRange");
        }
    }
    return map;
}

// The JPEG pictures in the package's files, with their pixel sizes.
std::vector<QSize> packagedJpegs(const QString &packagePath)
{
    std::vector<QSize> sizes;
    QDirIterator files(packagePath, {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("/Cache/")))
            continue;
        sizes.push_back(QImageReader(path).size());
    }
    return sizes;
}

// How many pixels of the area are near the colour, sampled every other pixel.
int count(const QImage &image, const QColor &colour, const QRect &area, int tolerance = 24)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2)
            found += pixels::near(image.pixel(x, y), colour, tolerance);
    }
    return found;
}

} // namespace

// A new user adds a map to a show of one photo. The map assistant opens from the Slideshow menu on the
// drawn world map; a GPX track from Paris to Berlin becomes the route and the map area is fitted around it;
// the user drags the frame a little to the east and gives OK. The map picture with its red route comes on
// a new slide, in one step: one Undo takes it away again. Opened on that layer again the assistant edits
// it (its default button reads Apply), a place found by name moves the map area there, and OK changes the
// map in one step that Undo takes back. The saved package holds the map layer with the whole route and its
// picture.
TEST_F(Journey, MapAssistantMakesAMapWithAnImportedTrack)
{
    const QString packagePath = workPath(QStringLiteral("Travels.svs"));
    const QString track = testsupport::testDataPath(QStringLiteral("journeys/paris-to-berlin.gpx"));
    ASSERT_TRUE(QFile::exists(track));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Travels"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const unsigned long documentId = window->id;
    ASSERT_TRUE(showsTestPictureUpright(editing, layout.stageCanvas)) << "the photo is not on the stage";

    const auto openAssistant = [&](const QString &name) -> std::optional<TopLevel> {
        menuInDocument('s', -mapAssistantUps);
        const auto sheet = waitForTopLevel(
            [&](const TopLevel &top) { return top.id != documentId && top.geometry.width() >= 900; }, 15s);
        if (!sheet)
            return std::nullopt;
        waitForRest(sheet->geometry, 1s, 20s);
        keep(name);
        return sheet;
    };
    // The frame of the map area, found by its blue.
    const auto frameIn = [&](const QImage &screen, const SheetLayout &sheet) {
        return pixels::regionOf(screen, frameBlue, sheet.map, 10, 2);
    };

    // ---- A new map ----
    auto sheet = openAssistant(QStringLiteral("assistant"));
    ASSERT_TRUE(sheet) << "the map assistant does not open";
    SheetLayout places(*sheet);
    const QImage opened = desktop->screenshot();
    EXPECT_GT(count(opened, water, places.map), 2000) << "the drawn map shows no water";
    EXPECT_GT(count(opened, land, places.map), 2000) << "the drawn map shows no land";
    const QRect firstFrame = frameIn(opened, places);
    ASSERT_GT(firstFrame.width(), 100) << "no frame around the map area";

    desktop->click(places.routeMode);
    pause(600ms);
    keep(QStringLiteral("route-mode"));
    desktop->click(places.importTrack);
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("GPX"), track)) << "no file dialog for the track";
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    // The map area is fitted around the track: the route fills the frame, which stays where it was on the
    // screen while the map below it moves to the route.
    const QRect route = pixels::regionOf(keep(QStringLiteral("track-imported")), routeRed, places.map, 60);
    EXPECT_TRUE(firstFrame.contains(route)) << "the route is not inside the frame";
    EXPECT_GT(route.width(), firstFrame.width() / 2) << "the map area is not fitted around the track";
    // Back to the map's own tools, where the frame is drawn in full and drags move it.
    desktop->click(places.mapMode);
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage imported = keep(QStringLiteral("map-mode"));
    const QRect fitted = frameIn(imported, places);
    ASSERT_GT(fitted.width(), 100) << "no frame in the map's tools";
    EXPECT_GT(pixels::changedShare(opened, imported, firstFrame), 0.2) << "the map below the frame did not move";

    // The frame dragged by its inside, 60 points to the east.
    const QPoint inside(fitted.center().x(), fitted.top() + fitted.height() / 3);
    desktop->drag(inside, inside + QPoint(60, 0));
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage moved = keep(QStringLiteral("frame-moved"));
    const QRect movedFrame = frameIn(moved, places);
    EXPECT_NEAR(movedFrame.left() - fitted.left(), 60, 8) << "the frame does not follow the drag";

    desktop->click(places.ok);
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 30s)) << "OK does not close the sheet";
    const std::vector<QRect> twoSlides = waitForStoryboardCells(layout, 2, QStringLiteral("map-added"), 20s);
    EXPECT_EQ(twoSlides.size(), 2u) << "the map does not come on a slide of its own";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage added = keep(QStringLiteral("map-on-stage"));
    EXPECT_GT(count(added, water, layout.stageCanvas), 1000) << "the stage shows no map picture";
    EXPECT_GT(count(added, land, layout.stageCanvas), 1000) << "the stage shows no land";
    // The route is drawn as the slide plays: a few seconds into it, it runs from Paris eastwards.
    desktop->click(layout.playPause);
    pause(4000ms);
    desktop->click(layout.playPause);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage routeShown = keep(QStringLiteral("route-on-stage"));
    EXPECT_GT(count(routeShown, routeRed, layout.stageCanvas, 60), 20) << "the stage shows no route";
    // Stopped, the stage is back to editing whatever the machine's pace.
    desktop->click(layout.stop);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));

    ASSERT_TRUE(save(packagePath));
    const SavedMap saved = savedMap(packagePath);
    ASSERT_TRUE(saved.found) << "the saved show has no map layer";
    EXPECT_EQ(saved.sourceType, 0);
    EXPECT_EQ(saved.points, 61u) << "the route is not the whole track";
    EXPECT_LT(saved.minX, saved.maxX);
    EXPECT_LT(saved.minY, saved.maxY);
    // The map picture, rendered larger than the stage so that the stage area fills it.
    const std::vector<QSize> jpegs = packagedJpegs(packagePath);
    EXPECT_TRUE(std::any_of(jpegs.begin(), jpegs.end(), [](QSize size) { return size.width() > 1920; }))
        << "the package does not hold the map picture";

    // ---- Editing it ----
    // The map layer selected on the stage, on the start of its animated slide (left of the finish), the
    // assistant opens on it, with its route.
    desktop->click(QPoint(layout.stageCanvas.left() + layout.stageCanvas.width() / 4, layout.stageCanvas.center().y()));
    pause(800ms);
    keep(QStringLiteral("map-selected"));
    sheet = openAssistant(QStringLiteral("assistant-again"));
    ASSERT_TRUE(sheet) << "the map assistant does not open on the map layer";
    places = SheetLayout(*sheet);
    desktop->click(places.routeMode);
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    EXPECT_GT(count(keep(QStringLiteral("layer-route")), routeRed, places.map, 60), 20)
        << "the layer's route is not in the assistant";
    desktop->click(places.mapMode);
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage again = desktop->screenshot();
    const QRect editFrame = frameIn(again, places);
    ASSERT_GT(editFrame.width(), 100);
    const QPoint grip(editFrame.center().x(), editFrame.top() + editFrame.height() / 3);
    desktop->drag(grip, grip + QPoint(0, 80));
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage movedAgain = keep(QStringLiteral("frame-moved-again"));
    // A place found by name: typed into the search, the first of its list taken with Down and Return, the
    // map and its area go there.
    desktop->click(places.regionSearch);
    desktop->type(QStringLiteral("Spain"));
    pause(1500ms);
    const QImage listed = keep(QStringLiteral("place-listed"));
    const QRect below(places.regionSearch + QPoint(-110, 14), QSize(220, 40));
    EXPECT_GT(pixels::changedShare(movedAgain, listed, below), 0.2) << "no list of places below the search field";
    desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage gone = keep(QStringLiteral("place-chosen"));
    EXPECT_GT(pixels::changedShare(movedAgain, gone, places.map), 0.2) << "the map does not go to the place";
    EXPECT_GT(frameIn(gone, places).width(), 100) << "no frame around the place's area";
    // Apply, by the keyboard this time.
    EXPECT_TRUE(desktop->focus(*sheet));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 30s)) << "Return does not apply the sheet";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage edited = keep(QStringLiteral("map-edited"));
    EXPECT_GT(pixels::changedShare(routeShown, edited, layout.stageCanvas), 0.02) << "the edit does not change the map";
    EXPECT_EQ(storyboardCells(edited, layout).size(), 2u) << "the edit makes a new slide";

    // One Undo gives back the first map, the next the show without it.
    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage editUndone = keep(QStringLiteral("edit-undone"));
    EXPECT_LT(pixels::changedShare(added, editUndone, layout.stageCanvas), 0.03)
        << "Undo does not give back the first map";
    keyInDocument(QStringLiteral("ctrl+z"));
    const std::vector<QRect> oneSlide = waitForStoryboardCells(layout, 1, QStringLiteral("add-undone"), 20s);
    EXPECT_EQ(oneSlide.size(), 1u) << "Undo does not take the map's slide away";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    EXPECT_TRUE(showsTestPictureUpright(keep(QStringLiteral("photo-again")), layout.stageCanvas))
        << "Undo does not give back the photo on the stage";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// The list of places shows while a place is typed into the map assistant's search and closes once one is
// chosen; after that, going to the Route panel and back to the Map panel leaves it closed: "Import GPX
// Track" shows, and Map Type and the zoom range are as usable as before the search. A click into the field
// shows the list again, a click on the map closes it.
TEST_F(Journey, APlaceChosenInTheMapSearchLeavesItsListClosedAcrossThePanels)
{
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Places"), editing);
    ASSERT_TRUE(window);
    const unsigned long documentId = window->id;
    menuInDocument('s', -mapAssistantUps);
    const auto sheet =
        waitForTopLevel([&](const TopLevel &top) { return top.id != documentId && top.geometry.width() >= 900; }, 15s);
    ASSERT_TRUE(sheet) << "the map assistant does not open";
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    const SheetLayout places(*sheet);
    const int top = sheet->geometry.top();
    const int left = places.sidebar.left() + 10;
    // The Map panel's Map Type row above the place search and the Region rows below it; the Route panel's
    // rows below its search ("Import GPX Track" first).
    const QRect mapType(left, top + 90, 260, 30);
    const QRect belowRegionSearch(left, top + 230, 260, 200);
    const QRect belowRouteSearch(left, top + 118, 260, 180);
    const QImage mapPanel = keep(QStringLiteral("map-panel"));
    desktop->click(places.routeMode);
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));
    const QImage routePanel = keep(QStringLiteral("route-panel"));
    desktop->click(places.mapMode);
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));

    desktop->click(places.regionSearch);
    desktop->type(QStringLiteral("Spain"));
    pause(1500ms);
    const QImage listed = keep(QStringLiteral("listed"));
    EXPECT_GT(pixels::changedShare(mapPanel, listed, belowRegionSearch), 0.1) << "no list while typing";
    desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 10s));
    const QImage chosen = keep(QStringLiteral("chosen"));
    EXPECT_LT(pixels::changedShare(mapPanel, chosen, belowRegionSearch), 0.02) << "the list stays after a choice";

    desktop->click(places.routeMode);
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));
    const QImage routeAfter = keep(QStringLiteral("route-after"));
    EXPECT_LT(pixels::changedShare(routePanel, routeAfter, belowRouteSearch), 0.02)
        << "the list opens again over the Route panel";
    desktop->click(places.mapMode);
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));
    const QImage mapAfter = keep(QStringLiteral("map-after"));
    EXPECT_LT(pixels::changedShare(mapPanel, mapAfter, belowRegionSearch), 0.02)
        << "the list opens again over the Map panel";
    EXPECT_LT(pixels::changedShare(mapPanel, mapAfter, mapType), 0.02) << "Map Type is not usable again";

    // A click into the field shows the list it had; a click on the map closes it.
    desktop->click(places.regionSearch);
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));
    EXPECT_GT(pixels::changedShare(mapPanel, keep(QStringLiteral("clicked-in")), belowRegionSearch), 0.1)
        << "a click into the field does not show the list";
    desktop->click(QPoint(places.map.left() + 40, places.map.bottom() - 40));
    ASSERT_TRUE(waitForRest(places.sidebar, 500ms, 10s));
    EXPECT_LT(pixels::changedShare(mapPanel, keep(QStringLiteral("clicked-away")), belowRegionSearch), 0.02)
        << "a click on the map leaves the list open";

    desktop->click(QPoint(places.ok.x() - 125, places.ok.y())); // Cancel
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 30s)) << "Cancel does not close the sheet";
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// A new user inserts a GPX track through Slideshow > Insert > Map…: the map comes on a slide of its own and
// the stage draws it at once, its picture drawn from the offline world map (water and land), without the
// map assistant being opened; the photo's slide is as it was. Saved, the package holds the map picture.
TEST_F(Journey, AMapInsertedFromATrackIsDrawnOnTheStageAtOnce)
{
    const QString packagePath = workPath(QStringLiteral("Trip.svs"));
    const QString track = testsupport::testDataPath(QStringLiteral("journeys/paris-to-berlin.gpx"));
    ASSERT_TRUE(QFile::exists(track));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Trip"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    openSlideshowInsertSubmenu();
    for (int step = 0; step < 3; ++step)
        desktop->key(QStringLiteral("Down"));
    pause(200ms);
    keep(QStringLiteral("menu-insert-map"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Open"), track)) << "no file dialog for the track";
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 2, QStringLiteral("map-inserted"), 20s);
    ASSERT_EQ(cells.size(), 2u) << "the map does not come on a slide of its own";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage inserted = keep(QStringLiteral("map-on-stage"));
    EXPECT_GT(count(inserted, water, layout.stageCanvas), 1000) << "the stage shows no map picture";
    EXPECT_GT(count(inserted, land, layout.stageCanvas), 1000) << "the stage shows no land";
    // At the slide's finish the whole route lies over the map.
    EXPECT_GT(count(inserted, routeRed, layout.stageCanvas, 60), 20) << "the stage shows no route";
    // The map comes at the playhead, before the photo; its cell in the storyboard shows the map too.
    const bool mapFirst = !showsTestPictureUpright(inserted, cells[0]);
    const QRect mapCell = cells[mapFirst ? 0 : 1];
    const QRect photoCell = cells[mapFirst ? 1 : 0];
    EXPECT_GT(count(inserted, water, mapCell), 20) << "the map's slide in the storyboard shows no map";

    // The photo's slide is drawn as before.
    desktop->click(photoCell.center());
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    EXPECT_TRUE(showsTestPictureUpright(keep(QStringLiteral("photo-slide")), layout.stageCanvas))
        << "the photo's slide is not drawn";

    ASSERT_TRUE(save(packagePath));
    const SavedMap saved = savedMap(packagePath);
    ASSERT_TRUE(saved.found) << "the saved show has no map layer";
    EXPECT_EQ(saved.points, 61u) << "the route is not the whole track";
    const std::vector<QSize> jpegs = packagedJpegs(packagePath);
    EXPECT_FALSE(jpegs.empty()) << "the package does not hold the map picture";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// A user types a zoom range into the map assistant's Zoom Range field and presses Return: the value is
// taken (the size line of the map picture follows it) and the assistant stays open; Return once more, out of
// the field, is OK, and the new map keeps the typed zoom range.
TEST_F(Journey, ReturnInTheZoomRangeFieldTakesTheValueAndKeepsTheMapAssistantOpen)
{
    const QString packagePath = workPath(QStringLiteral("Zoom.svs"));
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Zoom"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const unsigned long documentId = window->id;
    menuInDocument('s', -mapAssistantUps);
    const auto sheet =
        waitForTopLevel([&](const TopLevel &top) { return top.id != documentId && top.geometry.width() >= 900; }, 15s);
    ASSERT_TRUE(sheet) << "the map assistant does not open";
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    const SheetLayout places(*sheet);
    const QImage opened = keep(QStringLiteral("assistant"));

    desktop->click(places.zoomRangeField);
    pause(500ms);
    desktop->type(QStringLiteral("50"));
    keep(QStringLiteral("zoom-typed"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_FALSE(desktop->waitForWindowGone(sheet->id, 3s)) << "Return in the Zoom Range field closes the assistant";
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    const QImage taken = keep(QStringLiteral("zoom-taken"));
    EXPECT_GT(pixels::changedShare(opened, taken, places.mapSize), 0.02) << "the map size does not follow the value";

    // Out of the field, Return is OK.
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 30s)) << "Return after the field does not give OK";
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 2, QStringLiteral("map-added"), 20s);
    EXPECT_EQ(cells.size(), 2u) << "the map does not come on a slide of its own";
    ASSERT_TRUE(save(packagePath));
    const SavedMap saved = savedMap(packagePath);
    ASSERT_TRUE(saved.found) << "the saved show has no map layer";
    EXPECT_NEAR(saved.zoomRange, 0.5, 1e-9) << "the map does not keep the typed zoom range";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
