/*
 * Saves a filled slideshow as a package on disk, then checks the files, the calls its controllers
 * get, the notifications sent and the state the document is left in. The fixture funnels most
 * saves through one helper that waits for the result and empties the main queue, because hooks and
 * notices are counted right afterwards. Further tests cover failing saves and opens, reverting,
 * the mirrored working directory and the Quick Look images. The closing test needs no package: it
 * checks in memory which slide, and which point within it, is chosen for Quick Look.
 */
#include "DocumentFixtures.h"

#include "controllers/SVControllerProtocol.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "slideshow/SVRasterPreviewStageView.h"

#include "support/TestSupport.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

using namespace documentfixtures;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// of two results only means something when the file is known to exist.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion returns from this helper alone: after a failed open the calling test is marked as
// failed but carries on. The file is closed when the QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test starts with a filled document that has not been saved yet, so its fileURL is nullopt
// until a save moves it. The package path is only a name at that point; nothing exists there.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What earlier tests' documents still have on the main queue is told before this test listens.
        testsupport::drainMainQueue();
        folder = QDir(testsupport::temporaryFolder());
        package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Holiday.svs")));
        document = savingDocument();
        fillSlideshow(document);
        recorder = std::make_shared<RecordingController>();
        document->addController(recorder, QStringLiteral("recorder"));
        // With nullptr as the sender this counts openings of any document, which the tests need
        // because SVMacDocument::open makes a new document they cannot register for beforehand.
        opened = platform::NotificationCenter::defaultCenter().addObserver(SVDocumentDidOpenNotification, nullptr,
                                                                           [this](const auto &) { ++openNotices; });
        // Only this test's document: a save of an earlier test's may still be on its way.
        saved = platform::NotificationCenter::defaultCenter().addObserver(
            SVDocumentDidSaveNotification, static_cast<const SVDocument *>(document.get()),
            [this](const auto &) { ++saveNotices; });
    }

    // The stage views are static and outlive the test. Left in place they would make later saves
    // render Quick Look images, and the test that expects none would fail.
    void TearDown() override
    {
        SVSlideObject::setPreviewStageView(nullptr);
        SVSlideObject::setLargePreviewStageView(nullptr);
    }

    // The queue is drained after the save because the didSave hook can come later than the
    // completion. The error arrives as an exception_ptr, whose text can only be had by rethrowing
    // it; lastError is cleared first so that a good save does not show the message of an earlier
    // one.
    SVMacDocument::SaveResult save(const QUrl &url,
                                   SVMacDocument::SaveOperation operation = SVMacDocument::SaveOperation::saveAs)
    {
        const SVMacDocument::SaveResult result = saveAndWait(*document, url, operation);
        testsupport::drainMainQueue();
        lastError.clear();
        if (result.error) {
            try {
                std::rethrow_exception(result.error);
            } catch (const std::exception &error) {
                lastError = error.what();
            }
        }
        return result;
    }

    QString packagePath(const QString &entry = {}) const
    {
        return entry.isEmpty() ? package.toLocalFile() : package.toLocalFile() + u'/' + entry;
    }

    std::string lastError;
    QDir folder;
    QUrl package;
    std::shared_ptr<SVMacDocument> document;
    std::shared_ptr<RecordingController> recorder;
    // A reference to the recorder's own list, so clearing it or appending to it changes the record
    // itself. Tests use this to drop the calls made during their preparation.
    QStringList &hooks() { return recorder->calls; }
    int openNotices = 0;
    int saveNotices = 0;
    platform::NotificationCenter::Token opened;
    platform::NotificationCenter::Token saved;
};

} // namespace

