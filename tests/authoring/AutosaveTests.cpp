// Saving the authoring document: the choice between the quick save in place and the full save written
// beside the package, the slow-volume question, Save As, autosave during playback, autosaving in place and
// discardable changes.

#include "AuthoringFixtures.h"
#include "SVAuthoringDocumentError.h"
#include "SVAutosaveRecovery.h"
#include "SVUndoManager.h"

#include "document/SVProgress.h"
#include "slideshow/SVSettings.h"

#include "support/LogCapture.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace autosave_tests {

using authoringfixtures::Show;
using SaveOperation = SVMacDocument::SaveOperation;

namespace {

// A document whose target volume cannot hard-link files, or whose package write is cut off after writing.
class TestDocument : public SVAuthoringDocument {
public:
    // Answer of volumeSupportsHardLinks. The slow-volume test turns it off before its first save;
    // the other tests keep it true and so never meet that question.
    bool linksOnVolume = true;
    // Set after the saves that must succeed, because it makes writeSafely throw from then on.
    bool failAfterWriting = false;
    // Targets in call order, noted before the write starts, so a write that throws is listed too.
    // The last entry tells a save in place (the package's own URL) from one written beside it.
    QList<QUrl> writtenTo;

    // The base class writes first and the exception comes afterwards, so the failure arrives when
    // there is already output on disk to clean up or throw away.
    void writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation) override
    {
        writtenTo << url;
        SVAuthoringDocument::writeSafely(url, typeName, operation);
        if (failAfterWriting)
            throw std::runtime_error("the disk went away");
    }

protected:
    bool volumeSupportsHardLinks(const QString &) const override { return linksOnVolume; }
};

// Turns the callback save into a plain call. The handler fills locals by reference, so the
// function has to wait for it before returning. If the wait times out, the expectation fails and
// the result handed back is a default one.
SVMacDocument::SaveResult saveNow(SVMacDocument &document, const QUrl &url, SaveOperation operation)
{
    SVMacDocument::SaveResult result;
    bool done = false;
    document.save(url, SVDocumentFileUTI, operation, [&](const SVMacDocument::SaveResult &r) {
        result = r;
        done = true;
    });
    EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
    return result;
}

// Gives a document with its package on disk and one full save already counted. Tests that start
// here add to that: the first forced save makes fullSaveCount 2, and the first plain save makes
// quickSaveCount 1.
std::shared_ptr<TestDocument> savedDocument(const QString &path)
{
    auto document = SVMacDocument::create<TestDocument>();
    document->makeWindowControllers();
    EXPECT_TRUE(saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::saveAs).written);
    return document;
}

