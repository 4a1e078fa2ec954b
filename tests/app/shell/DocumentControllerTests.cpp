/*
 * Opens, creates, saves, duplicates and reverts documents through the shared controller, and
 * compares the outcome with the files on disk, the recent list and the messages shown. Packages
 * are made in temporary folders, and the answers of panels and alerts are set on a Prompts object
 * before the call that uses them. An opening error arrives as two lines, what could not be opened
 * and then why. Saves report through a callback: a refused or cancelled save has reported by the
 * time the call returns, while a written one is waited for by spinning the event loop. Tests that
 * change shared state such as the memory figure or the content folder put it back.
 */
#include "ShellFixtures.h"

#include "support/LogCapture.h"

#include "SVAutosaveRecovery.h"
#include "document/SVDocumentWeight.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/LogCategories.h"

#include "content/HVRemoteResourcesController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

using shellfixtures::Prompts;

// Addresses are reduced to one form before they are compared with the open documents. Without
// that, two documents could write to the same package.
TEST(DocumentController, OpeningAPackageAgainByAnyOfItsAddressesBringsBackTheSameDocument)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl url = shellfixtures::package(QStringLiteral("Twice"));
    const auto first = controller.openDocument(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileURL(), url);
    EXPECT_FALSE(first->isDocumentEdited());

    const QString path = url.toLocalFile();
    // Four spellings of one place: the plain path, a trailing slash, the plist inside the package
    // and a path with a "/./" step. Each must return the very same object, not an equal one.
    for (const QString &again : {path, path + u'/', path + QStringLiteral("/Slideshow.plist"),
                                 QFileInfo(path).absolutePath() + QStringLiteral("/./") + QFileInfo(path).fileName()})
        EXPECT_EQ(controller.openDocument(QUrl::fromLocalFile(again)), first) << again.toStdString();
    EXPECT_EQ(controller.documents().size(), 1u);
    // The recent list keeps the package address in its plain form although it was last opened by
    // other spellings.
    EXPECT_EQ(controller.recentDocumentURLs().value(0), url);
}

// Covers three ways to fail: a package without its plist, one whose XML breaks off in the middle
// of a key, and a path with nothing there. The first two share a reason; the third has its own.
TEST(DocumentController, APackageThatCannotBeReadSaysSoAndOpensNothing)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QString folder = testsupport::temporaryFolder();
    QDir(folder).mkpath(QStringLiteral("Empty.svs"));
    QDir(folder).mkpath(QStringLiteral("Garbled.svs"));
    QFile garbled(folder + QStringLiteral("/Garbled.svs/Slideshow.plist"));
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    garbled.write("<?xml version=\"1.0\"?><plist><dict><key>slides");
    garbled.close();
    // Starts from an empty list, so the check after the loop shows that a failed opening adds no
    // entry.
    controller.clearRecentDocuments();

    const QString damaged = QStringLiteral("The slideshow is damaged or incomplete, so its contents cannot be read.");
    const struct {
        QString name;
        QString why;
    } cases[] = {{QStringLiteral("Empty.svs"), damaged},
                 {QStringLiteral("Garbled.svs"), damaged},
                 // Nothing there is nothing damaged.
                 {QStringLiteral("Gone.svs"), QStringLiteral("The file or folder does not exist.")}};
    for (const auto &[name, why] : cases) {
        // Emptied for each row, so that the count of one and front() refer to this row's message.
        prompts.errors.clear();
        EXPECT_FALSE(controller.openDocumentPresentingError(QUrl::fromLocalFile(folder + u'/' + name)));
        ASSERT_EQ(prompts.errors.size(), 1) << name.toStdString();
        // A sentence for the user, with the name in typographic quotes, and no internal code.
        const QStringList lines = prompts.errors.front().split(u'\n');
        // Stops the test before the two lines are indexed, should the message have another shape.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("The slideshow “%1” could not be opened.").arg(name));
        EXPECT_EQ(lines[1], why) << name.toStdString();
        EXPECT_TRUE(controller.documents().empty());
    }
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
    // The open panel's failure is shown the same way; its cancel shows nothing.
    prompts.openPaths = {folder + QStringLiteral("/Empty.svs/Slideshow.plist"), std::nullopt};
    prompts.errors.clear();
    // The two calls use up the two panel answers in order. The first picks the plist inside the
    // empty package and fails with a message; the second is cancelled, which leaves the count at
    // one.
    controller.openDocument();
    controller.openDocument();
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(controller.documents().empty());
}

