// Saving an opened package with the document class: missing media files, changed titles, a full disk and
// files the saved version no longer names.

#include "CraftedPackageFixture.h"

#include "document/SVDocumentFileWriter.h"
#include "document/SVMediaFileRef.h"

#include <cerrno>
#include <gmock/gmock.h>

// This file's own names, apart from those of the test files compiled with it.
namespace saving_tests {

using namespace craftedpackages;

namespace {

// The sorted order lets a test compare the result with a literal list. Hidden and system entries
// are included, so a stray file of that sort breaks such a comparison too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below the folder whose name marks it as a temporary one of a write.
QStringList temporaryFiles(const QString &folder)
{
    QStringList found;
    // The walk goes down into subfolders, because a write can leave its temporary file beside a
    // target in Files or Cache as well as at the top.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFileInfo(file).fileName().startsWith(QStringLiteral("tmp-"), Qt::CaseInsensitive))
            found << file;
    }
    return found;
}

// Makes every write of the file writer whose path the filter accepts fail with the error, while it lives.
class FailingWrites {
public:
    // The injector is asked with the path of a write and answers an error code, where 0 lets the
    // write go on. Without a filter the code is returned for any path. The injector is one static
    // setting, so a second object alive at the same time would replace the first one's rule, and
    // whichever ends first clears it.
    FailingWrites(int code, std::function<bool(const QString &)> filter = {})
    {
        SVDocumentFileWriter::setFaultInjector(
            [code, filter](const QString &path) { return !filter || filter(path) ? code : 0; });
    }
    ~FailingWrites() { SVDocumentFileWriter::setFaultInjector({}); }
    // A copy's destructor would clear the injector while the original is still meant to be in
    // force.
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;
};

// An exception_ptr can be read only by throwing it again, hence the local try. A null pointer
// gives an empty text, so this can stand in a failure message where no error is present. An
// exception not derived from std::exception passes through to the caller.
std::string messageOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return caught.what();
    }
    return {};
}

// Holds one opened document for a test. The path helpers ask that document afresh at each call, so
// after a close and a second openPackage they speak of the new document and its new working
// directory.
class SavingTest : public CraftedPackageTest {
protected:
    void TearDown() override
    {
        // The static settings outlive a test, so they are reset here even when an assertion ended
        // it early. The injector goes first, so that closing the document does not meet injected
        // faults.
        SVDocumentFileWriter::setFaultInjector({});
        SVSlideObject::setLargePreviewStageView(nullptr);
        if (opened.document)
            close(opened.document);
        CraftedPackageTest::TearDown();
    }

    // ASSERT_TRUE needs a function that returns void, so the document is left in the opened member
    // instead of being returned.
    void openPackage()
    {
        opened = open(package);
        ASSERT_TRUE(opened.document) << opened.error;
    }
    SVMacDocument::SaveResult save(const QString &path,
                                   SVMacDocument::SaveOperation operation = SVMacDocument::SaveOperation::save)
    {
        const SVMacDocument::SaveResult result =
            documentfixtures::saveAndWait(*opened.document, QUrl::fromLocalFile(path), operation);
        // The result is already complete here. Settling afterwards lets the document finish its
        // pending work before a test looks at the disk.
        documentfixtures::settle(opened.document.get());
        return result;
    }
    // Depends on the photo still being the first layer of the first slide. A test that removes the
    // layer has to take its path beforehand.
    std::shared_ptr<SVVisualObject> photo() const { return opened.document->slideObjects()[0]->visualObjects()[0]; }
    // The cast gives null for a layer that is not text, and the callers dereference the result at
    // once, so the first layer of the second slide must stay a text layer in the fixture.
    std::shared_ptr<SVTextObject> titleLayer() const
    {
        return std::dynamic_pointer_cast<SVTextObject>(opened.document->slideObjects()[1]->visualObjects()[0]);
    }
    QString packagedTitle() const { return titleLayer()->packageFileURL()->toLocalFile(); }
    QString workingTitle() const { return titleLayer()->workingFileURL()->toLocalFile(); }
    // Setting the text alone does not put a new picture on disk: the render draws it into the
    // working file, and settling waits until that has ended. The package's file is not touched.
    void retitle(const QString &text)
    {
        titleLayer()->setText(documentfixtures::title(text));
        titleLayer()->render(false);
        documentfixtures::settle(opened.document.get());
    }
    // Reads the property list on disk, so it needs no open document. The entry is returned as XML
    // text to be compared byte by byte, and is empty if the list has no such entry. The pointer
    // leads into the local value, which must live until the text is made.
    QByteArray storedPhotoReference(const QString &saved) const
    {
        const platform::PlistValue stored = readPlist(saved);
        const platform::PlistValue *reference = entryAt(stored, at::photoFileRef());
        return reference ? platform::PropertyList::writeXML(*reference) : QByteArray();
    }

