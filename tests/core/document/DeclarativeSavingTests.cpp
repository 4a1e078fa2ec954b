/*
 * Saves declarative documents as packages and checks the files on disk, the state of the document
 * afterwards and the outcome of cancelled and failed saves. A document handed to keep() is closed
 * in teardown, and save() waits for the result and for background work, so a test can read the
 * files straight away. Packages go to one temporary folder and media sources to another. The last
 * tests open packages again, including damaged ones, and check that media is used from the
 * document's own working directory and that a refused package changes nothing in a document
 * already open.
 */
#include "DeclarativeFixtures.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "document/SVDocumentFileWriter.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace declarativefixtures;
using Document = SVMacDeclarativeDocument;

namespace {

// A document whose target volume cannot hold hard links.
class SlowVolumeDocument : public SVMacDeclarativeDocument {
public:
    // Gives the same answer for whatever URL it gets, so the performance warning can be tested
    // without a special disk.
    bool volumeSupportsHardLinks(const QUrl &) const override { return false; }
};

// Owns the documents of a test until teardown, so that they outlive the background work their
// saves may start.
class DeclarativeSavingTest : public DeclarativeTest {
protected:
    // The documents are closed before the base teardown runs, so its settle() also waits for work
    // that closing sets off.
    void TearDown() override
    {
        for (const auto &document : opened)
            document->documentWillClose();
        DeclarativeTest::TearDown();
    }

    SVMacDocument::SaveResult save(const std::shared_ptr<Document> &document, const QUrl &url,
                                   SVMacDocument::SaveOperation operation = SVMacDocument::SaveOperation::saveAs)
    {
        // The lambda looks at the document when the result is reported, which is earlier than the
        // checks a test makes after save() returns.
        const SVMacDocument::SaveResult result = documentfixtures::saveAndWait(*document, url, operation, [&document] {
            EXPECT_FALSE(document->isSaving()) << "cleared before the caller hears";
        });
        settle();
        return result;
    }

    // Takes and returns the pointer, so a document can be made, registered for closing and stored
    // in one expression.
    std::shared_ptr<Document> keep(std::shared_ptr<Document> document)
    {
        opened.push_back(document);
        return document;
    }