// An unreadable or absent plist gives an empty array, the same as an empty file. A test that
// compares two results for equality should first check that one of them is not empty, or two
// failed reads would pass as unchanged.
QByteArray plistOf(const QString &package)
{
    QFile file(package + QStringLiteral("/Slideshow.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An exception_ptr can be looked into only by rethrowing it. A null pointer and an exception of
// another type both give nullopt, which equals no code, so a comparison with an expected code
// fails cleanly instead of crashing.
template <class Error> std::optional<typename Error::Code> codeOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.code();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// The same document is asked before its first save, through a table of operations with and without
// the force flag, and after its package has been damaged on disk.
TEST(AuthoringDocumentSave, ChoosesFullOrQuickByTheRules)
{
    // Declared before the document, so it is destroyed after it, and the folder is still there
    // while the document goes away.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = SVMacDocument::create<TestDocument>();
    // Never saved: always full.
    EXPECT_TRUE(document->shouldDoFullSave(SaveOperation::save));
    EXPECT_TRUE(saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::saveAs).written);
    // Unforced, the operation decides: save and autosaveInPlace are quick, saveAs and saveTo are
    // full. The last two rows show that forcing turns the quick pair into full saves.
    const struct {
        SaveOperation operation;
        bool forced;
        bool full;
    } cases[] = {
        {SaveOperation::save, false, false},  {SaveOperation::autosaveInPlace, false, false},
        {SaveOperation::saveAs, false, true}, {SaveOperation::saveTo, false, true},
        {SaveOperation::save, true, true},    {SaveOperation::autosaveInPlace, true, true},
    };
    for (const auto &c : cases) {
        // Set in both directions for each row, so no row inherits the flag of the one before.
        document->forceFullSave(c.forced);
        EXPECT_EQ(document->shouldDoFullSave(c.operation), c.full) << static_cast<int>(c.operation) << c.forced;
        // The two questions must be exact opposites; a save that answered yes or no to both would
        // have no single way to be written.
        EXPECT_EQ(document->shouldDoQuickSave(c.operation), !c.full);
    }
    // With the flag down, the full save expected below can come only from the missing folder.
    document->forceFullSave(false);
    // A package that lost its "Files" folder gets a full save.
    QDir(path + QStringLiteral("/Files")).removeRecursively();
    EXPECT_TRUE(document->shouldDoFullSave(SaveOperation::save));
}

// Follows the counters, the write targets and the notifications over two plain saves and one
// forced save.
TEST(AuthoringDocumentSave, PlainSavesAreQuickAndAForcedOneIsFullOnce)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    EXPECT_EQ(document->fullSaveCount(), 1);
    QStringList posted;
    // Added after savedDocument has done its Save As, so that save is not in the list. The three
    // names expected at the end come from the two quick saves and the forced one.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("SVMacAuthoringDocument.didSave"), document.get(),
        [&](const platform::Notification &n) { posted << n.name; });

    const QUrl url = QUrl::fromLocalFile(path);
    EXPECT_TRUE(saveNow(*document, url, SaveOperation::save).written);
    EXPECT_TRUE(saveNow(*document, url, SaveOperation::save).written);
    EXPECT_EQ(document->quickSaveCount(), 2);
    EXPECT_EQ(document->writtenTo.last(), url); // in place

    // The full write shows its progress and renders previews into the shared stage views of the save.
    bool viewsDuringSave = false;
    // Showing with a progress object adds 1 and hiding adds 10, so 11 stands for one of each. A
    // second show would give 12, and a missing hide would leave 1.
    int progressShown = 0;
    SVAuthoringDocumentHooks hooks;
    hooks.showSaveProgress = [&](const std::shared_ptr<SVProgress> &progress) {
        progressShown += progress ? 1 : 0;
        // Looked at from inside the hook, because the stage views exist for the length of the save
        // and are gone again by the time saveNow returns.
        viewsDuringSave = SVSlideObject::previewStageView() && SVSlideObject::largePreviewStageView();
    };
    hooks.hideSaveProgress = [&] { progressShown += 10; };
    document->setHooks(hooks);
    document->forceFullSave();
    EXPECT_TRUE(saveNow(*document, url, SaveOperation::save).written);
    EXPECT_EQ(document->fullSaveCount(), 2);
    EXPECT_EQ(progressShown, 11);
    EXPECT_TRUE(viewsDuringSave);
    EXPECT_FALSE(SVSlideObject::previewStageView());
    EXPECT_NE(document->writtenTo.last(), url); // beside the package, then moved into place
    // A successful full save uses up the force flag, so the next plain save can be quick again.
    EXPECT_FALSE(document->isFullSaveForced());
    EXPECT_FALSE(plistOf(path).isEmpty());
    EXPECT_EQ(posted.size(), 3);
}

// The quick save draws the package's previews again, as the full save does: they show what is saved.
TEST(AuthoringDocumentSave, AQuickSaveDrawsThePreviewsAgain)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = SVMacDocument::create<TestDocument>();
    document->makeWindowControllers();
    auto slide = SVModelObject::make<SVSlideObject>();
    const auto layer = authoringfixtures::photo(*document, QStringLiteral("shown.jpg"));
    slide->insertObjectInVisualObjects(layer, 0);
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    const QUrl url = QUrl::fromLocalFile(path);
    ASSERT_TRUE(saveNow(*document, url, SaveOperation::saveAs).written);
    // Reads from disk on every call, thumbnail first and preview second. The same order in both
    // calls lets the loop below compare them by index.
    const auto previews = [&path] {
        QList<QByteArray> bytes;
        for (const QString &name : {SVDocument::thumbnailFileName, SVDocument::previewFileName}) {
            QFile file(path + u'/' + SVDocument::quickLookFolderName + u'/' + name);
            bytes << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return bytes;
    };
    const QList<QByteArray> before = previews();
    // Without these two checks, a first save that drew nothing would make any later preview count
    // as changed.
    ASSERT_FALSE(before[0].isEmpty());
    ASSERT_FALSE(before[1].isEmpty());

    // A change of the look alone, no media: the save is quick.
    layer->setHidden(true);
    document->updateChangeCount(SVMacDocument::ChangeType::done, false);
    ASSERT_TRUE(saveNow(*document, url, SaveOperation::save).written);
    // Proves that the new previews came from the quick path: the single full save is still the
    // Save As above.
    EXPECT_EQ(document->quickSaveCount(), 1);
    EXPECT_EQ(document->fullSaveCount(), 1);
    const QList<QByteArray> after = previews();
    for (int index = 0; index < 2; ++index) {
        EXPECT_FALSE(after[index].isEmpty()) << index;
        EXPECT_TRUE(after[index] != before[index]) << "preview " << index << " is the one saved before";
        // Decoding the bytes shows that the file is a whole JPEG, not just different data.
        EXPECT_FALSE(QImage::fromData(after[index], "JPEG").isNull()) << index;
    }
    // Written beside the package and exchanged with it: nothing is left beside.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Show.slideshow")});
}

