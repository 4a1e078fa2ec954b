/*
 * Exercises how a slide gets, keeps and saves its preview image. A request is answered from
 * memory, then from a cached file, and otherwise by rendering through a stage view that all slides
 * share; a rendered image may then be written to the document's cache. Tests tell these sources
 * apart by image size, since the stage view renders 64 by 36 and images put in place by hand have
 * other sizes. Part of the work finishes later, so tests drain the main queue or wait for a
 * condition before they check.
 */
#include "SlideTestSupport.h"

#include "document/SVCacheFileRef.h"
#include "slideshow/SVRasterPreviewStageView.h"

#include "support/Orientation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace {

class SlidePreviewTest : public SlideTest {
protected:
    // The base setup runs first because the document is used right after it. The work and package
    // folders are kept apart so that a test can tell which cache a file belongs to.
    void SetUp() override
    {
        SlideTest::SetUp();
        folder = testsupport::temporaryFolder();
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder + QStringLiteral("/work")));
        document->setPackageURL(QUrl::fromLocalFile(folder + QStringLiteral("/package")));
        slide = attachedSlide();
    }
    // The stage view is static and would otherwise still be there for the next test. The queue is
    // drained before the base teardown, so that queued work runs while the fixture's objects still
    // exist.
    void TearDown() override
    {
        SVSlideObject::setPreviewStageView(nullptr);
        testsupport::drainMainQueue();
        SlideTest::TearDown();
    }

    // The place is "/work" or "/package". The file name depends on the slide's identity, so a test
    // that changes the UUID gets another path.
    QString cacheFile(const char *place) const
    {
        return folder + QString::fromLatin1(place) + QStringLiteral("/Cache/") + slide->previewFilename();
    }

    static QImage filled(const QSize &size, Qt::GlobalColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    // Saving an image does not create folders, hence mkpath() first. A failed assertion here ends
    // only this helper, not the test that called it.
    void writeJpeg(const QString &path, const QImage &image) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(image.save(path, "JPEG"));
    }

    // A layer whose thumbnail is already in memory, so composing needs no media.
    std::shared_ptr<SVImageObject> layerShowing(Qt::GlobalColor color)
    {
        auto layer = image();
        layer->setThumbnailImage(filled(QSize(16, 9), color));
        return layer;
    }

    // The size has the same shape as the 16 by 9 thumbnails, four times as large, so a layer can
    // fill the whole picture.
    void useStageView()
    {
        SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    }

    QString folder;
    std::shared_ptr<SVSlideObject> slide;
};

} // namespace

// Without a document there is no cache location, so requests return nothing and saving leaves no
// file reference.
TEST_F(SlidePreviewTest, WithoutADocumentNothingStarts)
{
    const auto loose = SVModelObject::make<SVSlideObject>();
    EXPECT_FALSE(loose->previewImage());
    EXPECT_FALSE(loose->asyncPreviewImage());
    EXPECT_FALSE(loose->previewData());
    EXPECT_FALSE(loose->defaultPreviewURL());
    loose->savePreview(filled(QSize(4, 4), Qt::red));
    EXPECT_FALSE(loose->previewFileRef());
}

TEST_F(SlidePreviewTest, ACachedFileIsLoadedAndAnnouncedOnTheMainQueue)
{
    writeJpeg(cacheFile("/work"), filled(QSize(20, 10), Qt::blue));
    // A file in the working cache is the one named, even though the document has a package as
    // well.
    ASSERT_EQ(slide->defaultPreviewURL(), QUrl::fromLocalFile(cacheFile("/work")));
    ChangeRecorder changes(slide, QStringLiteral("previewImage"));
    WillChangeCounter willChange(*slide);

    const std::optional<QImage> preview = slide->previewImage();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(20, 10));
    EXPECT_TRUE(slide->isPreviewImageLoaded());
    // The change is announced through the main queue, so the recorder is read only after draining
    // it.
    testsupport::drainMainQueue();
    EXPECT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(willChange.count, 1);

    // Dropping the image keeps the file, which the next request loads again.
    slide->discardPreview();
    EXPECT_FALSE(slide->isPreviewImageLoaded());
    EXPECT_EQ(slide->previewImage()->size(), QSize(20, 10));
}

TEST_F(SlidePreviewTest, BackgroundRenderNeedsTheSharedStageView)
{
    slide->insertObjectInVisualObjects(layerShowing(Qt::red), 0);
    // The layer could be drawn, but without the stage view neither a request nor a direct render
    // gives an image or a file.
    EXPECT_FALSE(slide->asyncPreviewImage());
    slide->renderPreviewImage(false);
    EXPECT_FALSE(slide->isPreviewImageLoaded());
    EXPECT_FALSE(QFile::exists(cacheFile("/work")));

    useStageView();
    const std::optional<QImage> preview = slide->previewImage();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(64, 36));
    // The pixel at 32, 18 is the middle of the 64 by 36 picture, where the red layer must show.
    EXPECT_EQ(QColor(preview->pixel(32, 18)), QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(cacheFile("/work")));
    EXPECT_TRUE(document->cacheNeedsSaving());
    // The file reference is set later than the image is returned, so it is waited for.
    ASSERT_TRUE(testsupport::spinUntil([&] { return slide->previewFileRef() != nullptr; }));
    EXPECT_EQ(slide->previewFileRef()->url(), QUrl::fromLocalFile(cacheFile("/work")));
    // Waits for outstanding file work to finish before the test ends.
    EXPECT_TRUE(document->fileIOGroup().wait(std::chrono::seconds(5)));
}

