/*
 * Draws test pictures, puts them on image layers and checks that the resizer swaps a layer's file
 * for a smaller copy while its zooms grow by the same factor, so that the layer looks as large as
 * before. The fixture builds each layer with undo registration off, hence the undo stack holds
 * nothing but what the resizer did. The tests then compare the file reference, the pixel size of
 * the stored file and the keyframe zooms, both where a layer qualifies and where it must stay as
 * it was.
 */
#include "SVImageFileResizer.h"

#include "core/document/FileRefFixtures.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

class ResizeImageFileTest : public ::testing::Test {
protected:
    // The document needs this manager before a layer is changed, because the tests undo, redo and
    // query the stack through the same object.
    ResizeImageFileTest() { folders.document->setUndoManager(undo); }

    // An image layer on a slide of the document, showing a picture of the size, with the keyframe zooms.
    std::shared_ptr<SVImageObject> layerWithPicture(const QString &fileName, QSize size, std::vector<double> zooms,
                                                    bool animated = true, const char *format = "PNG")
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        const QString path = folders.outside + u'/' + fileName;
        QDir().mkpath(folders.outside);
        EXPECT_TRUE(picture.save(path, format));
        auto slide = SVModelObject::make<SVSlideObject>(folders.document, nullptr);
        slide->setAnimated(animated);
        auto layer = SVModelObject::make<SVImageObject>(folders.document, nullptr);
        // Registering these changes would let undo() reach into the setup and would make canUndo()
        // true before the resizer had done anything.
        undo->makeChangesWithoutUndoRegistration([&] {
            // The layer has to sit on a slide, since the resizer passes over a layer that has
            // none.
            slide->insertObjectInVisualObjects(layer, 0);
            layer->setWorkingFileRef(folders.document->importMediaFile(QUrl::fromLocalFile(path)));
            std::vector<std::shared_ptr<SVTransform>> transforms;
            for (const double zoom : zooms)
                transforms.push_back(std::make_shared<SVTransform>(0.0, 0.0, zoom, 0.0));
            layer->setTransforms(transforms);
        });
        // The caller gets the layer alone, so the fixture holds on to the slide until the test
        // ends. The first slide also serves as parent for other layers.
        slides.push_back(slide);
        return layer;
    }
    static std::vector<double> zoomsOf(const SVVisualObject &layer)
    {
        std::vector<double> zooms;
        for (const auto &transform : layer.transforms())
            zooms.push_back(transform->zoom());
        return zooms;
    }
    static QSize pictureSize(const SVVisualObject &layer)
    {
        // Read from the file itself, not from the size the layer reports, so a reference pointing
        // to an unscaled copy would show.
        return QImageReader(layer.workingFileRef()->url()->toLocalFile()).size();
    }

    filerefs::DocumentFolders folders;
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
};

TEST_F(ResizeImageFileTest, HalfZoomHalvesThePictureDoublesTheZoomsAndUndoes)
{
    // The largest zoom, 0.5, sets the scale: 400 x 200 becomes 200 x 100, and the zooms become 0.5
    // / 0.5 = 1.0 and 0.25 / 0.5 = 0.5. The width shown at the first keyframe stays 400 * 0.5 =
    // 200 * 1.0.
    const auto layer = layerWithPicture(QStringLiteral("Beach.PNG"), QSize(400, 200), {0.5, 0.25});
    const auto before = layer->workingFileRef();
    // One group around the call lets a single undo() bring back both the file reference and the
    // zooms.
    undo->beginUndoGrouping();
    SVImageFileResizer::resizeImageFiles({layer}, 0.8, 0.9, folders.document);
    undo->endUndoGrouping();

    EXPECT_NE(layer->workingFileRef(), before);
    EXPECT_EQ(pictureSize(*layer), QSize(200, 100));
    EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{1.0, 0.5}));
    EXPECT_DOUBLE_EQ(layer->maxZoom(), 1.0);
    EXPECT_EQ(layer->size(), QSizeF(200, 100));
    // Nothing is left behind in the temporary folder under the copy's name.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/Beach-scaled.png")));

    undo->undo();
    EXPECT_EQ(layer->workingFileRef(), before);
    EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{0.5, 0.25}));
    undo->redo();
    EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{1.0, 0.5}));
}