    Opened opened;
};

} // namespace

// A missing file is a report and no failure: the save counts as written, carries no error and
// lists the URL once.
TEST_F(SavingTest, aMediaFileMissingFromTheWorkingDirectoryIsReportedAndEverythingElseIsSaved)
{
    const QByteArray referenceBefore = storedPhotoReference(package);
    // Two absent entries would both read as empty and compare equal below, so the reference has to
    // exist first.
    ASSERT_FALSE(referenceBefore.isEmpty());
    openPackage();
    const QString name = *photo()->workingFileRef()->subPath();
    const QUrl missing = *photo()->workingFileRef()->url();
    ASSERT_TRUE(QFile::remove(missing.toLocalFile()));
    // An edit unrelated to the photo, which shows in both targets that the rest of the document
    // was written: 7.5 must come back from each property list.
    opened.document->slideObjects()[2]->setDuration(7.5);

    // The two targets differ in what they hold beforehand. The opened package still has its own
    // copy of the photo, which the save must not remove, while Copy.svs starts without one and
    // cannot gain it, as the source is gone.
    for (const auto &[target, operation] :
         {std::pair{package, SVMacDocument::SaveOperation::save},
          std::pair{root + QStringLiteral("/Copy.svs"), SVMacDocument::SaveOperation::saveTo}}) {
        SCOPED_TRACE(target.toStdString());
        const SVMacDocument::SaveResult result = save(target, operation);
        EXPECT_TRUE(result.written);
        EXPECT_FALSE(result.error) << messageOf(result.error);
        EXPECT_EQ(result.missingFiles, QList<QUrl>{missing});
        EXPECT_EQ(storedPhotoReference(target), referenceBefore) << "the missing item keeps its reference";
        const platform::PlistValue stored = readPlist(target);
        EXPECT_EQ(entryAt(stored, at::slide(2) / QStringLiteral("duration"))->toReal(), 7.5);
        const QString background = *opened.document->settings()->backgroundFile()->subPath();
        EXPECT_TRUE(QFileInfo::exists(target + u'/' + background)) << "what exists is saved";
    }
    EXPECT_TRUE(QFileInfo::exists(package + u'/' + name)) << "the package keeps its copy";
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Copy.svs/") + name));
}

// The document class never lets an edit reach the package before a save, and the save then writes the
// title that changed, although a file of its name is already there.
TEST_F(SavingTest, aChangedTitleReachesThePackageWithTheSaveAndNotBefore)
{
    openPackage();
    const QByteArray before = mediafixtures::readFile(packagedTitle());
    ASSERT_FALSE(before.isEmpty());
    EXPECT_NE(workingTitle(), packagedTitle()) << "a working directory of its own";

    retitle(QStringLiteral("Edited after opening"));
    const QByteArray drawn = mediafixtures::readFile(workingTitle());
    ASSERT_FALSE(drawn.isEmpty());
    // If the new picture equalled the old one, the comparisons before and after the save could not
    // tell which of them the package holds.
    ASSERT_NE(drawn, before);
    EXPECT_EQ(mediafixtures::readFile(packagedTitle()), before) << "no save yet";

    ASSERT_TRUE(save(package).written);
    EXPECT_EQ(mediafixtures::readFile(packagedTitle()), drawn);
    // Closing and opening again makes the title come from the package instead of the model in
    // memory.
    close(opened.document);

    openPackage();
    EXPECT_EQ(titleLayer()->string(), QStringLiteral("Edited after opening"));
    EXPECT_EQ(mediafixtures::readFile(packagedTitle()), drawn);
}

TEST_F(SavingTest, closingWithoutSavingLeavesThePackageAsItWas)
{
    // Taken before the document is opened, so a write caused by opening would be noticed as well.
    const QByteArray plist = mediafixtures::readFile(plistPath(package));
    openPackage();
    const QByteArray before = mediafixtures::readFile(packagedTitle());
    // The path has to be kept while the document is open. The second openPackage has a working
    // directory of its own, and the last check is about the first one.
    const QString working = opened.document->workingDirectoryURL()->toLocalFile();
    retitle(QStringLiteral("Never saved"));
    close(opened.document);
    EXPECT_EQ(mediafixtures::readFile(plistPath(package)), plist);
    openPackage();
    EXPECT_EQ(mediafixtures::readFile(packagedTitle()), before);
    EXPECT_FALSE(QFileInfo::exists(working)) << "the working directory goes with the document";
}

