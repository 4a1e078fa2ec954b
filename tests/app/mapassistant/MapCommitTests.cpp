/*
 * Checks what OK and Cancel do with the map assistant's work. On OK the area is drawn, written as
 * a JPEG file and taken into the slideshow as one undo step of the document; a failure at any of
 * these stages leaves the document as it was and records an error of its own kind. Snapshots
 * replaces the drawing with an immediate one, so tests that use it can look at the outcome right
 * after ok() returns. The last test does without it and waits for the real drawing.
 */
#include "MapStateFixtures.h"

#include "document/SVMediaFileRef.h"
#include "slideshow/SVSlideObject.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <gtest/gtest.h>

using namespace mapstatefixtures;

namespace {

// Snapshots drawn by the test: a plain picture of the asked size, or what the test says instead.
struct Snapshots {
    std::vector<platform::MapSnapshotter::Options> asked;
    QString error;
    bool drawNothing = false;
    // A picture wider than a JPEG file can hold.
    bool tooWideForJpeg = false;

    // Installs a runner for the whole Controller class that holds a pointer to this object, which
    // is why copying is ruled out and the object must outlive any drawing it is asked for. The
    // destructor clears the runner instead of putting an earlier one back, so two of these must
    // not overlap.
    Snapshots()
    {
        Controller::setSnapshotRunner(
            [this](const platform::MapSnapshotter::Options &options, platform::MapSnapshotter::Completion done) {
                asked.push_back(options);
                // The error is looked at first, so it wins if drawNothing is set as well. Each
                // branch calls done exactly once.
                if (!error.isEmpty()) {
                    done(QImage(), error);
                    return;
                }
                // Reports an empty picture together with an empty error, a result that the caller
                // has to recognise as a failure by itself.
                if (drawNothing) {
                    done(QImage(), QString());
                    return;
                }
                // JPEG stores each side in 16 bits, so 65535 is the most it can hold and 70000
                // can't be written. Two rows are enough for that and keep the image at 560,000
                // bytes.
                QImage image(tooWideForJpeg ? QSize(70000, 2) : options.size, QImage::Format_RGB32);
                image.fill(QColor(170, 211, 223));
                done(image, QString());
            });
    }
    ~Snapshots() { Controller::setSnapshotRunner({}); }
    Snapshots(const Snapshots &) = delete;
    Snapshots &operator=(const Snapshots &) = delete;
};

// Returns the first map layer in slide order, or null when there is none, so callers assert the
// result before using it. The shared pointer keeps the layer usable in a test even after an undo
// has taken it out of the slideshow.
std::shared_ptr<SVMapObject> mapLayerOf(const MapAssistant &map)
{
    for (qsizetype s = 0; s < map.show.count(); ++s) {
        const auto slide = map.show.slide(s);
        for (qsizetype i = 0; i < slide->countOfVisualObjects(); ++i) {
            if (auto layer = std::dynamic_pointer_cast<SVMapObject>(slide->objectInVisualObjectsAtIndex(i)))
                return layer;
        }
    }
    return nullptr;
}

// An edit inside the sheet: a route of two points, drawn on the map.
void drawRoute(Controller &controller)
{
    // Added through the controller so that each point leaves an "Add Route Point" step in the
    // sheet's undo stack, which the tests for failure and Cancel depend on.
    controller.addRoutePoint(polar(48.85, 2.35));
    controller.addRoutePoint(polar(50.85, 4.35));
}

} // namespace