    // A root that is not a dictionary yields an empty one, so the caller's lookup then finds
    // nothing and its own assertion reports the problem.
    platform::PlistDictionary storedPlist(const QUrl &package) const
    {
        QFile file(package.toLocalFile() + QStringLiteral("/Slideshow.plist"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const platform::PlistValue root = platform::PropertyList::read(file.readAll());
        return root.dictionaryIf() ? *root.dictionaryIf() : platform::PlistDictionary();
    }

    QUrl packageURL(const QString &name = QStringLiteral("Show.svs")) const
    {
        return QUrl::fromLocalFile(saveFolder + u'/' + name);
    }

    QString saveFolder = testsupport::temporaryFolder();
    std::vector<std::shared_ptr<Document>> opened;
};

} // namespace

TEST_F(DeclarativeSavingTest, aDocumentBuiltWithoutSlidesIsSavedWithOne)
{
    const auto show = keep(Document::make(1280, 720));
    // The test does not call finish() itself; the save has to do it, or the stored list would be
    // empty.
    const auto result = save(show, packageURL());
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.error);
    // The stored list is kept while its entries are looked at.
    const platform::PlistDictionary stored = storedPlist(packageURL());
    const platform::PlistValue *slides = stored.find(QStringLiteral("slides"));
    // The key may be missing or hold another type, so both pointers are checked before the size is
    // read.
    ASSERT_TRUE(slides && slides->arrayIf());
    EXPECT_EQ(slides->arrayIf()->size(), 1u);
    EXPECT_EQ(show->fileURL(), packageURL());
    // The save's own stage views rendered the Quick Look images, and are gone again.
    EXPECT_EQ(QImage(packageURL().toLocalFile() + QStringLiteral("/QuickLook/Thumbnail.jpg")).size(), QSize(512, 288));
    // The preview has the full stage size, while the thumbnail is scaled to a width of 512: 720 *
    // 512 / 1280 gives the height of 288.
    EXPECT_EQ(QImage(packageURL().toLocalFile() + QStringLiteral("/QuickLook/Preview.jpg")).size(), QSize(1280, 720));
    EXPECT_EQ(SVSlideObject::previewStageView(), nullptr);
    EXPECT_EQ(SVSlideObject::largePreviewStageView(), nullptr);
}

TEST_F(DeclarativeSavingTest, cancellingTheVolumeWarningWritesNothingAndSaysSo)
{
    const auto show = keep(SVMacDocument::create<SlowVolumeDocument>());
    QStringList asked;
    show->setPerformanceWarningHandler([&asked](const QString &message, const QString &) {
        asked << message;
        return false;
    });
    const auto result = save(show, packageURL());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Performance Warning")});
    // Cancelling is an outcome of its own: nothing was written, yet there is no error. A caller
    // that looks at the written flag alone would report a failure the user chose.
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(QFileInfo::exists(packageURL().toLocalFile()));
    EXPECT_EQ(show->fileURL(), std::nullopt);
    EXPECT_EQ(show->slideObjects().size(), 1u) << "the slide finish() appended stays";

    // The same document is saved again to the same place, so the cancelled attempt must not have
    // left it in a saving state.
    show->setPerformanceWarningHandler([](const QString &, const QString &) { return true; });
    EXPECT_TRUE(save(show, packageURL()).written) << "Save Anyway";
    EXPECT_TRUE(QFileInfo::exists(packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist")));
}

TEST_F(DeclarativeSavingTest, saveAsGivesTheSettingsANewIdentityAPlainSaveDoesNot)
{
    const auto show = keep(Document::make());
    const QString first = show->settings()->uuid();
    ASSERT_TRUE(save(show, packageURL()).written);
    const QString second = show->settings()->uuid();
    EXPECT_NE(second, first);
    // This save goes to the same package as a plain save, so the operation is the difference that
    // decides whether the identity changes.
    ASSERT_TRUE(save(show, packageURL(), SVMacDocument::SaveOperation::save).written);
    EXPECT_EQ(show->settings()->uuid(), second);
}

TEST_F(DeclarativeSavingTest, theInstalledProgressIsTheOneTheSaveAdvances)
{
    const auto show = keep(Document::make());
    show->slide(picture(QStringLiteral("a.jpg"))).slide(picture(QStringLiteral("b.jpg")));
    std::shared_ptr<SVProgress> installed;
    QList<double> fractions;
    QStringList events;
    std::weak_ptr<int> tokenTarget;
    show->setInstallCustomSaveProgress(
        [&](const std::shared_ptr<SVProgress> &progress, std::vector<platform::Cancellable> &tokens) {
            events << "install";
            installed = progress;
            auto target = std::make_shared<int>(0);
            tokenTarget = target;
            // The token becomes the sole owner of the integer while the test keeps a weak pointer,
            // so the pointer expires exactly when the token is destroyed.
            tokens.push_back(platform::Cancellable::holding(std::move(target)));
            // The observer captures the progress by shared pointer, so it stays valid for as long
            // as the token lives.
            tokens.push_back(progress->observe([&fractions, progress] { fractions << progress->fractionCompleted(); }));
        });
    show->setRemoveCustomSaveProgress([&] {
        events << "remove";
        // Relies on the install callback having run first, because that is where this pointer is
        // set.
        EXPECT_TRUE(installed->isIndeterminate()) << "the save had returned";
    });
    ASSERT_TRUE(save(show, packageURL()).written);
    EXPECT_EQ(events, QStringList({"install", "remove"}));
    ASSERT_TRUE(installed);
    EXPECT_FALSE(fractions.isEmpty());
    // The largest value is taken instead of the last, so the check does not depend on the order of
    // the notifications. Completion must have been reported at some point.
    EXPECT_DOUBLE_EQ(*std::max_element(fractions.begin(), fractions.end()), 1.0);
    EXPECT_TRUE(tokenTarget.expired()) << "the tokens are released when the save ends";
    const QStringList withCallbacks =
        QDir(packageURL().toLocalFile() + QStringLiteral("/Files")).entryList(QDir::Files);

    // Without callbacks the same package is written.
    show->setInstallCustomSaveProgress(nullptr);
    show->setRemoveCustomSaveProgress(nullptr);
    ASSERT_TRUE(save(show, packageURL(QStringLiteral("Plain.svs"))).written);
    EXPECT_EQ(
        QDir(packageURL(QStringLiteral("Plain.svs")).toLocalFile() + QStringLiteral("/Files")).entryList(QDir::Files),
        withCallbacks);
    // Two slides with one picture each give two media files. Without this number the comparison
    // above would also pass for two empty folders.
    EXPECT_EQ(withCallbacks.size(), 2);
}

TEST_F(DeclarativeSavingTest, thePosterFrameIsStoredForTheNextQuickLookStep)
{
    const auto show = keep(Document::make());
    EXPECT_EQ(show->posterFrame(), 0);
    // The index is kept in the document's optional data, where a missing entry reads as 0, the
    // same as the first frame.
    show->setPosterFrame(4);
    const platform::PlistValue *stored = show->optionalData().find(QStringLiteral("posterFrameIndex"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type(), platform::PlistValue::Type::integer);
    EXPECT_EQ(stored->toInteger(), 4);
    EXPECT_EQ(show->posterFrame(), 4);
    // The string "4" is not converted to a number, so the reader falls back to 0.
    show->setOptionalData({{"posterFrameIndex", QStringLiteral("4")}});
    EXPECT_EQ(show->posterFrame(), 0) << "another type counts as absent";
}

TEST_F(DeclarativeSavingTest, customQuickLookImagesReplaceTheRenderedOnesUntilTheNextSave)
{
    const auto show = keep(Document::make(640, 360));
    // A size of 20 by 10 matches neither the rendered thumbnail nor the rendered preview, so the
    // size alone tells which image is on disk.
    QImage custom(20, 10, QImage::Format_RGB32);
    custom.fill(Qt::magenta);

    // Never saved: the image lands in the working directory only.
    show->setQuicklookThumbnailImage(custom);
    EXPECT_EQ(show->quicklookFolderURL()->toLocalFile(), show->workingDirectoryURL()->toLocalFile() + "/QuickLook");
    EXPECT_EQ(show->quicklookThumbnailImage()->size(), QSize(20, 10));
    EXPECT_FALSE(QFileInfo::exists(packageURL().toLocalFile()));

    ASSERT_TRUE(save(show, packageURL()).written);
    const QString inPackage = packageURL().toLocalFile() + QStringLiteral("/QuickLook/Thumbnail.jpg");
    const QString inWorking = show->workingDirectoryURL()->toLocalFile() + QStringLiteral("/QuickLook/Thumbnail.jpg");
    // The stage of 640 by 360 scaled to a width of 512 gives 360 * 512 / 640 = 288. The custom
    // image set before the save is replaced.
    EXPECT_EQ(QImage(inPackage).size(), QSize(512, 288)) << "the save renders its own";
    // Once there is a package, the setter writes to the package and to the working directory, and
    // the thumbnail URL names the copy in the package.
    show->setQuicklookThumbnailImage(custom);
    EXPECT_EQ(QImage(inPackage).size(), QSize(20, 10));
    EXPECT_EQ(QImage(inWorking).size(), QSize(20, 10));
    EXPECT_EQ(show->quicklookThumbnailURL()->toLocalFile(), inPackage);
    EXPECT_EQ(show->quicklookThumbnailImage()->size(), QSize(20, 10));

    // An empty optional removes the image from both places, so that no copy is left behind.
    show->setQuicklookThumbnailImage(std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(inPackage));
    EXPECT_FALSE(QFileInfo::exists(inWorking));
    EXPECT_FALSE(show->quicklookThumbnailImage());
    show->setQuicklookPreviewImage(custom);
    EXPECT_EQ(show->quicklookPreviewImage()->size(), QSize(20, 10));

    // A plain save renders both images again, so the removed thumbnail comes back and the custom
    // preview of 20 by 10 gives way to one of stage size.
    ASSERT_TRUE(save(show, packageURL(), SVMacDocument::SaveOperation::save).written);
    EXPECT_EQ(QImage(inPackage).size(), QSize(512, 288));
    EXPECT_EQ(show->quicklookPreviewImage()->size(), QSize(640, 360));
}

TEST_F(DeclarativeSavingTest, closingRemovesTheWorkingDirectoryAtOnce)
{
    // Not handed to keep(), because the test closes the document itself and teardown would close
    // it a second time.
    const auto show = Document::make();
    show->slide(picture(QStringLiteral("a.jpg")));
    const QString working = show->workingDirectoryURL()->toLocalFile();
    EXPECT_TRUE(QFileInfo(working + QStringLiteral("/Files")).isDir());
    EXPECT_TRUE(show->windowShouldClose());
    show->documentWillClose();
    EXPECT_FALSE(QFileInfo::exists(working)) << "gone before the call returns";
    // Asking for the working directory after closing creates a new one, so a late call to this
    // getter leaves a folder that has to be deleted again, as happens below.
    const QString next = show->workingDirectoryURL()->toLocalFile();
    EXPECT_TRUE(QFileInfo(next).isDir());
    EXPECT_NE(next, working);
    show->deleteWorkingDirectory();
    EXPECT_FALSE(QFileInfo::exists(next));

    // A folder the document did not make is forgotten, never removed.
    const QString foreign = testsupport::temporaryFolder();
    // From here on the document refers to a folder it was given. Deleting its contents would
    // destroy files that belong to someone else, so ownership decides what
    // deleteWorkingDirectory() does.
    show->setWorkingDirectoryURL(QUrl::fromLocalFile(foreign));
    show->deleteWorkingDirectory();
    EXPECT_TRUE(QFileInfo(foreign).isDir());
}

TEST_F(DeclarativeSavingTest, theWorkingDirectoryLiesOnThePackagesVolume)
{
    const auto show = keep(Document::make());
    const QString unsaved = show->workingDirectoryURL()->toLocalFile();
    EXPECT_TRUE(unsaved.startsWith(QDir::tempPath())) << "a document never saved works in the temporary folder";
    ASSERT_TRUE(save(show, packageURL()).written);
    // The known folder is kept while it is on the package's volume.
    EXPECT_EQ(show->createWorkingDirectory(), QUrl::fromLocalFile(unsaved));
    EXPECT_TRUE(QFileInfo(unsaved).isDir());
}

TEST_F(DeclarativeSavingTest, aFailedSaveKeepsThePreviousPackageAndTheFileLocation)
{
    const auto show = keep(Document::make());
    show->slide(picture(QStringLiteral("a.jpg")));
    ASSERT_TRUE(save(show, packageURL()).written);
    QFile plist(packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist"));
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    // The bytes are kept as the yardstick for the check at the end. The file is closed afterwards
    // so that it can be opened again and read from the start.
    const QByteArray before = plist.readAll();
    plist.close();

    // The disk is full, so the package cannot be completed elsewhere.
    SVDocumentFileWriter::setFaultInjector([](const QString &) { return ENOSPC; });
    const auto failed = save(show, packageURL(QStringLiteral("Other.svs")));
    // The injector is static and would make later saves fail as well, so it is removed before the
    // first check.
    SVDocumentFileWriter::setFaultInjector({});
    EXPECT_FALSE(failed.written);
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(show->fileURL(), packageURL()) << "the document stays where it was";
    // Looks for the property list and not for the folder, because a package without that list is
    // refused on opening.
    EXPECT_FALSE(QFileInfo::exists(packageURL(QStringLiteral("Other.svs")).toLocalFile() + "/Slideshow.plist"));
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    EXPECT_EQ(plist.readAll(), before);
    EXPECT_FALSE(show->isSaving());
}

// Drawing a title again gives its working file a new picture under the same name; the next save must
// bring it into the package, where a file of that name already is.
TEST_F(DeclarativeSavingTest, aPlainSaveWritesEveryTitleDrawnAgainSinceTheLastSave)
{
    const auto show = keep(Document::make(320, 180));
    show->slide(title(QStringLiteral("First words"))).slide(title(QStringLiteral("Unchanged")));
    ASSERT_TRUE(save(show, packageURL()).written);
    // Fetches the title from the document on each call, with the slide index as argument; each
    // slide here has a single layer at position 0.
    const auto text = [&show](size_t slide) {
        return std::dynamic_pointer_cast<SVTextObject>(show->slideObjects().at(slide)->visualObjects().at(0));
    };
    // The path is taken before the title changes, so the later comparison also shows that the new
    // drawing replaced the file under its old name.
    const QString packaged = text(0)->packageFileURL()->toLocalFile();
    const QByteArray before = mediafixtures::readFile(packaged);
    const QByteArray unchanged = mediafixtures::readFile(text(1)->packageFileURL()->toLocalFile());
    ASSERT_FALSE(before.isEmpty());

    text(0)->setText(title(QStringLiteral("Second thoughts")));
    text(0)->render(false);
    // The drawing must be finished before the working file is read, or the old picture could be
    // taken for the new one.
    settle();
    const QByteArray drawn = mediafixtures::readFile(text(0)->workingFileURL()->toLocalFile());
    // If both drawings had the same bytes, the check after the save would pass even when nothing
    // was copied.
    ASSERT_NE(drawn, before);

    ASSERT_TRUE(save(show, packageURL(), SVMacDocument::SaveOperation::save).written);
    EXPECT_EQ(mediafixtures::readFile(packaged), drawn);
    // The second title was not drawn again, so its file in the package has to keep its bytes.
    EXPECT_EQ(mediafixtures::readFile(text(1)->packageFileURL()->toLocalFile()), unchanged);
}

TEST_F(DeclarativeSavingTest, aSavedPackageOpensWithItsFilesInItsOwnWorkingDirectory)
{
    const auto show = keep(Document::make());
    show->slide(picture(QStringLiteral("a.jpg"))).audioTrack(tone(QStringLiteral("t.wav")));
    ASSERT_TRUE(save(show, packageURL()).written);

    const auto reopened = keep(SVMacDocument::open<Document>(packageURL(), SVDocumentFileUTI));
    // open() can return before opening is complete, so the test runs the event loop until the
    // document says so and looks at the layers afterwards.
    EXPECT_TRUE(testsupport::spinUntil([&] { return reopened->hasOpened(); }));
    EXPECT_EQ(reopened->fileURL(), packageURL());
    const QString working = reopened->workingDirectoryURL()->toLocalFile();
    EXPECT_NE(working, packageURL().toLocalFile());
    const auto layer = reopened->slideObjects().at(0)->visualObjects().at(0);
    const QString file = layer->workingFileRef()->url()->toLocalFile();
    // The layer's file lies in the working directory and not in the package, so work on an open
    // document does not touch the saved files.
    EXPECT_TRUE(file.startsWith(working + QStringLiteral("/Files/")));
    EXPECT_TRUE(QFileInfo::exists(file));
    const auto audio = reopened->slideObjects().at(0)->audioObjects().at(0);
    EXPECT_TRUE(QFileInfo::exists(audio->workingFileRef()->url()->toLocalFile()));
}

TEST_F(DeclarativeSavingTest, badPackagesFailWithTheDocumentErrorAndLeaveTheOpenDocumentAlone)
{
    const auto show = keep(Document::make());
    show->slide(picture(QStringLiteral("a.jpg")));
    ASSERT_TRUE(save(show, packageURL()).written);
    const QByteArray goodPlist = [this] {
        QFile file(packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Builds a package folder in which one part can be left out: no plist argument means no
    // property list, and withFiles set to false means no media folder.
    const auto make = [this](const QString &name, const std::optional<QByteArray> &plist, bool withFiles = true) {
        const QString path = saveFolder + u'/' + name;
        QDir().mkpath(path + (withFiles ? QStringLiteral("/Files") : QString()));
        if (plist)
            mediafixtures::writeFile(path + QStringLiteral("/Slideshow.plist"), *plist);
        return QUrl::fromLocalFile(path);
    };
    // A stored working file that leaves "Files", and a file in "Files" that points out of the package.
    QByteArray crafted = goodPlist;
    const int subPath = crafted.indexOf("Files/");
    ASSERT_GE(subPath, 0);
    // "Files/" has 6 characters, so the text goes right behind it: "Files/x.jpg" becomes
    // "Files/../../../etc/x.jpg".
    crafted.insert(subPath + 6, "../../../etc/");
    const QUrl linked = make(QStringLiteral("Linked.svs"), goodPlist);
    // The link needs the exact file name stored in the property list, since the layer would not
    // look for it otherwise.
    const QString linkedName =
        show->slideObjects()[0]->visualObjects()[0]->workingFileRef()->subPath()->section('/', -1);
    ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(linked.toLocalFile() + "/Files/" + linkedName).constData()),
              0);

    struct Case {
        const char *name;
        QUrl url;
        QString type;
        SVDocumentError error;
    };
    // The first case uses the good package, so the type is the only thing wrong with it. A missing
    // or malformed property list counts as corrupted, while a missing media folder counts as an
    // unknown format.
    const Case cases[] = {
        {"foreign type", packageURL(), QStringLiteral("public.folder"), SVDocumentError::unknownFileFormat},
        {"no property list", make(QStringLiteral("Empty.svs"), std::nullopt), SVDocumentFileUTI,
         SVDocumentError::corruptedFileFormat},
        {"malformed property list", make(QStringLiteral("Garbage.svs"), QByteArray("<plist><dict><key>")),
         SVDocumentFileUTI, SVDocumentError::corruptedFileFormat},
        {"no media folder", make(QStringLiteral("Bare.svs"), goodPlist, false), SVDocumentFileUTI,
         SVDocumentError::unknownFileFormat},
    };
    // Each entry goes through open(), which would make a new document, and through revert() on the
    // one already open. Both must throw.
    for (const Case &entry : cases) {
        try {
            keep(SVMacDocument::open<Document>(entry.url, entry.type));
            ADD_FAILURE() << entry.name << " opened";
        } catch (const SVDocumentException &error) {
            EXPECT_EQ(error.error(), entry.error) << entry.name;
        }
        // Slides and settings are remembered before the attempt, so the comparison afterwards
        // shows that a failed revert did not exchange them.
        const auto slides = show->slideObjects();
        const auto settings = show->settings();
        EXPECT_THROW(show->revert(entry.url, entry.type), SVDocumentException) << entry.name;
        EXPECT_EQ(show->slideObjects(), slides) << entry.name;
        EXPECT_EQ(show->settings(), settings) << entry.name;
        EXPECT_EQ(show->fileURL(), packageURL()) << entry.name;
        EXPECT_FALSE(show->isOpening()) << entry.name;
    }

    // A sub path that leaves "Files" costs its own file only: the package opens with that layer missing.
    const auto climbing =
        keep(SVMacDocument::open<Document>(make(QStringLiteral("Crafted.svs"), crafted), SVDocumentFileUTI));
    // The path is dropped while the package is read, so the reference remains without a path and
    // the layer reports its media as missing.
    EXPECT_FALSE(climbing->slideObjects().at(0)->visualObjects().at(0)->workingFileRef()->subPath());
    EXPECT_TRUE(climbing->slideObjects().at(0)->visualObjects().at(0)->isMissingMediaFile());

    // The link out of the package is not followed into the working directory: the layer's file is missing.
    const auto opened = keep(SVMacDocument::open<Document>(linked, SVDocumentFileUTI));
    const auto layer = opened->slideObjects().at(0)->visualObjects().at(0);
    const QString file = layer->workingFileRef()->url()->toLocalFile();
    // QFileInfo::exists() follows links and is also false for a link whose target is absent, so
    // the link itself is ruled out separately.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(layer->isMissingMediaFile());
}