// A show whose slides would need more memory than is free is refused with the reason, and nothing of it is
// written: the package stays as it was and no copy is kept for recovery.
TEST(DocumentController, AShowTooLargeForTheFreeMemorySaysSoAndWritesNothing)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl url = shellfixtures::package(QStringLiteral("Vast"));
    const QString plist = url.toLocalFile() + QStringLiteral("/Slideshow.plist");
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray list = file.readAll();
    file.close();
    // Starting from a real package and changing just its list of slides keeps the rest readable,
    // so the refusal comes from the size and not from damage.
    platform::PlistDictionary top = *platform::PropertyList::read(list).dictionaryIf();
    // The slides are empty dictionaries: their number is what makes this show heavy, not their
    // contents.
    top.insert(QStringLiteral("slides"), platform::PlistArray(2000, platform::PlistDictionary()));
    list = platform::PropertyList::writeXML(top);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(list);
    file.close();
    // Taken after the test's own rewriting, so that any later date would come from the opening.
    const QDateTime written = QFileInfo(plist).lastModified();
    // The recovery folder may hold copies from elsewhere, so the listing is compared with itself
    // before and after rather than expected to be empty.
    const QStringList copiesBefore =
        QDir(SVAutosaveRecovery::folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // Pretends there is memory for 1000 slides while the show has 2000, so the result doesn't
    // depend on the machine. The multiplication is done in 64 bits to keep it from overflowing.
    SVDocumentWeight::setMemoryFigure([] { return qint64(1000) * SVDocumentWeight::bytesPerSlide; });
    // Puts the figure back from a destructor, because a failing ASSERT returns from the middle of
    // the test and would skip a plain statement at its end.
    struct Restore {
        ~Restore() { SVDocumentWeight::setMemoryFigure({}); }
    } restore;

    EXPECT_FALSE(controller.openDocumentPresentingError(url));
    ASSERT_EQ(prompts.errors.size(), 1);
    const QStringList lines = prompts.errors.front().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("The slideshow “Vast.svs” could not be opened."));
    EXPECT_EQ(lines[1], QStringLiteral("The slideshow is too large for the memory this computer has free."));
    EXPECT_TRUE(controller.documents().empty());
    // Any write that was queued during the attempt has to happen before the disk is looked at, or
    // it would go unnoticed.
    testsupport::drainMainQueue();
    EXPECT_EQ(QFileInfo(plist).lastModified(), written);
    QFile stored(plist);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The bytes are compared as well as the date, since a quick rewrite could leave the date
    // unchanged where the file system keeps coarse times.
    EXPECT_EQ(stored.readAll(), list);
    EXPECT_EQ(QDir(SVAutosaveRecovery::folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), copiesBefore);
}

// Unlike the empty package above, this folder has no slideshow extension. The message therefore
// leaves out the word slideshow before the name and calls the folder what it is.
TEST(DocumentController, APlainFolderIsSaidToBeNoSlideshowRatherThanADamagedOne)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QString folder = testsupport::temporaryFolder() + QStringLiteral("/Holiday photos");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile photo(folder + QStringLiteral("/beach.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();

    EXPECT_FALSE(controller.openDocumentPresentingError(QUrl::fromLocalFile(folder)));
    ASSERT_EQ(prompts.errors.size(), 1);
    const QStringList lines = prompts.errors.front().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("“Holiday photos” could not be opened."));
    EXPECT_EQ(lines[1], QStringLiteral("It is a folder, not a slideshow."));
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
}

TEST(DocumentController, ANewDocumentIsUntitledAndItsWindowOpensZoomed)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->fileURL());
    ASSERT_TRUE(document->windowController()->window());
    // The window state is a set of flags, so the maximized bit is tested on its own; other bits
    // such as the active one may be set beside it.
    EXPECT_TRUE(document->windowController()->window()->windowState() & Qt::WindowMaximized);
    // The request is used up by this window.
    EXPECT_FALSE(platform::prefs().contains(QString::fromLatin1(SVMacDocumentWindowController::shouldZoomWindowKey)));
    EXPECT_EQ(controller.currentDocument(), document);
}

// Follows the modified mark through a whole round: off when new, on after a change, off after the
// save, and on again after undoing the saved change.
TEST(DocumentController, TheWindowTitleNamesTheShowAndShowsItsUnsavedChanges)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    ASSERT_TRUE(document);
    QWidget *window = document->windowController()->window();
    ASSERT_TRUE(window);
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle() gives it back as written,
    // whether or not the mark is showing, so the mark has to be read through isWindowModified().
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_FALSE(window->isWindowModified());

    document->settings()->setTitle(QStringLiteral("Trip"));
    // The window hears of the change through the main queue, so its mark is read after the drain.
    testsupport::drainMainQueue();
    EXPECT_TRUE(window->isWindowModified());

    prompts.savePaths = {testsupport::temporaryFolder() + QStringLiteral("/Trip")};
    bool saved = false;
    controller.saveDocumentAs(document, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trip[*]"));
    EXPECT_FALSE(window->isWindowModified());

    // Undo takes the document back to how it was before the title, but the package now holds the
    // title. Being back at the start is thus a difference from what is stored.
    document->undoManager()->undo();
    EXPECT_TRUE(window->isWindowModified()) << "undone after the save is a change again";
}