TEST(MapCommit, OkDrawsTheAreaAndAddsTheMapAsOneStepOfTheDocument)
{
    MapAssistant map;
    const Snapshots snapshots;
    drawRoute(*map.controller);
    map.controller->mapStyle().setMapType(SVMapType::standardDark);
    map.controller->mapStyle().setShowPOI(true);
    // Area and size are noted before OK, so they can be compared both with what the drawing was
    // asked for and with what the layer got. At the default 10 % room the size is 1920 * 1.1 =
    // 2112 by 1188.
    const MapRect area = map.area().mapRect();
    const QSize size = map.controller->renderSize();

    map.controller->ok();
    ASSERT_EQ(snapshots.asked.size(), 1u);
    EXPECT_EQ(snapshots.asked[0].rect, area);
    EXPECT_EQ(snapshots.asked[0].size, size) << "drawn at the render size";
    EXPECT_EQ(snapshots.asked[0].style, platform::MapStyle::standardDark);
    EXPECT_TRUE(snapshots.asked[0].showsPointsOfInterest);
    EXPECT_FALSE(map.controller->lastError().has_value());

    ASSERT_EQ(map.show.count(), 2);
    const auto layer = mapLayerOf(map);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->mapRect(), area);
    EXPECT_EQ(layer->mapType(), SVMapType(SVMapType::standardDark).rawValue());
    EXPECT_TRUE(layer->showPOI());
    EXPECT_EQ(layer->zoomRange(), 0.1);
    EXPECT_EQ(layer->points(), map.controller->route().points());
    ASSERT_TRUE(layer->workingFileRef() && layer->workingFileRef()->url());
    const QString picture = layer->workingFileRef()->url()->toLocalFile();
    // Checks the file on disk and not just the layer's values: the picture must have the full
    // render size and really be a JPEG.
    EXPECT_EQ(QImageReader(picture).size(), size);
    EXPECT_EQ(QImageReader(picture).format(), "jpeg");
    ASSERT_TRUE(layer->originalFileRef() && layer->originalFileRef()->url());
    EXPECT_EQ(layer->originalFileRef()->url()->fileName(), QStringLiteral("Map.jpg"));

    // One step in the document; the sheet's own steps are gone with the sheet.
    EXPECT_EQ(map.show.undo().undoActionName(), QStringLiteral("Add Map"));
    EXPECT_FALSE(map.undo().canUndo());
    EXPECT_EQ(map.show.undoAll(), 1);
    EXPECT_EQ(map.show.count(), 1);
    EXPECT_FALSE(mapLayerOf(map));

    // The area and the style are remembered for the next map.
    EXPECT_EQ(SVMapAssistantMapArea::loadFromPrefs(), area);
    map.reopen();
    EXPECT_EQ(map.area().mapRect(), area);
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::standardDark);
}

TEST(MapCommit, EditingAMapLayerIsOneEditMapStepThatUndoPutsBack)
{
    MapAssistant map;
    const Snapshots snapshots;
    map.controller->ok();
    const auto layer = mapLayerOf(map);
    ASSERT_TRUE(layer);
    const auto oldPicture = layer->workingFileRef();
    // Clears the "Add Map" step, so the count below covers the edit alone and undoing it leaves
    // the layer in place.
    map.show.undo().removeAllActions();

    map.reopen(layer);
    EXPECT_TRUE(map.controller->isEditingMapObject());
    drawRoute(*map.controller);
    map.controller->ok();
    EXPECT_EQ(map.show.count(), 2) << "no new slide";
    // A missing route counts as an empty one here, so the check fails with 0 instead of reading an
    // empty optional.
    EXPECT_EQ(layer->points().value_or(RoutePoints()).size(), 2u);
    EXPECT_NE(layer->workingFileRef(), oldPicture);
    EXPECT_EQ(map.show.undo().undoActionName(), QStringLiteral("Edit Map"));
    EXPECT_EQ(map.show.undoAll(), 1);
    // The first OK stored no route, so undo must bring back no value at all and not an empty list.
    EXPECT_FALSE(layer->points().has_value());
    EXPECT_EQ(layer->workingFileRef(), oldPicture);
}

