// A GPX track imported as a map layer (Insert > Map…, or dropped) comes with its map picture in the
// document: drawn by the document's drawer for the area that shows the route, else plain in the colour of
// its style, so that the stage shows the map at once.

#include "MediaImportFixture.h"

#include "SVAuthoringDocument.h"
#include "document/SVMediaFileRef.h"
#include "import/SVImportProgress.h"
#include "layers/SVMapObject.h"
#include "slideshow/SVSettings.h"

#include <QImage>
#include <QImageReader>
#include <optional>

// This file's own names, apart from those of the test files compiled with it.
namespace map_track_import_tests {

namespace {

class MapTrackImportTest : public mediaimportfixtures::MediaImportTest<SVAuthoringDocument> {
protected:
    void SetUp() override
    {
        MediaImportTest::SetUp();
        document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        importer = SVMediaImporter::make(document);
    }

    void TearDown() override
    {
        document->prepareForClosing();
        document->documentWillClose();
        testsupport::drainMainQueue();
        MediaImportTest::TearDown();
    }

    // A track of three points from Paris eastwards.
    QUrl track()
    {
        return file(QStringLiteral("trip.gpx"), "<?xml version=\"1.0\"?><gpx version=\"1.1\" "
                                                "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
                                                "<trkpt lat=\"48.86\" lon=\"2.35\"/><trkpt lat=\"49.6\" lon=\"6.1\"/>"
                                                "<trkpt lat=\"52.52\" lon=\"13.40\"/></trkseg></trk></gpx>");
    }

    std::shared_ptr<SVMediaImporter> importer;
};

// The picture of the layer's working file, read from the document's working folder.
QImage pictureOf(const SVMapObject &map)
{
    const auto reference = map.workingFileRef();
    if (!reference || !reference->url())
        return {};
    return QImageReader(reference->url()->toLocalFile()).read();
}

} // namespace

TEST_F(MapTrackImportTest, AnImportedTrackBringsItsMapPictureDrawnOrPlain)
{
    const SVSettings::Values stage = document->settings()->values();
    const QColor drawn(20, 60, 200);
    struct Case {
        const char *name;
        bool hook;
        bool draws;
        QColor colour;
    };
    const QColor plain = QColor::fromRgb(SVMapObject::plainColor(SVMapType::standardLight));
    for (const Case &c : {Case{"drawn", true, true, drawn}, Case{"the drawer cannot draw", true, false, plain},
                          Case{"no drawer", false, false, plain}}) {
        SCOPED_TRACE(c.name);
        std::optional<platform::MapRect> askedArea;
        QSizeF askedStage;
        SVAuthoringDocumentHooks hooks;
        if (c.hook)
            hooks.drawMapPicture = [&, draws = c.draws](const platform::MapRect &area, SVMapType type,
                                                        const QSizeF &size) {
                askedArea = area;
                askedStage = size;
                EXPECT_EQ(type, SVMapType(SVMapType::standardLight));
                if (!draws)
                    return QImage();
                QImage picture(size.toSize() * 2, QImage::Format_RGB32);
                picture.fill(drawn);
                return picture;
            };
        document->setHooks(hooks);
        const qsizetype before = workingFiles().size();

        const auto map = std::dynamic_pointer_cast<SVMapObject>(importer->visualObject(track()));
        ASSERT_TRUE(map);
        ASSERT_TRUE(map->points());
        EXPECT_EQ(map->points()->size(), 3u);
        EXPECT_EQ(workingFiles().size(), before + 1) << "the picture is not in the document";
        const QImage picture = pictureOf(*map);
        ASSERT_FALSE(picture.isNull()) << "the map has no picture";
        // JPEG: near the colour.
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_NEAR(middle.red(), c.colour.red(), 6);
        EXPECT_NEAR(middle.green(), c.colour.green(), 6);
        EXPECT_NEAR(middle.blue(), c.colour.blue(), 6);
        EXPECT_EQ(picture.size(), c.draws ? QSize(stage.width, stage.height) * 2 : QSize(stage.width, stage.height));
        if (c.hook) {
            // Drawn for the area the layer shows, on the slideshow's stage.
            ASSERT_TRUE(askedArea);
            EXPECT_DOUBLE_EQ(askedArea->minX(), map->minX());
            EXPECT_DOUBLE_EQ(askedArea->maxX(), map->maxX());
            EXPECT_DOUBLE_EQ(askedArea->minY(), map->minY());
            EXPECT_DOUBLE_EQ(askedArea->maxY(), map->maxY());
            EXPECT_EQ(askedStage, QSizeF(stage.width, stage.height));
        }
    }
}

TEST_F(MapTrackImportTest, AMapInABatchBringsItsPictureAndACancelledBatchTakesItAway)
{
    const qsizetype before = workingFiles().size();
    const auto promise = importer->visualObjectsPromise({std::make_shared<SVURLDraggedFile>(track())}, nullptr);
    ASSERT_TRUE(settle(promise));
    ASSERT_TRUE(promise.value());
    ASSERT_EQ(promise.value()->size(), 1u);
    const auto map = std::dynamic_pointer_cast<SVMapObject>(promise.value()->front());
    ASSERT_TRUE(map);
    EXPECT_FALSE(pictureOf(*map).isNull()) << "the map of a batch has no picture";
    EXPECT_EQ(workingFiles().size(), before + 1);

    // A batch cancelled once the map's item is made removes its picture with the rest of its copies.
    auto progress = SVImportProgress::make(3);
    platform::Cancellable cancelAfterMap = progress->observe([&progress] {
        if (progress->completedUnitCount() == 1)
            progress->cancel();
    });
    const auto cancelled = importer->visualObjectsPromise({std::make_shared<SVURLDraggedFile>(track()),
                                                           std::make_shared<SVURLDraggedFile>(jpeg("b.jpg")),
                                                           std::make_shared<SVURLDraggedFile>(jpeg("c.jpg"))},
                                                          progress);
    ASSERT_TRUE(settle(cancelled));
    EXPECT_EQ(importErrorOf(cancelled.error()), SVMediaImporter::ImportError::userCancelled);
    testsupport::drainMainQueue();
    EXPECT_EQ(workingFiles().size(), before + 1) << "the cancelled batch leaves its map's picture";
}

} // namespace map_track_import_tests