TEST_F(PackageTest, aSavedPackageOpensWithEveryValue)
{
    const SVMacDocument::SaveResult result = save(package);
    ASSERT_TRUE(result.written);
    ASSERT_FALSE(result.error);
    for (const char *entry : {"Files", "Cache", "QuickLook"})
        EXPECT_TRUE(QFileInfo(packagePath(entry)).isDir()) << entry;
    EXPECT_EQ(document->fileURL(), package);
    EXPECT_EQ(document->fileType(), SVDocumentFileUTI);
    EXPECT_EQ(hooks(), QStringList({"willSave", "didSave"}));
    EXPECT_EQ(saveNotices, 1);

    const auto reopened = SVMacDocument::open(package, SVDocumentFileUTI);
    const auto openHooks = std::make_shared<RecordingController>();
    // The controller joins after open() has returned and is still told of the opening, so that
    // notice must come in a later turn of the event loop. This is why the test spins until
    // hasOpened() holds.
    reopened->addController(openHooks, QStringLiteral("recorder"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return reopened->hasOpened(); }));
    testsupport::drainMainQueue();
    EXPECT_EQ(openHooks->calls, QStringList{"open"});
    EXPECT_EQ(openNotices, 1);
    EXPECT_FALSE(reopened->isOpening());
    EXPECT_FALSE(reopened->isFileIOBusy());
    EXPECT_EQ(reopened->fileURL(), package);
    EXPECT_EQ(reopened->workingDirectoryURL(), package);

    EXPECT_TRUE(*reopened->settings() == *document->settings());
    // Must stop the test on a mismatch, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(reopened->slideObjects().size(), document->slideObjects().size());
    // The reopened slides are other objects than the saved ones, so their stored forms are
    // compared instead of pointers.
    for (size_t index = 0; index < document->slideObjects().size(); ++index)
        EXPECT_EQ(storedForm(*reopened->slideObjects()[index]), storedForm(*document->slideObjects()[index]));
    EXPECT_EQ(reopened->optionalData(), document->optionalData());
    EXPECT_EQ(reopened->checkpointTimes(), document->checkpointTimes());
}

// A refused save reports neither success nor an error, so a caller has to look at written and
// cannot take a missing error for a finished save. The controllers hear nothing, not even
// willSave.
TEST_F(PackageTest, aSaveThatIsNotAllowedSaysSoAndWritesNothing)
{
    document->setAllowSaving(false);
    const SVMacDocument::SaveResult result = save(package);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(QFileInfo::exists(packagePath()));
    EXPECT_TRUE(hooks().isEmpty());
    EXPECT_EQ(saveNotices, 0);
    EXPECT_EQ(document->fileURL(), std::nullopt);
}

TEST_F(PackageTest, aFailedSaveKeepsThePreviousPackageAndTheFileLocation)
{
    ASSERT_TRUE(save(package).written);
    const QByteArray before = contents(packagePath("Slideshow.plist"));
    hooks().clear();

    // A date the property list cannot hold makes the encoding fail after the folders were made.
    platform::PlistDictionary optional = document->optionalData();
    optional.insert(QStringLiteral("far"), QDateTime(QDate(2150, 1, 1), QTime(0, 0), Qt::UTC));
    document->setOptionalData(optional);
    // Saving over the existing package is the case that could lose data: the old property list
    // must still be there, byte for byte, after the encoding has failed. The controllers get a
    // didSave for their willSave all the same, marked with the error.
    const SVMacDocument::SaveResult inPlace = save(package, SVMacDocument::SaveOperation::save);
    EXPECT_FALSE(inPlace.written);
    EXPECT_TRUE(inPlace.error);
    EXPECT_EQ(contents(packagePath("Slideshow.plist")), before);
    EXPECT_EQ(hooks(), QStringList({"willSave", "didSave(error)"}));
    EXPECT_EQ(saveNotices, 1) << "only the first save was announced";

    // A target that cannot be made: the document stays where it was.
    writeFile(folder.filePath("plainfile"), "x");
    // A plain file stands where the parent folder would have to be, so no directory can be made
    // below it. The operation is saveAs, which on success would have moved the document to the new
    // URL.
    const QUrl impossible = QUrl::fromLocalFile(folder.filePath("plainfile/Other.svs"));
    const SVMacDocument::SaveResult elsewhere = save(impossible);
    EXPECT_TRUE(elsewhere.error);
    EXPECT_EQ(document->fileURL(), package);
    EXPECT_FALSE(document->isFileIOBusy());
}

TEST_F(PackageTest, saveToWritesACopyWithoutMovingTheDocument)
{
    const QUrl copy = QUrl::fromLocalFile(folder.filePath("Copy.svs"));
    EXPECT_TRUE(save(copy, SVMacDocument::SaveOperation::saveTo).written) << lastError;
    EXPECT_TRUE(QFileInfo::exists(copy.toLocalFile() + "/Slideshow.plist"));
    // The document had no location before, and the copy must not give it one; after saveAs this
    // would be the copy's URL.
    EXPECT_EQ(document->fileURL(), std::nullopt);
}