// The default size applies when nothing is set and also when the values make no sense: 0 by -5
// gives 3840 x 2160, just as no setting does, while 1920 by 1080 is taken as it stands.
TEST(DocumentController, ANewDocumentIsRecordedWithItsStageSizeInTheLogOnly)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const struct {
        std::optional<int> width, height;
        const char *stageSize;
    } cases[] = {{std::nullopt, std::nullopt, "3840 x 2160"}, {1920, 1080, "1920 x 1080"}, {0, -5, "3840 x 2160"}};
    for (const auto &row : cases) {
        // An absent value is written as an invalid QVariant, which also takes away what the row
        // before had set.
        platform::prefs().setValue(SVSettings::defaultKey(QStringLiteral("width")),
                                   row.width ? QVariant(*row.width) : QVariant());
        platform::prefs().setValue(SVSettings::defaultKey(QStringLiteral("height")),
                                   row.height ? QVariant(*row.height) : QVariant());
        // Capturing starts right before the document is made, so the single matching line belongs
        // to this row.
        testsupport::LogCapture log(platform::logGeneral());
        controller.newDocument();
        const QStringList events = log.linesContaining(QStringLiteral("document.new"));
        ASSERT_EQ(events.size(), 1);
        EXPECT_TRUE(events.front().contains(QStringLiteral("stageSize=") + QString::fromLatin1(row.stageSize)))
            << events.front().toStdString();
    }
}

// Checks four rules in turn: newest first, one entry for each package, no entry for a package that
// has been deleted, and a fixed greatest length.
TEST(DocumentController, TheRecentListKeepsTheLatestFirstOnceEachAndOnlyPackagesThatStillExist)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.clearRecentDocuments();
    const QUrl a = shellfixtures::package(QStringLiteral("A"));
    const QUrl b = shellfixtures::package(QStringLiteral("B"));
    controller.noteNewRecentDocumentURL(a);
    controller.noteNewRecentDocumentURL(b);
    // Noting A, then B, gives B, A. Noting A again with a trailing slash must find the old entry
    // and move it to the front, giving A, B rather than three entries.
    controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(a.toLocalFile() + u'/'));
    EXPECT_EQ(controller.recentDocumentURLs(), (QList<QUrl>{a, b}));

    QDir(b.toLocalFile()).removeRecursively();
    // Nothing was noted since the deletion, so the vanished package is left out when the list is
    // read.
    EXPECT_EQ(controller.recentDocumentURLs(), QList<QUrl>{a});

    // Together with A this makes three more than the limit. The oldest three, A, N0 and N1, drop
    // off, and the last one noted stands at the front.
    for (int index = 0; index < SVMacDocumentController::maximumRecentDocumentCount + 2; ++index)
        controller.noteNewRecentDocumentURL(shellfixtures::package(QStringLiteral("N%1").arg(index)));
    const auto recent = controller.recentDocumentURLs();
    EXPECT_EQ(recent.size(), SVMacDocumentController::maximumRecentDocumentCount);
    EXPECT_TRUE(recent.front().toLocalFile().endsWith(
        QStringLiteral("N%1.svs").arg(SVMacDocumentController::maximumRecentDocumentCount + 1)));
    EXPECT_FALSE(recent.contains(a));
}