// The save log line names each operation by its raw value.
TEST(AuthoringDocumentSave, TheSaveLineNamesTheOperationByItsRawValue)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    // The rows run in order on one document. Save As moves it to As.slideshow and saveTo leaves it
    // there, which is why the autosave in place targets As.slideshow and not To.slideshow.
    const struct {
        SaveOperation operation;
        const char *target;
        const char *raw;
    } cases[] = {
        {SaveOperation::save, "Show.slideshow", "operation=0"},
        {SaveOperation::saveAs, "As.slideshow", "operation=1"},
        {SaveOperation::saveTo, "To.slideshow", "operation=2"},
        {SaveOperation::autosaveInPlace, "As.slideshow", "operation=4"},
    };
    for (const auto &c : cases) {
        // Made anew for each row, so it holds the lines of one save and the count of 1 below is
        // meaningful.
        testsupport::LogCapture log(platform::logFileIO());
        document->updateChangeCount(SVMacDocument::ChangeType::done, false);
        saveNow(*document, QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(c.target))), c.operation);
        const QStringList lines =
            log.linesContaining(QStringLiteral("save(to:ofType:for:completionHandler:)    path="));
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(lines.size(), 1) << c.raw;
        EXPECT_TRUE(lines.front().endsWith(QString::fromLatin1(c.raw))) << lines.front().toStdString();
    }
}

// The full write is made to fail after its files are written, and the package from the earlier
// save must survive byte for byte.
TEST(AuthoringDocumentSave, AFullSaveCutOffLeavesThePreviousPackage)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    const QByteArray before = plistOf(path);
    ASSERT_FALSE(before.isEmpty());

    // Changes what the plist would contain. Without it, a package wrongly replaced by the new one
    // could still equal the old bytes.
    document->settings()->resetUUID();
    // A plain save would be quick and write in place; the flag sends it the way that writes beside
    // the package.
    document->forceFullSave();
    document->failAfterWriting = true;
    const SVMacDocument::SaveResult result = saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::save);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(plistOf(path), before);
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Show.slideshow")});
}

// One hook is asked twice, first declining and then agreeing, on a document that has never been
// saved.
TEST(AuthoringDocumentSave, DecliningASlowVolumeCancelsWithAnError)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = SVMacDocument::create<TestDocument>();
    document->linksOnVolume = false;
    int asked = 0;
    // Captured by reference, so changing it later changes the hook's reply without setting the
    // hooks again.
    bool answer = false;
    SVAuthoringDocumentHooks hooks;
    hooks.confirmSaveToSlowVolume = [&](const QUrl &where) {
        ++asked;
        // The question is about the folder that will hold the package, as the package itself does
        // not exist yet.
        EXPECT_EQ(where.toLocalFile(), folder.path());
        return answer;
    };
    document->setHooks(hooks);

    const SVMacDocument::SaveResult cancelled = saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::saveAs);
    EXPECT_FALSE(cancelled.written);
    EXPECT_EQ(codeOf<SVAuthoringDocumentError>(cancelled.error), SVAuthoringDocumentError::Code::userCancelled);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A cancelled Save As must not give the document a location, or a later save would go to a
    // package that was never written.
    EXPECT_FALSE(document->fileURL());

    answer = true;
    EXPECT_TRUE(saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::saveAs).written);
    // The question comes once per attempt, and the earlier refusal is not remembered.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/Slideshow.plist")));
}

