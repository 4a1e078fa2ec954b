// The copy of an edited document that the program autosaves elsewhere while it does not autosave in place:
// a whole package in a folder of the program's own, written at the autosave moments, held by this process,
// gone once the document is saved, undone back to its saved state or closed, and never the user's package.

#include "AuthoringFixtures.h"
#include "SVAutosaveRecovery.h"

#include "document/SVDocumentFileWriter.h"
#include "slideshow/SVSettings.h"

#include "support/LogCapture.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using SaveOperation = SVMacDocument::SaveOperation;

namespace {

QByteArray plistOf(const QString &package)
{
    QFile file(package + QStringLiteral("/Slideshow.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a running process holds the lock of the copy (this one included: a lock of its own is held too).
bool isHeld(const QString &copy)
{
    const int descriptor = ::open(QFile::encodeName(copy + SVAutosaveRecovery::lockSuffix).constData(), O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

class AutosaveElsewhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        SVAutosaveRecovery::setFolder(folder);
        platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant());
    }
    void TearDown() override
    {
        SVAutosaveRecovery::setFolder(std::nullopt);
        platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant());
    }

    // A saved document with one photo slide, its undo history on as in a window.
    template <class Document = SVAuthoringDocument> std::shared_ptr<Document> savedDocument(const QString &name)
    {
        auto document = SVMacDocument::create<Document>();
        document->makeWindowControllers();
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(authoringfixtures::photo(*document, name + QStringLiteral(".jpg")), 0);
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        const QString path = testsupport::temporaryFolder() + u'/' + name + QStringLiteral(".svs");
        EXPECT_TRUE(authoringfixtures::saveAndWait(*document, QUrl::fromLocalFile(path)).written);
        EXPECT_FALSE(document->isDocumentEdited());
        return document;
    }

    // A change as a command makes it: one undo step.
    static void retitle(SVAuthoringDocument &document, const QString &title)
    {
        platform::UndoManager &undo = *document.undoManager();
        undo.beginUndoGrouping();
        document.settings()->setTitle(title);
        undo.endUndoGrouping();
    }

    // An autosave moment, and the autosave it makes, which waits for file work in flight (the photo's
    // thumbnail) as every save does.
    static void autosaveNow(SVAuthoringDocument &document)
    {
        document.autosaveIfNeeded();
        EXPECT_TRUE(testsupport::spinUntil([&document] { return !document.hasUnautosavedChanges(); }));
    }

    static QString storedTitle(const QString &package)
    {
        return authoringfixtures::reopen(QUrl::fromLocalFile(package))->settings()->title();
    }

    QStringList copies() const
    {
        return QDir(folder).entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString folder = testsupport::temporaryFolder() + QStringLiteral("/Autosave Information");
};

TEST_F(AutosaveElsewhere, TheCopyLiesInTheProgramsDataFolder)
{
    SVAutosaveRecovery::setFolder(std::nullopt);
    EXPECT_EQ(SVAutosaveRecovery::folder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                                QStringLiteral("/Autosave Information"));
}

// The copy is a whole package of the edited document, named after the slideshow's identity and held by
// this process; the user's package and the document's place stay as they were, and the document is
// still edited.
TEST_F(AutosaveElsewhere, TheCopyIsTheWholeEditedDocumentAndTheUsersPackageIsUntouched)
{
    const auto document = savedDocument(QStringLiteral("Trip"));
    const QString package = document->fileURL()->toLocalFile();
    const QByteArray saved = plistOf(package);
    retitle(*document, QStringLiteral("Changed"));
    ASSERT_TRUE(document->isDocumentEdited());

    autosaveNow(*document);
    const QString copy = folder + u'/' + document->settings()->uuid() + QStringLiteral(".svs");
    ASSERT_EQ(document->autosaveCopyURL(), QUrl::fromLocalFile(copy));
    // Not a save of the document's own: the Save As that made the package is the only one.
    EXPECT_EQ(document->fullSaveCount(), 1);
    EXPECT_EQ(document->quickSaveCount(), 0);
    EXPECT_EQ(copies(), QStringList{QFileInfo(copy).fileName()}) << "nothing else is left in the folder";
    EXPECT_EQ(plistOf(package), saved);
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(package));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(document->hasUnautosavedChanges());
    EXPECT_TRUE(isHeld(copy));
    EXPECT_EQ(SVAutosaveRecovery::originOf(copy), QUrl::fromLocalFile(package));

    const auto reopened = authoringfixtures::reopen(QUrl::fromLocalFile(copy));
    EXPECT_EQ(reopened->settings()->title(), QStringLiteral("Changed"));
    ASSERT_EQ(reopened->slideObjects().size(), 1u);
    const auto photo = std::dynamic_pointer_cast<SVImageObject>(reopened->slideObjects()[0]->visualObjects().at(0));
    ASSERT_TRUE(photo && photo->workingFileRef());
    const std::optional<QUrl> stored = photo->workingFileRef()->urlInSavedPackage();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->toLocalFile().startsWith(copy + u'/')) << stored->toLocalFile().toStdString();
    EXPECT_TRUE(QFileInfo(stored->toLocalFile()).isFile()) << "the copy brings its media along";
}

// When autosave would fire: after the delay that the first unsaved change starts, and when the program
// stops being the active application. The copy is written while the document cannot autosave in place
// (the preference is off, or it has no package yet); a document that autosaves in place writes no copy.
TEST_F(AutosaveElsewhere, TheAutosaveMomentsWriteTheCopyUnlessTheDocumentAutosavesInPlace)
{
    const struct {
        const char *name;
        bool autosavingInPlace;
        bool saved;
        bool elsewhere;
    } cases[] = {
        {"preference off", false, true, true},
        {"preference on", true, true, false},
        {"preference on, never saved", true, false, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, row.autosavingInPlace);
        auto document = row.saved ? savedDocument(QString::fromLatin1(row.name).replace(u' ', u'-'))
                                  : SVMacDocument::create<SVAuthoringDocument>();
        if (!row.saved)
            document->makeWindowControllers();
        document->setAutosaveDelay(std::chrono::milliseconds(50));
        retitle(*document, QStringLiteral("Changed"));
        EXPECT_TRUE(testsupport::spinUntil([&] { return !document->hasUnautosavedChanges(); }));
        EXPECT_EQ(document->autosaveCopyURL().has_value(), row.elsewhere);
        EXPECT_EQ(document->quickSaveCount(), row.elsewhere ? 0 : 1);

        // Leaving the program writes the changes since at once.
        document->setAutosaveDelay(std::chrono::hours(1));
        retitle(*document, QStringLiteral("Changed again"));
        autosaveNow(*document);
        if (row.elsewhere) {
            EXPECT_EQ(storedTitle(document->autosaveCopyURL()->toLocalFile()), QStringLiteral("Changed again"));
        }
        document->prepareForClosing();
        document->documentWillClose();
    }
}

// Saved, saved in a new place, undone back to the saved state, or closed after the user chose not to keep
// the changes: nothing is left to recover, and the copy goes with its lock file. A document closed with
// its changes unsaved and no question asked (the session ends) keeps its copy for the next start.
TEST_F(AutosaveElsewhere, TheCopyGoesWhenNothingIsLeftToRecover)
{
    const QString target = testsupport::temporaryFolder() + QStringLiteral("/Elsewhere.svs");
    const struct {
        const char *name;
        std::function<void(SVAuthoringDocument &)> act;
        bool kept;
    } cases[] = {
        {"Save",
         [](SVAuthoringDocument &document) {
             EXPECT_TRUE(authoringfixtures::saveAndWait(document, *document.fileURL()).written);
         },
         false},
        {"Save As",
         [&target](SVAuthoringDocument &document) {
             EXPECT_TRUE(authoringfixtures::saveAndWait(document, QUrl::fromLocalFile(target)).written);
         },
         false},
        {"undone", [](SVAuthoringDocument &document) { document.undoManager()->undo(); }, false},
        {"Don't Save",
         [](SVAuthoringDocument &document) {
             document.discardAutosaveCopy();
             document.prepareForClosing();
             document.documentWillClose();
         },
         false},
        {"closed unasked",
         [](SVAuthoringDocument &document) {
             document.prepareForClosing();
             document.documentWillClose();
         },
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto document = savedDocument(QStringLiteral("Kept"));
        retitle(*document, QStringLiteral("Changed"));
        autosaveNow(*document);
        ASSERT_TRUE(document->autosaveCopyURL());
        const QString copy = document->autosaveCopyURL()->toLocalFile();
        ASSERT_TRUE(QFileInfo(copy).isDir());
        row.act(*document);
        EXPECT_NE(document->isDocumentEdited(), !document->isClosing());
        EXPECT_FALSE(document->autosaveCopyURL());
        EXPECT_EQ(QFileInfo(copy).isDir(), row.kept);
        EXPECT_FALSE(isHeld(copy)) << "a closed document holds nothing";
        if (row.kept) {
            EXPECT_EQ(storedTitle(copy), QStringLiteral("Changed"));
            EXPECT_EQ(SVAutosaveRecovery::claimAbandonedCopies().size(), 1u);
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(copy + SVAutosaveRecovery::lockSuffix));
        EXPECT_EQ(copies(), QStringList());
        if (document->isClosing())
            continue;
        // A change after that writes a copy again, which the next save takes away.
        retitle(*document, QStringLiteral("Changed once more"));
        autosaveNow(*document);
        ASSERT_TRUE(document->autosaveCopyURL());
        EXPECT_TRUE(authoringfixtures::saveAndWait(*document, *document->fileURL()).written);
        EXPECT_EQ(copies(), QStringList());
        document->prepareForClosing();
        document->documentWillClose();
    }
}

// The user did not ask for the copy: a write that fails (the disk is full) is logged with its cause, shows
// nothing, and leaves the copy before it whole with nothing beside it; the next autosave moment tries again.
TEST_F(AutosaveElsewhere, AFailedCopyIsLoggedOnlyAndKeepsThePreviousCopy)
{
    const auto document = savedDocument(QStringLiteral("Failing"));
    QStringList shown;
    SVAuthoringDocumentHooks hooks;
    hooks.showAutosaveError = [&shown](const QString &message) { shown << message; };
    document->setHooks(hooks);
    retitle(*document, QStringLiteral("First"));
    autosaveNow(*document);
    ASSERT_TRUE(document->autosaveCopyURL());
    const QString copy = document->autosaveCopyURL()->toLocalFile();

    retitle(*document, QStringLiteral("Second"));
    struct FullDisk {
        explicit FullDisk(const QString &below)
        {
            SVDocumentFileWriter::setFaultInjector(
                [below](const QString &path) { return path.startsWith(below) ? ENOSPC : 0; });
        }
        ~FullDisk() { SVDocumentFileWriter::setFaultInjector({}); }
    };
    {
        const FullDisk full(folder);
        testsupport::LogCapture log(platform::logFileIO());
        document->autosaveIfNeeded();
        const QString failure = QStringLiteral(".autosaveElsewhere    ");
        EXPECT_TRUE(testsupport::spinUntil([&] { return !log.linesContaining(failure).isEmpty(); }));
        const QStringList lines = log.linesContaining(failure);
        ASSERT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines.front().contains(QStringLiteral("No space left on device"))) << lines.front().toStdString();
    }
    EXPECT_EQ(shown, QStringList());
    EXPECT_TRUE(document->hasUnautosavedChanges());
    EXPECT_EQ(storedTitle(copy), QStringLiteral("First"));
    EXPECT_EQ(copies(), QStringList{QFileInfo(copy).fileName()}) << "no half-written copy is left beside it";

    autosaveNow(*document);
    EXPECT_EQ(storedTitle(copy), QStringLiteral("Second"));
}

// The writer keeps the snapshot of the last change and writes it once the autosave delay is over, though
// the main thread is busy from the next turn on and cannot take one; the document hears of it once it is
// free again.
TEST_F(AutosaveElsewhere, ABusyMainThreadStillGetsTheCopyOfItsLastChange)
{
    const auto document = savedDocument(QStringLiteral("Busy"));
    document->setAutosaveDelay(std::chrono::milliseconds(200));
    // Under a sanitizer or on a loaded machine a snapshot of this show takes longer than a step's own may.
    document->setCheapSnapshotLimit(std::chrono::seconds(10));
    const auto start = std::chrono::steady_clock::now();
    retitle(*document, QStringLiteral("Before"));
    testsupport::drainMainQueue();
    retitle(*document, QStringLiteral("Last"));
    // The turn of the change ends.
    testsupport::drainMainQueue();
    const QString copy = folder + u'/' + document->settings()->uuid() + QStringLiteral(".svs");

    // Busy: nothing of the main queue runs here.
    while (!plistOf(copy).contains("Last") && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(plistOf(copy).contains("Last")) << "no copy of the last change while the main thread was busy";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150)) << "written before the delay";
    EXPECT_TRUE(document->hasUnautosavedChanges());