TEST(DocumentController, ADuplicateIsUntitledAndTheSourceAddressIsForgottenOnceItIsMade)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl source = shellfixtures::package(QStringLiteral("Source"), QStringLiteral("Original"));
    // Read through a separate reopening of the package, so the comparison below is with the
    // identity on disk.
    const QString sourceIdentity = authoringfixtures::reopen(source)->settings()->uuid();

    const auto duplicate = controller.duplicateDocument(source);
    ASSERT_TRUE(duplicate);
    // The source address is handed to the new document through state shared by the whole class. It
    // must be empty again afterwards, or the next untitled document would find it there.
    EXPECT_FALSE(SVMacDocumentController::duplicateDocumentURL());
    EXPECT_FALSE(duplicate->fileURL());
    EXPECT_EQ(duplicate->settings()->title(), QStringLiteral("Original"));
    // The content is taken over but not the identity; with the same one, source and duplicate
    // could not be told apart by it.
    EXPECT_NE(duplicate->settings()->uuid(), sourceIdentity);
    // The duplicate exists in no package yet, so it counts as edited from the start, unlike a demo
    // opened as a copy.
    EXPECT_TRUE(duplicate->isDocumentEdited());
    // A later untitled document takes no package for its own.
    const auto later = controller.newDocument();
    EXPECT_FALSE(later->fileURL());
    EXPECT_FALSE(later->packageURL());

    // Saving the duplicate asks for a new place and leaves the source as it was.
    const QString copy = testsupport::temporaryFolder() + QStringLiteral("/Copy");
    prompts.savePaths = {copy};
    shellfixtures::edit(*duplicate, QStringLiteral("Changed"));
    bool saved = false;
    // A plain save of a document without an address goes to the save panel, which is where the
    // path set above is used.
    controller.saveDocument(duplicate, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    EXPECT_EQ(duplicate->fileURL(), QUrl::fromLocalFile(copy + QStringLiteral(".svs")));
    EXPECT_EQ(shellfixtures::storedTitle(source), QStringLiteral("Original"));
    EXPECT_EQ(shellfixtures::storedTitle(*duplicate->fileURL()), QStringLiteral("Changed"));
}

namespace {

// Every file below the folder with a digest of its bytes, to tell whether anything in it changed.
QMap<QString, QString> filesIn(const QString &folder)
{
    QMap<QString, QString> files;
    // Hidden files are included, so that a stray dot file written into the package would show up
    // as a change too.
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        QFile file(found.next());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Keys are relative to the folder, which lets listings of packages in different places be
        // compared. A file that can't be read still gets its entry, with the digest of no bytes.
        files.insert(QDir(folder).relativeFilePath(file.fileName()),
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    return files;
}

} // namespace

// A demo installed among the program's content opens as an untitled copy of the show, unedited: its first
// save asks for a place, refuses one among the content, and autosaving writes nothing there. Uninstalled while
// the copy is open, it takes nothing of the copy with it: the copy saves with its photo.
TEST(DocumentController, AShowOfTheProgramsContentOpensAsACopyThatIsNeverSavedIntoTheContent)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    auto &content = HVRemoteResourcesController::shared();
    const QString contentFolder = testsupport::temporaryFolder() + QStringLiteral("/Content");
    content.setInstallFolder(contentFolder);
    const QString demo = contentFolder + QStringLiteral("/Demos/Seasons.svs");
    ASSERT_TRUE(QDir().mkpath(contentFolder + QStringLiteral("/Demos")));
    {
        // The demo is made and closed in a scope of its own, so the test's hold on its author
        // document ends before the demo is opened as content. Its photo gives the package a media
        // file that the copy can later be checked for.
        auto made = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        made->settings()->setTitle(QStringLiteral("Seasons"));
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(authoringfixtures::photo(*made, QStringLiteral("spring.jpg")), 0);
        made->setSlideObjects({slide});
        made->attachModelAfterReading();
        ASSERT_TRUE(authoringfixtures::saveAndWait(*made, QUrl::fromLocalFile(demo)).written);
        made->close();
        testsupport::drainMainQueue();
    }
    const QString demoIdentity = authoringfixtures::reopen(QUrl::fromLocalFile(demo))->settings()->uuid();
    // The state every later comparison goes back to: equal maps mean no file was added, removed or
    // altered.
    const auto installed = filesIn(demo);
    ASSERT_TRUE(installed.contains(QStringLiteral("Slideshow.plist")));
    controller.clearRecentDocuments();