TEST_F(PackageTest, aSaveWaitsForFileWorkInFlight)
{
    // Stands for a file operation still running. It must be balanced by the leave() below, or the
    // save would wait for ever.
    document->fileIOGroup().enter();
    bool completed = false;
    document->save(package, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs,
                   [&](const SVMacDocument::SaveResult &) {
                       completed = true;
                       // Written into the same list as the hooks, so that one comparison shows the
                       // whole order: the completion runs after willSave and before didSave.
                       hooks() << "completion";
                   });
    testsupport::drainMainQueue();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(QFileInfo::exists(packagePath("Slideshow.plist")));
    document->fileIOGroup().leave();
    EXPECT_TRUE(testsupport::spinUntil([&] { return completed; }));
    EXPECT_EQ(hooks(), QStringList({"willSave", "completion", "didSave"}));
    EXPECT_TRUE(QFileInfo::exists(packagePath("Slideshow.plist")));
}

TEST_F(PackageTest, badPackagesFailWithTheDocumentError)
{
    ASSERT_TRUE(save(package).written);
    // Makes a folder with the given property list, or with none at all for nullopt, which is how
    // the package without its main file comes about.
    const auto make = [this](const QString &name, const std::optional<QByteArray> &plist) {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        if (plist)
            writeFile(path + "/Slideshow.plist", *plist);
        return QUrl::fromLocalFile(path);
    };
    struct Case {
        QUrl url;
        QString type;
        SVDocumentError error;
    };
    // The first case is a sound package opened under a wrong type, so the type alone must be
    // enough to refuse it. The others go a step deeper each time: no property list, bytes that do
    // not parse, a list where a dictionary is needed, and a dictionary without slides.
    const Case cases[] = {
        {package, QStringLiteral("public.folder"), SVDocumentError::unknownFileFormat},
        {make("Empty.svs", std::nullopt), SVDocumentFileUTI, SVDocumentError::corruptedFileFormat},
        {make("Garbage.svs", QByteArray("not a property list")), SVDocumentFileUTI,
         SVDocumentError::corruptedFileFormat},
        {make("List.svs", platform::PropertyList::writeXML(platform::PlistArray{1, 2})), SVDocumentFileUTI,
         SVDocumentError::corruptedFileFormat},
        {make("NoSlides.svs", platform::PropertyList::writeXML(platform::PlistDictionary{{"settings", 1}})),
         SVDocumentPlayerUTI, SVDocumentError::corruptedFileFormat},
    };
    for (const Case &entry : cases) {
        // A failure is recorded if open() returns. Only the document's own exception type is
        // caught here, so an exception of another kind fails the test too.
        try {
            SVMacDocument::open(entry.url, entry.type);
            ADD_FAILURE() << entry.url.toLocalFile().toStdString() << " opened";
        } catch (const SVDocumentException &error) {
            EXPECT_EQ(error.error(), entry.error) << entry.url.toLocalFile().toStdString();
        }

        // Read into the document that is open: it stays as it was.
        const auto slides = document->slideObjects();
        // Held as pointers to the present objects: the checks after the revert demand the same
        // objects, not equal ones, so a failed read may not have replaced them halfway.
        const auto settings = document->settings();
        EXPECT_THROW(document->revert(entry.url, entry.type), SVDocumentException);
        EXPECT_EQ(document->slideObjects(), slides);
        EXPECT_EQ(document->settings(), settings);
        EXPECT_EQ(document->fileURL(), package);
        EXPECT_FALSE(document->isOpening());
        EXPECT_FALSE(document->isFileIOBusy());
    }
    // Openings are announced through the queue, so a wrongly sent notice would only show up after
    // this; without it the zero below would prove little.
    testsupport::drainMainQueue();
    EXPECT_EQ(openNotices, 0);
}

TEST_F(PackageTest, aRevertTellsTheControllersOnce)
{
    ASSERT_TRUE(save(package).written);
    document->didOpen(nullptr);
    testsupport::drainMainQueue();
    // The save and the didOpen call have left entries of their own, and the counts below are to
    // hold the revert's alone.
    hooks().clear();
    openNotices = 0;
    document->slideObjects()[0]->setDuration(9.0);

    document->revert(package, SVDocumentFileUTI);
    EXPECT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    testsupport::drainMainQueue();
    EXPECT_EQ(hooks(), QStringList{"open"});
    EXPECT_EQ(openNotices, 1);
    // The 9.0 was set after the save and never reached the disk, so reading the package again
    // brings back 3.0.
    EXPECT_EQ(document->slideObjects()[0]->duration(), 3.0);
}