    EXPECT_TRUE(testsupport::spinUntil([&] { return !document->hasUnautosavedChanges(); }));
    EXPECT_EQ(storedTitle(copy), QStringLiteral("Last"));
    EXPECT_EQ(SVAutosaveRecovery::originOf(copy), document->fileURL());
    EXPECT_EQ(copies(), QStringList{QFileInfo(copy).fileName()});
    document->prepareForClosing();
    document->documentWillClose();
}

// A show opened gets a snapshot of its own with its first step only where reading it was quick: a snapshot
// costs about what the reading did (seconds, and the whole property list in memory, for a show of thousands
// of slides), so one that read slower than a step's snapshot may take waits for the autosave moment instead.
TEST_F(AutosaveElsewhere, AShowOpenedTakesASnapshotWithItsFirstStepOnlyWhereReadingItWasQuick)
{
    const QUrl package = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Long.svs"));
    {
        // Some megabytes of property list: reading them takes far longer than a millisecond.
        const auto show = SVMacDocument::create<SVAuthoringDocument>();
        show->makeWindowControllers();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < 200; ++index)
            slides.push_back(authoringfixtures::slidesWithLayers({3}).front());
        show->setSlideObjects(slides);
        show->attachModelAfterReading();
        ASSERT_TRUE(authoringfixtures::saveAndWait(*show, package).written);
        show->prepareForClosing();
        show->documentWillClose();
    }
    const struct {
        const char *name;
        std::chrono::milliseconds limit;
        bool stepSnapshot;
    } cases[] = {
        {"reading took longer than a step's snapshot may", std::chrono::milliseconds(1), false},
        {"reading took less", std::chrono::hours(1), true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto opened = authoringfixtures::reopen(package);
        opened->setAutosaveDelay(std::chrono::hours(1));
        opened->setCheapSnapshotLimit(row.limit);
        retitle(*opened, QStringLiteral("Changed"));
        testsupport::drainMainQueue();
        // A snapshot handed to the writer claims the copy's place.
        EXPECT_EQ(opened->autosaveCopyURL().has_value(), row.stepSnapshot);
        // The autosave moment keeps the change either way.
        autosaveNow(*opened);
        ASSERT_TRUE(opened->autosaveCopyURL());
        EXPECT_EQ(storedTitle(opened->autosaveCopyURL()->toLocalFile()), QStringLiteral("Changed"));
        opened->discardAutosaveCopy();
        opened->prepareForClosing();
        opened->documentWillClose();
    }
}