TEST(MapCommit, AFailedDrawingKeepsTheSheetOpenWithTheEditsAndSaysWhy)
{
    struct Case {
        const char *what;
        QString error;
        bool drawNothing;
        Controller::Error::Kind kind;
    };
    // The second row reports success without a picture. It must end as the same kind of error as a
    // drawing that failed with a message, or an empty image would go on to be saved.
    const Case cases[] = {
        {"the map could not be drawn", QStringLiteral("No map data."), false, Controller::Error::Kind::rendering},
        {"neither a picture nor an error", QString(), true, Controller::Error::Kind::rendering},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MapAssistant map;
        Snapshots snapshots;
        snapshots.error = c.error;
        snapshots.drawNothing = c.drawNothing;
        Alerts alerts;
        drawRoute(*map.controller);
        map.controller->ok();

        ASSERT_TRUE(map.controller->lastError().has_value());
        EXPECT_EQ(map.controller->lastError()->kind, c.kind);
        EXPECT_FALSE(map.controller->isRendering()) << "not left waiting";
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].identifier, QStringLiteral("mapAssistant.okFailed"));
        // Only the first row has a message from the drawing to look for; in the second the text is
        // left unchecked.
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(alerts.shown[0].informativeText.contains(c.error));
        }
        EXPECT_EQ(map.show.count(), 1) << "the document is unchanged";
        EXPECT_FALSE(map.show.undo().canUndo());
        EXPECT_EQ(map.points().size(), 2u) << "the edits are still there";
        EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Add Route Point")) << "and can still be undone";
        // The area is stored even though the drawing failed, unlike on Cancel, which stores none.
        EXPECT_TRUE(SVMapAssistantMapArea::loadFromPrefs().has_value()) << "the area is remembered all the same";

        // Once the map can be drawn, OK goes through.
        snapshots.error.clear();
        snapshots.drawNothing = false;
        map.controller->ok();
        EXPECT_FALSE(map.controller->lastError().has_value());
        EXPECT_EQ(map.show.count(), 2);
    }
}

TEST(MapCommit, APictureThatCannotBeWrittenKeepsTheSheetOpen)
{
    MapAssistant map;
    Snapshots snapshots;
    snapshots.tooWideForJpeg = true;
    const Alerts alerts;
    map.controller->ok();
    ASSERT_TRUE(map.controller->lastError().has_value());
    // The drawing itself succeeds here, so the failure has to be reported as one of saving and not
    // of rendering.
    EXPECT_EQ(map.controller->lastError()->kind, Controller::Error::Kind::saving);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(map.show.count(), 1);
    EXPECT_FALSE(map.show.undo().canUndo());
}

TEST(MapCommit, APictureTheSlideshowCannotTakeChangesNothingAndNamesNothing)
{
    MapAssistant map;
    const Alerts alerts;
    // A named step is put on the stack first. A failed import that left an empty step, or gave its
    // own name to the last one, would show up in the name or in the count of one.
    map.show.step([&] { map.show.slide(0)->setDuration(9.0); }, QStringLiteral("Previous"));
    // Calls setMap directly with a path that doesn't exist, skipping drawing and saving, so that
    // only the import can fail.
    EXPECT_FALSE(
        map.controller->setMap(QUrl::fromLocalFile(QStringLiteral("/no/such/Map.jpg")), map.controller->mapValues()));
    ASSERT_TRUE(map.controller->lastError().has_value());
    EXPECT_EQ(map.controller->lastError()->kind, Controller::Error::Kind::importing);
    EXPECT_EQ(map.show.count(), 1);
    EXPECT_EQ(map.show.undo().undoActionName(), QStringLiteral("Previous")) << "the step before keeps its name";
    EXPECT_EQ(map.show.undoAll(), 1);
}

TEST(MapCommit, ACustomImageIsCommittedAsItIsWithoutDrawing)
{
    MapAssistant map;
    const Snapshots snapshots;
    const QString image = testsupport::temporaryFolder() + QStringLiteral("/custom-map.png");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(image));
    map.controller->mapStyle().setMapType(SVMapType::custom);
    map.controller->mapStyle().setCustomMapURL(QUrl::fromLocalFile(image));
    map.controller->route().setPoints(RoutePoints{RoutePoint::custom(10.0, 20.0)});
    // A custom image keeps its own pixels: the 10 % room that would enlarge a drawn map plays no
    // part, and the size stays 400 by 300.
    EXPECT_EQ(map.controller->renderSize(), QSize(400, 300));

    map.controller->ok();
    // The runner is installed only to show that it is never asked.
    EXPECT_TRUE(snapshots.asked.empty());
    const auto layer = mapLayerOf(map);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->sourceType(), qint64(SVMapObject::MapLayerValues::SourceType::customImage));
    EXPECT_EQ(layer->mapType(), SVMapType(SVMapType::custom).rawValue());
    EXPECT_FALSE(layer->showPOI());
    // For an image the layer's rectangle is in pixels from the origin, not in map units of the
    // world.
    EXPECT_EQ(layer->mapRect(), (MapRect{0.0, 0.0, 400.0, 300.0}));
    EXPECT_EQ(layer->points(), map.controller->route().points());
    EXPECT_EQ(map.show.undo().undoActionName(), QStringLiteral("Add Map"));
}

