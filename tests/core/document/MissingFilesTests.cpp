#include "DocumentFixtures.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVRasterPreviewStageView.h"

#include "support/TestSupport.h"

#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/MediaFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage picture(const QColor &color = Qt::darkGreen)
{
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A saved package whose document works in it: two slides, a picture layer and a title on the first.
class MissingFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        package = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Show.svs"));
        outside = testsupport::temporaryFolder();
        document = documentfixtures::savingDocument();
        document->setFileURL(package);
        SVDocument::createFolderStructureForPackage(package);
        const QString photoPath = outside + QStringLiteral("/photo.jpg");
        mediafixtures::writeFile(photoPath, mediafixtures::jpegWithOrientation(64, 36, 0));

        auto first = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        auto second = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        document->setSlideObjects({first, second});
        document->attachModelAfterReading();
        photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        first->insertObjectInVisualObjects(photo, 0);
        photo->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(photoPath)));
        text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        text->setTextValues({documentfixtures::title(QStringLiteral("Day one")), std::nullopt});
        // The title asks for renders of its own when it joins the document (a coalesced render, and the
        // debounced bitmap update of its tokens); a test that starts with one still pending would see it
        // write the title or drop the previews again, so neither may run by itself here.
        platform::DebounceScheduler::shared().setManualClock(true);
        first->insertObjectInVisualObjects(text, 1);
        platform::cancelAllDelayedPerforms(text.get());
        settle();
        // The picture makes its thumbnail in the background as soon as it has its file.
        testsupport::spinUntil([this] { return photo->isThumbnailImageLoaded() && photo->thumbnailFileRef(); });
        settle();
        platform::cancelAllDelayedPerforms(text.get());
    }

    void TearDown() override
    {
        settle();
        SVSlideObject::setPreviewStageView(nullptr);
        text.reset();
        platform::DebounceScheduler::shared().setManualClock(false);
    }

    // Renders and file work still on their way finish before the next step looks.
    void settle() { documentfixtures::settle(document.get()); }

    QString working(const QString &entry) const { return package.toLocalFile() + u'/' + entry; }

    // Everything in memory and on file, as after a long editing session.
    void makeEverythingPresent()
    {
        // A new title drops the thumbnails and previews it appears in, so it comes first.
        text->render(false);
        settle();
        for (const auto &slide : document->slideObjects()) {
            slide->savePreview(picture(), nullptr);
            slide->setStoredPreviewImage(picture());
            for (const auto &layer : slide->visualObjects()) {
                layer->saveThumbnail(picture(), nullptr);
                layer->setThumbnailImage(picture());
            }
        }
        settle();
    }

    QUrl package;
    QString outside;
    std::shared_ptr<SVMacDocument> document;
    std::shared_ptr<SVImageObject> photo;
    std::shared_ptr<SVTextObject> text;
};

} // namespace

TEST_F(MissingFilesTest, aDocumentWithEverythingInPlaceCountsAndRendersNothing)
{
    makeEverythingPresent();
    EXPECT_EQ(document->countMissingTextObjectFiles(), 0);
    EXPECT_EQ(document->countMissingCacheFiles(), 0);
    const QStringList cacheBefore = entries(working("Cache"));
    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
    EXPECT_EQ(document->renderMissingTextObjectFiles(), 0);
    document->renderMissingPreviewsAndThumbnails();
    settle();
    EXPECT_EQ(entries(working("Cache")).join(u' ').toStdString(), cacheBefore.join(u' ').toStdString());
}

TEST_F(MissingFilesTest, whatIsNotInMemoryOrHasNoFileCountsAsMissing)
{
    // A new document: no preview and no title file yet; the picture made its thumbnail when it got its file.
    // A slow machine may have let the title draw itself while the fixture was built: that is undone here,
    // with no turn of the event loop before the counts.
    text->discardRenderedPNG();
    EXPECT_EQ(document->countMissingTextObjectFiles(), 1);
    ASSERT_TRUE(photo->isThumbnailImageLoaded() && photo->thumbnailFileRef());
    EXPECT_EQ(document->countMissingCacheFiles(), 2 + 1);

    makeEverythingPresent();
    // A preview whose file exists but whose image was never loaded, as after opening.
    const auto &first = document->slideObjects()[0];
    ASSERT_TRUE(first->previewFileRef());
    first->setStoredPreviewImage(std::nullopt);
    EXPECT_EQ(document->countMissingCacheFiles(), 1);
    // A title whose working file was deleted behind the document's back.
    ASSERT_TRUE(text->workingFileRef() && text->workingFileRef()->url());
    const QString titleFile = text->workingFileRef()->url()->toLocalFile();
    ASSERT_TRUE(QFile::remove(titleFile));
    EXPECT_EQ(document->countMissingTextObjectFiles(), 1);

    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
    const QString previewFile = first->defaultPreviewURL()->toLocalFile();
    QFile::remove(previewFile);
    EXPECT_EQ(document->renderMissingTextObjectFiles(), 1);
    EXPECT_TRUE(QFileInfo::exists(text->workingFileRef()->url()->toLocalFile())) << "written anew, and recorded";
    document->renderMissingPreviewsAndThumbnails();
    EXPECT_TRUE(first->isPreviewImageLoaded());
    EXPECT_EQ(QImage(previewFile).size(), QSize(32, 18)) << "rendered and stored again";
    settle();
    EXPECT_EQ(document->countMissingTextObjectFiles(), 0);
}