TEST_F(SavingTest, aFullDiskKeepsEveryGoodFileNamesTheCauseAndLeavesNoTemporaryFiles)
{
    // With both stage views set, the save has something to draw the two QuickLook pictures with,
    // and these then belong to the files a failed save must keep.
    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
    SVSlideObject::setLargePreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    openPackage();
    // A first save with room puts the QuickLook pictures in place, so the later failure has old
    // files it could damage.
    ASSERT_TRUE(save(package).written);
    const QString quickLook = package + QStringLiteral("/QuickLook");
    ASSERT_EQ(entries(quickLook), QStringList({QStringLiteral("Preview.jpg"), QStringLiteral("Thumbnail.jpg")}));
    QMap<QString, QByteArray> before;
    for (const QString &path : {plistPath(package), packagedTitle(), workingTitle(), quickLook + "/Preview.jpg",
                                quickLook + "/Thumbnail.jpg"})
        before.insert(path, mediafixtures::readFile(path));
    const QString working = opened.document->workingDirectoryURL()->toLocalFile();

    {
        // No filter, so the drawing in the working directory fails as well as the save. The block
        // ends before the files are compared and before the last save, which needs working writes.
        const FailingWrites full(ENOSPC);
        retitle(QStringLiteral("Drawn on a full disk"));
        EXPECT_EQ(mediafixtures::readFile(workingTitle()), before.value(workingTitle())) << "the old picture stays";
        opened.document->slideObjects()[2]->setDuration(8.0);
        const SVMacDocument::SaveResult result = save(package);
        EXPECT_FALSE(result.written);
        // The system's text for ENOSPC, which shows that the cause reaches the caller instead of a
        // general failure.
        EXPECT_THAT(messageOf(result.error), ::testing::HasSubstr("No space left on device"));
    }
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        // A file that was empty from the start would prove nothing by being unchanged.
        ASSERT_FALSE(file.value().isEmpty()) << file.key().toStdString();
        EXPECT_EQ(mediafixtures::readFile(file.key()), file.value()) << file.key().toStdString();
    }
    EXPECT_EQ(temporaryFiles(package), QStringList());
    EXPECT_EQ(temporaryFiles(working), QStringList());

    // With room again the same document saves as ever.
    const SVMacDocument::SaveResult again = save(package);
    EXPECT_TRUE(again.written) << messageOf(again.error);
}

TEST_F(SavingTest, aFullSaveRemovesTheFilesOfItsOwnKindsThatTheSavedVersionNoLongerNames)
{
    openPackage();
    // Both paths are taken now, since the photo's layer is removed below and could not be asked
    // any more.
    const QString photoFile = package + u'/' + *photo()->workingFileRef()->subPath();
    const QString backgroundFile = package + u'/' + *opened.document->settings()->backgroundFile()->subPath();
    // A fresh identifier that nothing in the document refers to. Used in names of the program's
    // own pattern, it makes them look like files of an earlier version.
    const QString stranger = SVModelObject::newUUIDString();
    const QStringList leftOvers = {package + "/Files/" + stranger + ".jpg",
                                   package + "/Files/title-" + stranger + ".png",
                                   package + "/Cache/SVSlideObject-preview-" + stranger + ".jpg",
                                   package + "/Cache/SVVisualObject-thumbnail-" + stranger + ".png"};
    // Each name misses the pattern in some way: no identifier at all, the title prefix without an
    // identifier, an identifier without prefix and extension, or a place outside Files and Cache.
    const QStringList usersOwn = {package + "/Files/notes.txt", package + "/Files/title-mine.png",
                                  package + "/Cache/" + stranger, package + "/read me.txt"};
    for (const QString &path : leftOvers + usersOwn)
        mediafixtures::writeFile(path, QByteArrayLiteral("bytes"));
    opened.document->slideObjects()[0]->removeObjectFromVisualObjectsAtIndex(0);

    // A save whose property list cannot be written removes nothing: the old one still names the photo.
    {
        // Only the property list fails, so other files can still be written. This pins the order:
        // removal has to wait until the new list is on disk, or the old one would name a photo
        // that is gone.
        const FailingWrites failing(ENOSPC, [](const QString &path) { return path.endsWith("Slideshow.plist"); });
        EXPECT_FALSE(save(package).written);
    }
    EXPECT_TRUE(QFileInfo::exists(photoFile));

    ASSERT_TRUE(save(package).written);
    for (const QString &path : leftOvers + QStringList{photoFile})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // Besides the user's files, the background and the title must survive, because the saved
    // version still names them.
    for (const QString &path : usersOwn + QStringList{backgroundFile, packagedTitle()})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    close(opened.document);
    openPackage();
    EXPECT_TRUE(opened.document->settings()->backgroundFile()->url());
}

} // namespace saving_tests