// Two packages with one identity could not be told apart, so the copy takes a new uuid and the
// first package keeps its own.
TEST(AuthoringDocumentSave, SaveAsGivesTheNewPackageANewIdentity)
{
    const QTemporaryDir folder;
    auto document = savedDocument(folder.filePath(QStringLiteral("A.slideshow")));
    const QString first = document->settings()->uuid();
    EXPECT_TRUE(
        saveNow(*document, QUrl::fromLocalFile(folder.filePath(QStringLiteral("B.slideshow"))), SaveOperation::saveAs)
            .written);
    EXPECT_NE(document->settings()->uuid(), first);
    // Opened again from disk, since the live document already carries the new uuid.
    EXPECT_EQ(authoringfixtures::reopen(QUrl::fromLocalFile(folder.filePath(QStringLiteral("A.slideshow"))))
                  ->settings()
                  ->uuid(),
              first);
}

// A copy saved to another place (as the player maker does) saves nothing of the document itself: it stays
// edited, in its own package, and the next Save still writes the change there.
TEST(AuthoringDocumentSave, SavingACopyToAnotherPlaceLeavesTheDocumentEdited)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    // Taken before the edit, to show below that saveTo does not touch the document's own package.
    const QByteArray saved = plistOf(path);
    document->settings()->setTitle(QStringLiteral("Edited"));
    document->updateChangeCount(SVMacDocument::ChangeType::done);
    const QString copy = folder.filePath(QStringLiteral("Copy.slideshow"));
    EXPECT_TRUE(saveNow(*document, QUrl::fromLocalFile(copy), SaveOperation::saveTo).written);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(plistOf(path), saved);
    EXPECT_TRUE(plistOf(copy).contains("Edited"));
    EXPECT_TRUE(saveNow(*document, QUrl::fromLocalFile(path), SaveOperation::save).written);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(plistOf(path).contains("Edited"));
}

// The show must not be disturbed by a write, but the caller still has to get its answer, here an
// error with its own code.
TEST(AuthoringDocumentSave, AutosaveDuringPlaybackAnswersAndWritesNothing)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    document->updateChangeCount(SVMacDocument::ChangeType::done);
    document->setMode(SVControllerMode::playback);
    std::optional<SVMacDocument::SaveResult> result;
    document->autosave([&](const SVMacDocument::SaveResult &r) { result = r; });
    // Checked without spinning: the handler has to have run before autosave returns, both here and
    // in the second call.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->written);
    EXPECT_EQ(codeOf<SVAuthoringDocumentError>(result->error), SVAuthoringDocumentError::Code::autosaveSuppressed);
    EXPECT_EQ(document->quickSaveCount(), 0);

    // The change made before playback is still pending, so the same call now writes it as the
    // first quick save.
    document->setMode(SVControllerMode::authoring);
    result.reset();
    document->autosave([&](const SVMacDocument::SaveResult &r) { result = r; });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->written);
    EXPECT_EQ(document->quickSaveCount(), 1);
}