TEST_F(MissingFilesTest, withoutAPreviewViewTheThumbnailsAreStillMadeAndTheProgressCompletes)
{
    // As in the full save, the titles are drawn before the thumbnails are made of them.
    document->renderMissingTextObjectFiles();
    const auto progress = SVProgress::makeDiscrete(1);
    progress->becomeCurrent(1);
    document->renderMissingPreviewsAndThumbnails();
    progress->resignCurrent();
    EXPECT_TRUE(progress->isFinished());
    // The thumbnail files are recorded before the operation returns, so that a property list written
    // next names them.
    EXPECT_TRUE(photo->thumbnailFileRef());
    EXPECT_TRUE(text->thumbnailFileRef());
    EXPECT_FALSE(document->slideObjects()[0]->previewFileRef());
    for (const auto &layer :
         {std::static_pointer_cast<SVVisualObject>(photo), std::static_pointer_cast<SVVisualObject>(text)})
        ASSERT_TRUE(layer->thumbnailFileRef() && QFileInfo::exists(layer->thumbnailFileRef()->url()->toLocalFile()));
}

TEST_F(MissingFilesTest, moreThumbnailsThanAreWrittenAtOnceAreAllOnFileAndRecordedWhenItReturns)
{
    // Their files are written a few hundred at a time beside the renders: 300 more pictures of the photo.
    document->renderMissingTextObjectFiles();
    const auto &second = document->slideObjects()[1];
    std::vector<std::shared_ptr<SVVisualObject>> layers{photo, text};
    for (int index = 0; index < 300; ++index) {
        auto copy = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        second->insertObjectInVisualObjects(copy, index);
        copy->setWorkingFileRef(photo->workingFileRef());
        layers.push_back(copy);
    }
    settle();
    // None in memory and none on file, as for a show whose cache was emptied.
    for (const auto &layer : layers) {
        if (const auto &fileRef = layer->thumbnailFileRef())
            QFile::remove(fileRef->url()->toLocalFile());
        layer->setThumbnailFileRef(nullptr);
        layer->setThumbnailImage(std::nullopt);
    }
    ASSERT_EQ(document->countMissingCacheFiles(), qint64(layers.size()) + 2);

    document->renderMissingPreviewsAndThumbnails();
    QStringList paths;
    for (const auto &layer : layers) {
        ASSERT_TRUE(layer->thumbnailFileRef()) << "recorded before it returned";
        paths << layer->thumbnailFileRef()->url()->toLocalFile();
        ASSERT_EQ(QImage(paths.back()).size(), layer->thumbnailImage()->size()) << paths.back().toStdString();
    }
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), qsizetype(layers.size())) << "a file each";
}