// The session ends: the copy holds the document as it is now before the call returns, without waiting
// for the delay, and stays for the next start once the document has closed unasked.
TEST_F(AutosaveElsewhere, TheEndOfTheSessionWritesTheCopyAtOnce)
{
    const auto document = savedDocument(QStringLiteral("Ending"));
    document->setAutosaveDelay(std::chrono::hours(1));
    retitle(*document, QStringLiteral("Unsaved"));
    document->writeRecoveryCopyNow();
    const QString copy = folder + u'/' + document->settings()->uuid() + QStringLiteral(".svs");
    EXPECT_TRUE(plistOf(copy).contains("Unsaved"));
    document->prepareForClosing();
    document->documentWillClose();
    EXPECT_FALSE(isHeld(copy));
    EXPECT_EQ(storedTitle(copy), QStringLiteral("Unsaved"));
    EXPECT_EQ(SVAutosaveRecovery::claimAbandonedCopies().size(), 1u);
}

// A name another document holds, or under which a session that ended left its copy, is not taken; an
// identity that is no plain name never becomes part of a path.
TEST_F(AutosaveElsewhere, ACopyTakesAFreeNameOfItsOwn)
{
    const QString identity = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    const auto first = SVAutosaveRecovery::claim(identity);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), folder + u'/' + identity + QStringLiteral(".svs"));
    const auto second = SVAutosaveRecovery::claim(identity);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path(), folder + u'/' + identity + QStringLiteral(" 2.svs"));

    // Left by a session that ended: its copy waits for the next start.
    QDir().mkpath(folder + u'/' + identity + QStringLiteral(" 3.svs"));
    const auto third = SVAutosaveRecovery::claim(identity);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->path(), folder + u'/' + identity + QStringLiteral(" 4.svs"));

    static const QRegularExpression freshName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.svs$"));
    for (const QString &crafted : {QStringLiteral("../../outside"), QStringLiteral("a/b"), QString(),
                                   QStringLiteral("name with spaces"), QString(200, u'A')}) {
        const auto claim = SVAutosaveRecovery::claim(crafted);
        ASSERT_TRUE(claim) << crafted.toStdString();
        EXPECT_EQ(QFileInfo(claim->path()).absolutePath(), folder) << crafted.toStdString();
        EXPECT_TRUE(freshName.match(QFileInfo(claim->path()).fileName()).hasMatch()) << claim->path().toStdString();
    }
}