// The show plays, the document saving in place: the end of the session saves in place, and the change is in
// the package before the call returns. Any other autosave moment leaves the package to the show's end and
// writes the copy elsewhere instead, which a crash would leave for the next start; the package still owes
// the change, which the next moment after the show keeps in place, and the copy goes then.
TEST(AuthoringDocumentSave, WhileTheShowPlaysOnlyTheEndOfTheSessionSavesInPlace)
{
    // The preference is shared by the whole process. The destructor puts it back to unset even
    // when an ASSERT leaves the test early.
    struct Preference {
        Preference() { platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, true); }
        ~Preference() { platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant()); }
    } autosavingInPlace;
    const QTemporaryDir folder;
    // Sends recovery copies into the temporary folder for the length of the test. Being declared
    // after that folder, it ends the redirection before the folder is deleted.
    struct Copies {
        explicit Copies(const QString &folder) { SVAutosaveRecovery::setFolder(folder); }
        ~Copies() { SVAutosaveRecovery::setFolder(std::nullopt); }
    } copies(folder.filePath(QStringLiteral("Autosave Information")));
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    // Long enough that the timer cannot fire during the test, so each autosave below comes from an
    // explicit call.
    document->setAutosaveDelay(std::chrono::hours(1));
    const auto change = [&document](const QString &title) {
        document->settings()->setTitle(title);
        document->updateChangeCount(SVMacDocument::ChangeType::done, false);
    };
    change(QStringLiteral("Edited before playing"));
    document->setMode(SVControllerMode::playback);

    document->writeRecoveryCopyNow();
    // Read straight after the call, with no spinning, because a session that is ending gives no
    // later chance to finish the write.
    EXPECT_TRUE(plistOf(path).contains("Edited before playing"));
    EXPECT_FALSE(document->hasUnautosavedChanges());
    EXPECT_FALSE(document->autosaveCopyURL()) << "a copy of what the package holds";
    EXPECT_EQ(document->mode(), SVControllerMode::playback);

    change(QStringLiteral("Edited while playing"));
    document->autosaveIfNeeded();
    ASSERT_TRUE(document->autosaveCopyURL());
    // Kept as a path, since the document forgets the URL once the copy is no longer needed and the
    // file's removal is checked at the end.
    const QString copy = document->autosaveCopyURL()->toLocalFile();
    // The URL is known when autosaveIfNeeded returns, but the copy's contents may arrive later,
    // hence the wait.
    EXPECT_TRUE(testsupport::spinUntil([&] { return plistOf(copy).contains("Edited while playing"); }));
    // Lets queued follow-up work run first, so the two checks below would catch a late write to
    // the package or a change wrongly counted as autosaved.
    testsupport::drainMainQueue();
    EXPECT_FALSE(plistOf(path).contains("Edited while playing"));
    EXPECT_TRUE(document->hasUnautosavedChanges());

    document->setMode(SVControllerMode::authoring);
    document->autosaveIfNeeded();
    EXPECT_TRUE(plistOf(path).contains("Edited while playing"));
    EXPECT_FALSE(document->hasUnautosavedChanges());
    EXPECT_FALSE(document->autosaveCopyURL());
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// The same kind of undo registration is made twice, once as a discardable change and once as an
// ordinary step, and the second alone may mark the document edited.
TEST(AuthoringDocumentSave, DiscardableStepsLeaveTheDocumentUnedited)
{
    Show show;
    show.build({1});
    // Starts from an unedited document, whatever building the show has counted.
    show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    show.undo().makeDiscardableChanges(
        [&] { show.undo().registerUndo(show.document.get(), QStringLiteral("Selection"), [] {}); });
    EXPECT_FALSE(show.document->isDocumentEdited());
    show.step([&] { show.undo().registerUndo(show.document.get(), QStringLiteral("Edit"), [] {}); });
    EXPECT_TRUE(show.document->isDocumentEdited());
}

// Runs the command with all media present, then with a file missing under each of the three
// answers the user can give.
TEST(AuthoringDocumentSave, TheFullSaveCommandAsksWhenMediaAreMissing)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    document->fullSave();
    EXPECT_EQ(document->fullSaveCount(), 2);

    const QString original = authoringfixtures::photoFile(QStringLiteral("full-save-missing.jpg"));
    auto slide = SVModelObject::make<SVSlideObject>();
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    slide->insertObjectInVisualObjects(authoringfixtures::mediaFrom<SVImageObject>(*document, original), 0);
    // The original and the working directory's "Files" folder both have to go; with one of them
    // left, the media might still be found. The check below confirms that the file now counts as
    // missing.
    QFile::remove(original);
    QDir(document->workingDirectoryURL()->toLocalFile() + QStringLiteral("/Files")).removeRecursively();
    ASSERT_TRUE(document->authoringController()->hasMissingMediaFiles());

    using Choice = SVAuthoringDocumentHooks::MissingMediaChoice;
    Choice choice = Choice::locateMissingFiles;
    int assistants = 0;
    SVAuthoringDocumentHooks hooks;
    hooks.askBeforeSavingWithMissingMedia = [&] { return choice; };
    hooks.showMissingMediaAssistant = [&] { ++assistants; };
    document->setHooks(hooks);
    std::optional<SVMacDocument::SaveResult> result;
    const auto record = [&](const SVMacDocument::SaveResult &r) { result = r; };
    // Both answers stop the save with userCancelled. They differ in the assistant, which opens for
    // locateMissingFiles and not for cancel, so its count ends at 1.
    for (const Choice c : {Choice::locateMissingFiles, Choice::cancel}) {
        choice = c;
        result.reset();
        document->fullSave(record);
        ASSERT_TRUE(result);
        EXPECT_EQ(codeOf<SVAuthoringDocumentError>(result->error), SVAuthoringDocumentError::Code::userCancelled);
    }
    EXPECT_EQ(assistants, 1);
    EXPECT_EQ(document->fullSaveCount(), 2);
    // A command given up must not leave the force flag behind, or the next plain save would turn
    // into a full one.
    EXPECT_FALSE(document->isFullSaveForced());

    choice = Choice::saveAnyway;
    result.reset();
    // The import may still hold the document's file work: the save then waits for it.
    document->fullSave(record);
    ASSERT_TRUE(testsupport::spinUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->written);
    EXPECT_EQ(document->fullSaveCount(), 3);
}