TEST_F(MissingFilesTest, theThumbnailsMadeStayInMemorySoTheNextPassWritesNoneAgain)
{
    // No preview view: a preview render would ask the layers for their thumbnails itself.
    document->renderMissingTextObjectFiles();
    // The photo's thumbnail gone from memory and from file: the pass makes it.
    ASSERT_TRUE(photo->thumbnailFileRef());
    ASSERT_TRUE(QFile::remove(photo->thumbnailFileRef()->url()->toLocalFile()));
    photo->discardThumbnailImage();
    settle();
    const std::vector<std::shared_ptr<SVVisualObject>> layers{photo, text};
    ASSERT_FALSE(photo->isThumbnailImageLoaded());
    document->renderMissingPreviewsAndThumbnails();
    settle();
    for (const auto &layer : layers)
        ASSERT_TRUE(layer->isThumbnailImageLoaded() && layer->thumbnailFileRef())
            << layer->instanceClassName().toStdString();

    // Dated back, so that a file written again shows.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0), Qt::UTC);
    QStringList files;
    for (const auto &layer : layers) {
        files << layer->thumbnailFileRef()->url()->toLocalFile();
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    document->renderMissingPreviewsAndThumbnails();
    settle();
    for (const QString &path : files)
        EXPECT_TRUE(QFileInfo(path).lastModified() == longAgo) << path.toStdString();
}

// As after opening: the thumbnail's file is there and its image is not in memory. The save needs the file,
// which it links into the package; the image is read once the layer is shown, not by the save.
TEST_F(MissingFilesTest, aThumbnailOnFileButNotInMemoryIsNeitherReadNorMadeAgain)
{
    document->renderMissingTextObjectFiles();
    settle();
    photo->discardThumbnailImage();
    settle();
    const std::shared_ptr<SVCacheFileRef> fileRef = photo->thumbnailFileRef();
    ASSERT_TRUE(fileRef && fileRef->url());
    const QString path = fileRef->url()->toLocalFile();
    // Dated back, so that a file written again shows.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0), Qt::UTC);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_FALSE(photo->isThumbnailImageLoaded());
    EXPECT_GE(document->countMissingCacheFiles(), 1) << "still counted as missing, for the save's progress";

    document->renderMissingPreviewsAndThumbnails();
    settle();
    EXPECT_FALSE(photo->isThumbnailImageLoaded()) << "read into memory by the save";
    EXPECT_EQ(photo->thumbnailFileRef(), fileRef);
    EXPECT_TRUE(QFileInfo(path).lastModified() == longAgo) << "made and written again";

    document->performFullSave(package, SVDocumentFileUTI);
    settle();
    EXPECT_TRUE(QFileInfo::exists(package.toLocalFile() + QStringLiteral("/Cache/") + QFileInfo(path).fileName()));
    EXPECT_FALSE(photo->isThumbnailImageLoaded());

    // Shown, it comes from its file.
    photo->thumbnailImage();
    EXPECT_TRUE(testsupport::spinUntil([&] { return photo->isThumbnailImageLoaded(); }));
    settle();
    EXPECT_TRUE(QFileInfo(path).lastModified() == longAgo);
}

TEST_F(MissingFilesTest, theFullSavePlacesTheDerivedFilesAndNamesThemInThePropertyList)
{
    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
    const auto progress = SVProgress::makeDiscrete(0);
    QList<double> fractions;
    platform::Cancellable watching = progress->observe([&] { fractions << progress->fractionCompleted(); });
    const qint64 expectedTotal = document->countMissingTextObjectFiles() + qint64(document->allMediaFileRefs().size()) +
                                 document->countMissingCacheFiles();
    document->performFullSave(package, SVDocumentFileUTI, false, progress);
    EXPECT_EQ(progress->totalUnitCount(), -1) << "indeterminate for the Quick Look step";
    EXPECT_FALSE(fractions.isEmpty());
    EXPECT_DOUBLE_EQ(*std::max_element(fractions.begin(), fractions.end()), 1.0)
        << "the counted steps completed every unit of " << expectedTotal;

    settle();
    const auto reopened = SVMacDocument::open(package, SVDocumentFileUTI);
    const auto &layers = reopened->slideObjects()[0]->visualObjects();
    ASSERT_EQ(layers.size(), 2u);
    const auto title = std::dynamic_pointer_cast<SVTextObject>(layers[1]);
    ASSERT_TRUE(title && title->workingFileRef());
    EXPECT_TRUE(QFileInfo::exists(title->workingFileRef()->url()->toLocalFile()));
    for (const auto &layer : layers) {
        ASSERT_TRUE(layer->thumbnailFileRef());
        EXPECT_TRUE(QFileInfo::exists(layer->thumbnailFileRef()->url()->toLocalFile()));
    }
    for (const auto &slide : reopened->slideObjects()) {
        ASSERT_TRUE(slide->previewFileRef());
        EXPECT_TRUE(QFileInfo::exists(slide->previewFileRef()->url()->toLocalFile()));
    }
    settle();
}

TEST_F(MissingFilesTest, everySlideIsAskedForANewPreviewAndTheDurationIsTheLastCheckpoint)
{
    makeEverythingPresent();
    document->updateAllSlidePreviews();
    settle();
    for (const auto &slide : document->slideObjects())
        EXPECT_FALSE(slide->previewFileRef()) << "the stale preview file is gone";

    document->slideObjects()[0]->setDuration(3.0);
    document->slideObjects()[1]->setDuration(4.0);
    document->setNeedsUpdateCheckpointTimes();
    // The request is served by duration() itself.
    const double duration = document->duration();
    EXPECT_NEAR(duration, document->checkpointTimes().back().time, 1e-9);
    EXPECT_NEAR(duration, 7.0, 1e-9);

    const auto empty = SVMacDocument::create();
    EXPECT_EQ(empty->duration(), 0.0);
}