TEST_F(PackageTest, theWorkingDirectoryMirrorsThePropertyList)
{
    const QUrl working = SVMacDocument::separateWorkingDirectoryURL(package);
    document->setUsesSeparateWorkingDirectory(true);
    document->setWorkingDirectoryURL(working);
    // The mirror's folder has to exist before the save. The next test shows what happens without
    // it: the package is written and the mirror is not.
    ASSERT_TRUE(QDir().mkpath(working.toLocalFile()));
    ASSERT_TRUE(save(package).written);

    struct stat original {};
    struct stat mirror {};
    ASSERT_EQ(::stat(QFile::encodeName(packagePath("Slideshow.plist")).constData(), &original), 0);
    ASSERT_EQ(::stat(QFile::encodeName(working.toLocalFile() + "/Slideshow.plist").constData(), &mirror), 0);
    // Equal inode numbers mean two names for one file on the same file system; a copy with equal
    // contents would have a number of its own.
    EXPECT_EQ(original.st_ino, mirror.st_ino) << "a hard link, not a copy";

    char value[4096] = {};
    // The attribute on the working folder names the package it belongs to. getxattr adds no
    // terminating zero, so the returned size is what bounds the string below.
    const ssize_t size = ::getxattr(QFile::encodeName(working.toLocalFile()).constData(),
                                    "user.com.halvorn.slidovia.document-path", value, sizeof value);
    // Only a file system without such attributes skips the rest; another error leaves size
    // negative and fails the next assertion. The hard link has already been checked by then.
    if (size < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "the temporary folder's file system has no extended attributes";
    ASSERT_GT(size, 0);
    EXPECT_EQ(QString::fromUtf8(value, int(size)), QDir::cleanPath(packagePath()));
}

TEST_F(PackageTest, aFailedMirrorDoesNotFailTheSave)
{
    document->setUsesSeparateWorkingDirectory(true);
    document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder.filePath("no/such/folder")));
    const SVMacDocument::SaveResult result = save(package);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(QFileInfo::exists(packagePath("Slideshow.plist")));
}

// Here the mirror and the original are the same path. Clearing the way for a link by removing the
// mirror's old file would delete the property list just written, so both the full and the quick
// save are tried.
TEST_F(PackageTest, aDocumentWorkingInItsPackageKeepsItsPropertyList)
{
    document->setUsesSeparateWorkingDirectory(true);
    document->setWorkingDirectoryURL(package);
    ASSERT_TRUE(save(package).written);
    EXPECT_EQ(document->workingDirectoryURL(), package);
    document->performQuickSave(package, SVDocumentFileUTI);
    EXPECT_FALSE(contents(packagePath("Slideshow.plist")).isEmpty());
    EXPECT_NO_THROW(SVMacDocument::open(package, SVDocumentFileUTI));
}

TEST_F(PackageTest, quickLookImagesAreRenderedOnThePreviewViews)
{
    // The two views differ in size so that the images show which view drew them: 64 by 36 belongs
    // in Thumbnail.jpg, 128 by 72 in Preview.jpg.
    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    SVSlideObject::setLargePreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(128, 72)));
    ASSERT_TRUE(save(package).written);
    const QImage thumbnail(packagePath("QuickLook/Thumbnail.jpg"));
    const QImage preview(packagePath("QuickLook/Preview.jpg"));
    EXPECT_EQ(thumbnail.size(), QSize(64, 36));
    EXPECT_EQ(preview.size(), QSize(128, 72));

    // Without slides nothing is rendered, and the images already there stay.
    const QByteArray before = contents(packagePath("QuickLook/Thumbnail.jpg"));
    document->setSlideObjects({});
    document->createQuickLookPreviews(package);
    EXPECT_EQ(contents(packagePath("QuickLook/Thumbnail.jpg")), before);
}