// Only copies that no process holds are handed out at start: a plain name ending in ".svs" that is a real
// folder; what was set aside, what a save writes beside a copy and links are passed over.
TEST_F(AutosaveElsewhere, OnlyCopiesNoProcessHoldsAreClaimedAtStart)
{
    const auto held = SVAutosaveRecovery::claim(QStringLiteral("HELD"));
    ASSERT_TRUE(held);
    QDir().mkpath(held->path());
    for (const QString &name : {QStringLiteral("LEFT.svs"), QStringLiteral("OLD.svs.unreadable"),
                                QStringLiteral(".LEFT.svs.saving-a1b2c3"), QStringLiteral("NOTES")})
        QDir().mkpath(folder + u'/' + name);
    QFile::link(folder + QStringLiteral("/LEFT.svs"), folder + QStringLiteral("/LINK.svs"));
    // Places claimed for copies not written yet: one by a running session, one by a session that ended.
    const auto waiting = SVAutosaveRecovery::claim(QStringLiteral("WAITING"));
    ASSERT_TRUE(waiting);
    const QString ended = folder + QStringLiteral("/ENDED.svs") + SVAutosaveRecovery::lockSuffix;
    QFile lockOfEnded(ended);
    ASSERT_TRUE(lockOfEnded.open(QIODevice::WriteOnly));
    lockOfEnded.close();

    const auto claims = SVAutosaveRecovery::claimAbandonedCopies();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims.front()->path(), folder + QStringLiteral("/LEFT.svs"));
    EXPECT_TRUE(isHeld(claims.front()->path()));
    EXPECT_TRUE(SVAutosaveRecovery::claimAbandonedCopies().empty()) << "claimed ones are held now";
    EXPECT_FALSE(QFileInfo::exists(ended)) << "the lock of a place no copy came to stays";
    EXPECT_TRUE(isHeld(waiting->path()));
}

} // namespace