TEST(MapCommit, CancelCommitsNothingRemembersTheStyleAndThrowsTheSheetsStepsAway)
{
    MapAssistant map;
    const Snapshots snapshots;
    drawRoute(*map.controller);
    map.controller->setZoomRange(0.4);
    map.controller->mapStyle().setMapType(SVMapType::hybrid);
    // Without this the later check for an empty undo stack would also pass if the edits had never
    // made a step.
    ASSERT_TRUE(map.undo().canUndo());
    map.controller->cancel();
    EXPECT_TRUE(snapshots.asked.empty());
    EXPECT_EQ(map.show.count(), 1);
    EXPECT_FALSE(map.show.undo().canUndo());
    EXPECT_FALSE(map.undo().canUndo()) << "the sheet's steps do not outlive it";
    map.reopen();
    // Cancel keeps the zoom range and the style for the next sheet, but not the area, as the last
    // check of this test shows.
    EXPECT_DOUBLE_EQ(map.area().zoomRange(), 0.4);
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::hybrid);
    EXPECT_FALSE(SVMapAssistantMapArea::loadFromPrefs().has_value()) << "only a drawn map remembers its area";
}

// The real drawing: the offline world map draws the area on a worker, and the picture becomes the layer's.
TEST(MapCommit, TheDrawnWorldMapBecomesTheMapLayersPicture)
{
    MapAssistant map;
    const Alerts alerts;
    // Without room the picture is exactly the stage, which gives the 1920 by 1080 expected below.
    map.controller->setZoomRange(0.0);
    map.controller->ok();
    // The real drawing is still running when ok() returns, so the result can only be read after
    // spinning until it is done.
    EXPECT_TRUE(map.controller->isRendering());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !map.controller->isRendering(); }));
    // The message is streamed only when the assertion fails, that is, when there is an error to
    // read it from.
    ASSERT_FALSE(map.controller->lastError().has_value()) << map.controller->lastError()->message().toStdString();
    const auto layer = mapLayerOf(map);
    ASSERT_TRUE(layer && layer->workingFileRef() && layer->workingFileRef()->url());
    const QImage picture(layer->workingFileRef()->url()->toLocalFile());
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    // Europe's default area shows land and sea: more than one colour.
    QSet<QRgb> colours;
    // Samples every 60th pixel, 32 by 18 points. The mask drops alpha and the lower four bits of
    // each channel, so slightly different shades count as one: 0xAAD3DF becomes 0xA0D0D0.
    for (int y = 0; y < picture.height(); y += 60) {
        for (int x = 0; x < picture.width(); x += 60)
            colours.insert(picture.pixel(x, y) & 0xF0F0F0);
    }
    EXPECT_GT(colours.size(), 2);
    EXPECT_TRUE(alerts.shown.empty());

    // The drawn picture's folder goes once the slideshow has its copy.
    ASSERT_TRUE(layer->originalFileRef() && layer->originalFileRef()->url());
    // The path is copied while the folder still exists. It is removed some time after the import,
    // so the test waits for that, for up to 30 seconds, instead of expecting it at once.
    const QString folder = QFileInfo(layer->originalFileRef()->url()->toLocalFile()).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !QFileInfo::exists(folder); }, std::chrono::seconds(30)));
    EXPECT_TRUE(QFileInfo::exists(layer->workingFileRef()->url()->toLocalFile())) << "the slideshow's copy stays";
}