// No view is set, so the save still succeeds and merely leaves the images out.
TEST_F(PackageTest, quickLookImagesNeedThePreviewViews)
{
    ASSERT_TRUE(save(package).written);
    EXPECT_FALSE(QFileInfo::exists(packagePath("QuickLook/Thumbnail.jpg")));
    EXPECT_FALSE(QFileInfo::exists(packagePath("QuickLook/Preview.jpg")));
}

// Files exists already while Cache and QuickLook do not, so the step has to add what is lacking
// without emptying what is there.
TEST_F(PackageTest, theFolderStepLeavesAnExistingPackageAlone)
{
    ASSERT_TRUE(QDir().mkpath(packagePath("Files")));
    writeFile(packagePath("Files/keep.jpg"), "data");
    SVDocument::createFolderStructureForPackage(package);
    EXPECT_EQ(contents(packagePath("Files/keep.jpg")), QByteArray("data"));
    EXPECT_TRUE(QFileInfo(packagePath("Cache")).isDir());
    EXPECT_TRUE(QFileInfo(packagePath("QuickLook")).isDir());
}

TEST(QuickLookChoiceTest, thePosterFrameThenTheStagePositionThenTheFirstSlideShown)
{
    using Choice = SVDocument::QuickLookChoice;
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < 4; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDuration(2.0);
        slides.push_back(slide);
    }
    // Slide 1 is the only one with something on it, which makes it the answer whenever neither a
    // poster frame nor a stage position can be used.
    slides[1]->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
    document->setSlideObjects(slides);
    document->attachModelAfterReading();
    document->removeController(*document->slideshowController());

    // Builds a stored stage position; the keyframe entry is left out altogether when none is
    // given.
    const auto stage = [](qint64 slide, std::optional<qint64> keyframe) {
        platform::PlistDictionary position{{"slideIndex", slide}};
        if (keyframe)
            position.insert(QStringLiteral("keyframeIndex"), *keyframe);
        return platform::PlistValue(position);
    };
    struct Case {
        platform::PlistDictionary optionalData;
        Choice expected;
    };
    // Each slide lasts 2 seconds, so slide 2 runs from 4 to 6: time 5.0 gives (5 - 4) / 2 = 0.5,
    // and 3.0, before its start, is held at 0.0. Without a time the middle is taken. Index 4 is
    // past the last slide and gives slide 3 at its end; -3 gives slide 0. An index stored as the
    // floating-point 2.0 is not accepted and falls through to slide 1, as does stage slide 9,
    // which does not exist.
    const Case cases[] = {
        {{{"posterFrameIndex", 2}, {"posterFrameTime", 5.0}}, {2, 0.5}},
        {{{"posterFrameIndex", 2}, {"posterFrameTime", 3.0}}, {2, 0.0}},
        {{{"posterFrameIndex", 4}, {"posterFrameTime", 3.0}}, {3, 1.0}},
        {{{"posterFrameIndex", 2}}, {2, 0.5}},
        {{{"posterFrameIndex", -3}, {"posterFrameTime", 1.0}}, {0, 0.5}},
        {{{"posterFrameIndex", 2.0}}, {1, 0.5}},
        {{}, {1, 0.5}},
        {{{"SViPadStageContainerViewController", stage(2, 1)}}, {2, 1.0}},
        {{{"SViPadStageContainerViewController", stage(9, 1)}}, {1, 0.5}},
    };
    for (const Case &entry : cases) {
        document->setOptionalData(entry.optionalData);
        EXPECT_EQ(document->quickLookChoice(), entry.expected) << entry.optionalData.keys().join(',').toStdString();
    }

    // Two equal checkpoints: a slide of no length shows its start.
    document->setCheckpointTimes({{0, true}, {2, true}, {2, true}, {4, true}, {6, true}});
    document->setOptionalData({{"posterFrameIndex", 1}, {"posterFrameTime", 2.0}});
    EXPECT_EQ(document->quickLookChoice(), (Choice{1, 0.0}));

    // Every slide blank: the first, at the stored keyframe.
    slides[1]->setVisualObjects({});
    document->setOptionalData({{"SViPadStageContainerViewController", stage(9, 0)}});
    EXPECT_EQ(document->quickLookChoice(), (Choice{0, 0.0}));

    // The stage position is still stored, but with no slide to point at there is no choice at all,
    // so callers must be ready for nullopt.
    document->setSlideObjects({});
    EXPECT_EQ(document->quickLookChoice(), std::nullopt);
}