// The step moves testProperty from 0 to 1, undo takes it back to 0 and redo brings it to 1 again,
// and at no point does the document become edited.
TEST(AuthoringDocumentSave, ANonDirtyStepCanBeUndoneAndLeavesTheDocumentUnedited)
{
    Show show;
    show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    show.document->testNonDirtyUndo();
    EXPECT_EQ(show.document->testProperty(), 1);
    EXPECT_FALSE(show.document->isDocumentEdited());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Non Dirty"));
    show.undo().undo();
    EXPECT_EQ(show.document->testProperty(), 0);
    EXPECT_FALSE(show.document->isDocumentEdited());
    show.undo().redo();
    EXPECT_EQ(show.document->testProperty(), 1);
    EXPECT_FALSE(show.document->isDocumentEdited());
}

// Autosaving in place follows the user's preference (off unless set): a change starts the delay, the
// changes of one delay give one autosave in place, leaving the program autosaves at once, and a failed
// autosave is reported.
TEST(AuthoringDocumentSave, AutosavingInPlaceFollowsThePreferenceAfterTheDelay)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    QStringList errors;
    SVAuthoringDocumentHooks hooks;
    hooks.showAutosaveError = [&errors](const QString &message) { errors << message; };
    document->setHooks(hooks);
    document->setAutosaveDelay(std::chrono::milliseconds(50));
    const auto change = [&document] {
        // A new uuid makes the next plist differ from the last one, so comparing bytes shows
        // whether a save took place.
        document->settings()->resetUUID();
        document->updateChangeCount(SVMacDocument::ChangeType::done, false);
    };
    struct Preference {
        ~Preference() { platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant()); }
    } restore;
    // The condition is never true, so this spins for the full 300 ms, six times the 50 ms delay
    // set above: enough for a pending autosave to show itself.
    const auto waitABit = [] { testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300)); };

    platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant());
    EXPECT_FALSE(SVAuthoringDocument::autosavesInPlace());
    QByteArray saved = plistOf(path);
    change();
    waitABit();
    // With the preference unset, neither the elapsed delay nor this direct request may write the
    // package.
    document->autosaveIfNeeded();
    EXPECT_EQ(plistOf(path), saved);
    EXPECT_EQ(document->quickSaveCount(), 0);

    platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, true);
    // Three changes within one delay have to end in a single quick save.
    change();
    change();
    change();
    EXPECT_TRUE(testsupport::spinUntil([&] { return document->quickSaveCount() == 1; }));
    // The count has just reached 1; waiting on gives a second, unwanted autosave time to appear
    // before the count is checked again.
    waitABit();
    EXPECT_EQ(document->quickSaveCount(), 1);
    EXPECT_NE(plistOf(path), saved);
    EXPECT_FALSE(document->hasUnautosavedChanges());
    // Autosaved is not saved: the user still has changes to save.
    EXPECT_TRUE(document->isDocumentEdited());

    saved = plistOf(path);
    // With the timer out of the way, the second quick save can come only from the direct call, and
    // it must be finished when that call returns.
    document->setAutosaveDelay(std::chrono::hours(1));
    change();
    document->autosaveIfNeeded();
    EXPECT_EQ(document->quickSaveCount(), 2);
    EXPECT_NE(plistOf(path), saved);

    saved = plistOf(path);
    document->failAfterWriting = true;
    change();
    document->autosaveIfNeeded();
    // The exception's text reaches the hook unchanged, and the list holds it alone, so the earlier
    // autosaves reported nothing.
    EXPECT_EQ(errors, QStringList{QStringLiteral("the disk went away")});
    // A failed autosave leaves the change owed.
    EXPECT_TRUE(document->hasUnautosavedChanges());
}

} // namespace autosave_tests