TEST_F(ResizeImageFileTest, OnlyImageLayersOnASlideBelowTheThresholdAreScaled)
{
    // A zoom of exactly 0.8 equals the threshold passed below and therefore does not count as
    // below it.
    const auto atThreshold = layerWithPicture(QStringLiteral("a.png"), QSize(100, 100), {0.8, 0.8});
    const auto locked = layerWithPicture(QStringLiteral("b.png"), QSize(100, 100), {0.5, 0.5});
    locked->setLocked(true);
    auto text = SVModelObject::make<SVTextObject>(folders.document, slides.front());
    auto transparent = SVModelObject::make<SVTransparentObject>(folders.document, slides.front());
    transparent->setTransforms({std::make_shared<SVTransform>(0.0, 0.0, 0.5, 0.0)});
    // This layer's zoom would qualify, but it has no parent slide.
    auto loose = SVModelObject::make<SVImageObject>(folders.document, nullptr);
    loose->setTransforms({std::make_shared<SVTransform>(0.0, 0.0, 0.5, 0.0)});
    const auto scaled = layerWithPicture(QStringLiteral("c.png"), QSize(100, 100), {0.5, 0.5});
    // Not animated: only the first keyframe decides, and every keyframe is divided by it.
    const auto still = layerWithPicture(QStringLiteral("d.png"), QSize(100, 100), {0.5, 0.9}, false);

    // The references are compared as pointers, so even a replacement by an identical file would be
    // noticed.
    const auto files = [](const std::vector<std::shared_ptr<SVVisualObject>> &layers) {
        std::vector<std::shared_ptr<SVMediaFileRef>> refs;
        for (const auto &layer : layers)
            refs.push_back(layer->workingFileRef());
        return refs;
    };
    const std::vector<std::shared_ptr<SVVisualObject>> untouched{atThreshold, locked, text, transparent, loose};
    const auto before = files(untouched);
    SVImageFileResizer::resizeImageFiles({atThreshold, locked, text, transparent, loose, scaled, still}, 0.8, 0.9,
                                         folders.document);
    EXPECT_EQ(files(untouched), before);
    EXPECT_EQ(zoomsOf(*atThreshold), (std::vector<double>{0.8, 0.8}));
    EXPECT_EQ(zoomsOf(*transparent), (std::vector<double>{0.5}));
    EXPECT_EQ(pictureSize(*scaled), QSize(50, 50));
    EXPECT_EQ(pictureSize(*still), QSize(50, 50));
    // The first zoom, 0.5, divides both: 0.5 / 0.5 = 1.0 and 0.9 / 0.5 = 1.8. That the second lies
    // above the threshold does not keep the layer from being scaled.
    EXPECT_EQ(zoomsOf(*still), (std::vector<double>{1.0, 1.8}));
}

TEST_F(ResizeImageFileTest, CopyIsNamedAfterTheWorkingFileWithAnExtensionThatMatchesItsData)
{
    struct Row {
        const char *name;
        bool alpha;
        const char *fileName;
        const char *format;
    };
    // JPEG and PNG names keep their extension in lower case. TIFF becomes JPEG, or PNG when there
    // is alpha to preserve, which JPEG cannot store. Just the last suffix is split off, so
    // "a.b.jpeg" keeps its inner dot.
    for (const Row &row :
         {Row{"Beach.JPG", false, "Beach-scaled.jpg", "JPEG"}, Row{"Photo.PNG", false, "Photo-scaled.png", "PNG"},
          Row{"Photo.tif", false, "Photo-scaled.jpg", "JPEG"}, Row{"Logo.tiff", true, "Logo-scaled.png", "PNG"},
          Row{"a.b.jpeg", false, "a.b-scaled.jpeg", "JPEG"}}) {
        const auto file = SVImageFileResizer::scaledFile(QString::fromLatin1(row.name), row.alpha);
        EXPECT_EQ(file.fileName, QString::fromLatin1(row.fileName)) << row.name;
        EXPECT_STREQ(file.format, row.format) << row.name;
    }

    // What lands in the package is what its name says.
    const auto layer = layerWithPicture(QStringLiteral("Scan.jpg"), QSize(64, 64), {0.5, 0.5}, true, "JPEG");
    ASSERT_TRUE(SVImageFileResizer::resizeImageFile(*layer, 0.9, folders.document));
    // The format is asked of the reader and the extension of the path, so PNG data under a .jpg
    // name would fail here.
    QImageReader reader(layer->workingFileRef()->url()->toLocalFile());
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_TRUE(layer->workingFileRef()->url()->toLocalFile().endsWith(QStringLiteral(".jpg")));
}

TEST_F(ResizeImageFileTest, UnreadablePictureOrMissingDocumentLeavesTheLayerAsItWas)
{
    const auto layer = layerWithPicture(QStringLiteral("broken.png"), QSize(10, 10), {0.5, 0.5});
    const auto before = layer->workingFileRef();
    EXPECT_FALSE(SVImageFileResizer::resizeImageFile(*layer, 0.9, nullptr));
    // The file is overwritten in place: the layer's reference still leads to an existing file, but
    // its content can no longer be decoded. Closing it flushes the text before the resizer reads
    // it.
    QFile file(before->url()->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(SVImageFileResizer::resizeImageFile(*layer, 0.9, folders.document));
    EXPECT_EQ(layer->workingFileRef(), before);
    EXPECT_EQ(zoomsOf(*layer), (std::vector<double>{0.5, 0.5}));
    // A failed attempt must not leave an empty or half-done undo step either.
    EXPECT_FALSE(undo->canUndo());
}

} // namespace