    const auto copy = controller.openDocument(QUrl::fromLocalFile(demo));
    ASSERT_TRUE(copy);
    // The copy is examined after opening has finished, since a change made late in the opening
    // could still mark it as edited.
    ASSERT_TRUE(testsupport::spinUntil([&] { return copy->hasOpened(); }));
    EXPECT_FALSE(copy->fileURL());
    EXPECT_FALSE(copy->isDocumentEdited()) << "closing the demo unchanged would ask to keep it";
    EXPECT_EQ(copy->settings()->title(), QStringLiteral("Seasons"));
    // The copy gets an identity of its own, as a duplicate does, although it starts out unedited.
    EXPECT_NE(copy->settings()->uuid(), demoIdentity);
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());

    shellfixtures::edit(*copy, QStringLiteral("My Seasons"));
    // Saved by hand rather than by waiting for a timer. The copy now has changes, so a link back
    // to the demo would show up here as a changed file.
    copy->autosave();
    testsupport::drainMainQueue();
    EXPECT_EQ(filesIn(demo), installed) << "the autosave wrote into the demo";

    // The first save asks for a place; one among the content is refused.
    prompts.savePaths = {demo, std::nullopt};
    // The first round picks the demo itself and is refused with a message; the second cancels the
    // panel without one. That makes two panels but one error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Starts as true, so finding false shows that the callback has run, and run before the
        // call returned.
        bool saved = true;
        controller.saveDocument(copy, [&saved](bool written) { saved = written; });
        EXPECT_FALSE(saved) << attempt;
    }
    EXPECT_EQ(prompts.asked, (QStringList{QStringLiteral("save panel"), QStringLiteral("save panel")}));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.front().startsWith(QStringLiteral("“Seasons.svs” would go among Slidovia’s content")))
        << prompts.errors.front().toStdString();
    EXPECT_EQ(filesIn(demo), installed);

    // The demo uninstalled while its copy is open: the copy keeps its photo.
    ASSERT_TRUE(QDir(demo).removeRecursively());
    // With the demo deleted, this save can't fetch the photo from there, so it must come from what
    // the copy holds itself.
    const QString mine = testsupport::temporaryFolder() + QStringLiteral("/My Seasons");
    prompts.savePaths = {mine};
    bool saved = false;
    controller.saveDocument(copy, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    EXPECT_EQ(copy->fileURL(), QUrl::fromLocalFile(mine + QStringLiteral(".svs")));
    const auto kept = filesIn(mine + QStringLiteral(".svs"));
    // Counts the entries under Files/ on both sides and not their names, since a photo may be
    // stored under another name in the new package.
    EXPECT_EQ(kept.keys().filter(QStringLiteral("Files/")).size(),
              installed.keys().filter(QStringLiteral("Files/")).size())
        << kept.keys().join(u' ').toStdString();
    EXPECT_EQ(shellfixtures::storedTitle(*copy->fileURL()), QStringLiteral("My Seasons"));
    // The content controller is shared as well, so the temporary folder is taken off it for the
    // tests that follow.
    content.setInstallFolder(QString());
}

TEST(DocumentController, SaveAsReplacesNoFolderThatIsNotASlideshowAndNoPackageOpenElsewhere)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QString folder = testsupport::temporaryFolder();
    // Has the slideshow extension but no plist inside. The name alone must not be enough for a
    // save to replace the folder and the photo in it.
    QDir(folder).mkpath(QStringLiteral("Photos.svs"));
    QFile kept(folder + QStringLiteral("/Photos.svs/holiday.jpg"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("precious");
    kept.close();
    const QUrl other = shellfixtures::package(QStringLiteral("Other"));
    // Held open for the rest of the test, so that the second path belongs to a package another
    // document is using.
    const auto open = controller.openDocument(other);

    const auto document = controller.newDocument();
    prompts.savePaths = {folder + QStringLiteral("/Photos.svs"), other.toLocalFile(), std::nullopt};
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The two flags start at opposite values: answered shows that the callback ran, and saved
        // that it reported no save.
        bool answered = false, saved = true;
        controller.saveDocument(document, [&](bool written) {
            answered = true;
            saved = written;
        });
        EXPECT_TRUE(answered);
        EXPECT_FALSE(saved) << attempt;
    }
    // Two errors for three attempts: the folder and the open package are refused aloud, the
    // cancelled panel is silent.
    EXPECT_EQ(prompts.errors.size(), 2);
    EXPECT_FALSE(document->fileURL());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Photos.svs/holiday.jpg")).isFile());
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/Photos.svs/Slideshow.plist")).exists());
}

// Button 1 declines and leaves the edit in place; button 0 goes ahead and reads the stored title
// back into the same document object, which then counts as unedited.
TEST(DocumentController, RevertAsksAndThenDropsTheUnsavedChanges)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document =
        controller.openDocument(shellfixtures::package(QStringLiteral("Revert"), QStringLiteral("Saved")));
    shellfixtures::edit(*document, QStringLiteral("Unsaved"));
    prompts.alertAnswers = {1, 0};
    controller.revertDocument(document);
    EXPECT_EQ(document->settings()->title(), QStringLiteral("Unsaved"));
    controller.revertDocument(document);
    EXPECT_EQ(document->settings()->title(), QStringLiteral("Saved"));
    EXPECT_FALSE(document->isDocumentEdited());
    // Both calls must have asked: declining once doesn't settle the question for the next time.
    EXPECT_EQ(prompts.asked, (QStringList{QStringLiteral("SVMacAuthoringDocument.revert"),
                                          QStringLiteral("SVMacAuthoringDocument.revert")}));
}

} // namespace