TEST_F(SlidePreviewTest, ThePreviewShowsItsLayerUpright)
{
    auto layer = image();
    // A plain colour would look the same when flipped or turned, so this layer shows a picture
    // whose orientation can be checked.
    layer->setThumbnailImage(orientation::quarters(QSize(16, 9)));
    slide->insertObjectInVisualObjects(layer, 0);
    useStageView();
    const std::optional<QImage> preview = slide->previewImage();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(orientation::showsQuartersUpright(*preview, QRectF(QPointF(), preview->size())));
}

TEST_F(SlidePreviewTest, AsyncRequestDoesNotWait)
{
    useStageView();
    // The result is ignored because the image may not be ready yet. Once it is loaded, the same
    // request returns it from memory.
    slide->asyncPreviewImage();
    ASSERT_TRUE(testsupport::spinUntil([&] { return slide->isPreviewImageLoaded(); }));
    EXPECT_TRUE(slide->asyncPreviewImage());
}

TEST_F(SlidePreviewTest, RenderingAgainReplacesTheImageInMemory)
{
    useStageView();
    // The 4 by 4 image marks the old preview; a size of 64 by 36 afterwards proves that it was
    // replaced.
    slide->setStoredPreviewImage(filled(QSize(4, 4), Qt::green));
    slide->renderPreviewImage(false);
    EXPECT_EQ(slide->storedPreviewImage()->size(), QSize(64, 36));
}

TEST_F(SlidePreviewTest, RenderIfNeededKeepsAnImageUnlessAskedAndWritesNoFile)
{
    useStageView();
    slide->setStoredPreviewImage(filled(QSize(4, 4), Qt::green));
    int calls = 0;
    // An image is in memory and a new one is not demanded, so nothing is rendered and the handler
    // is not called. Draining the queue gives a late call the chance to show.
    slide->renderPreviewImageIfNeeded(0.5, false, [&](const QImage &) { ++calls; });
    testsupport::drainMainQueue();

    ChangeRecorder changes(slide, QStringLiteral("previewImage"));
    std::atomic<bool> handled = false;
    QSize handedSize;
    slide->renderPreviewImageIfNeeded(0.5, true, [&](const QImage &image) {
        // The size is written before the atomic flag is set, so a thread that sees the flag also
        // sees the size, whichever thread runs the handler.
        handedSize = image.size();
        handled = true;
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return handled.load() && !changes.changes.empty(); }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(handedSize, QSize(64, 36));
    EXPECT_EQ(slide->storedPreviewImage()->size(), QSize(64, 36));
    EXPECT_FALSE(QFile::exists(cacheFile("/work")));
}

TEST_F(SlidePreviewTest, SavingFollowsTheDocumentAndTheReference)
{
    const QImage picture = filled(QSize(8, 8), Qt::yellow);
    document->setAllowSaving(false);
    slide->savePreview(picture);
    // Nothing is saved in either case: the first call comes while the document does not allow
    // saving, the second has no image.
    slide->savePreview(std::nullopt);
    testsupport::drainMainQueue();
    EXPECT_FALSE(QFile::exists(cacheFile("/work")));

    document->setAllowSaving(true);
    const QString elsewhere = folder + QStringLiteral("/work/Cache/elsewhere.jpg");
    const auto target = SVCacheFileRef::make(QUrl::fromLocalFile(elsewhere));
    target->didCreateCacheFile(document, QStringLiteral("elsewhere.jpg"));
    // A reference passed in decides where the file goes, in place of the slide's default path.
    slide->savePreview(picture, target);
    testsupport::drainMainQueue();
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_FALSE(QFile::exists(cacheFile("/work")));
    ASSERT_TRUE(slide->previewFileRef());
    // The slide ends up with a reference of its own to the same file, not the object that was
    // passed in.
    EXPECT_NE(slide->previewFileRef(), target);
    EXPECT_EQ(slide->previewFileRef()->url(), QUrl::fromLocalFile(elsewhere));
}

TEST_F(SlidePreviewTest, DataComesFromTheFilesOnly)
{
    writeJpeg(cacheFile("/package"), filled(QSize(6, 6), Qt::cyan));
    QFile packaged(cacheFile("/package"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    // The working cache has no file, so the bytes come unchanged from the package's copy.
    EXPECT_EQ(slide->previewData(), packaged.readAll());

    QFile::remove(cacheFile("/package"));
    useStageView();
    document->setAllowSaving(false);
    // With no file and saving turned off there is no data to return. The request still leaves a
    // rendered image in memory, which is not turned into data.
    EXPECT_FALSE(slide->previewData());
    EXPECT_TRUE(slide->isPreviewImageLoaded());
}

TEST_F(SlidePreviewTest, AnIdentityThatIsNoPlainNameGivesNoLocation)
{
    // The identity becomes part of the file name, and this one would lead out of the cache folder.
    // The slide then has no preview location, and saving does nothing.
    slide->setUUID(QStringLiteral("../../escape"));
    EXPECT_FALSE(slide->defaultPreviewURL());
    slide->savePreview(filled(QSize(4, 4), Qt::red));
    testsupport::drainMainQueue();
    EXPECT_FALSE(slide->previewFileRef());
}
