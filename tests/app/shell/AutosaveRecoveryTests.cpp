// What a session that ended without closing its documents left autosaved elsewhere comes back at the next
// start: a copy no running program holds reopens as an edited, untitled document that remembers its
// package; a copy another running program holds is left alone, and one that cannot be read is set aside.

#include "ShellFixtures.h"

#include "SVApplicationStartup.h"
#include "SVAutosaveRecovery.h"
#include "controls/SVSheetAppearance.h"

#include "support/ChildProcess.h"
#include "support/LogCapture.h"

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <csignal>

namespace {

using shellfixtures::Prompts;

class AutosaveRecovery : public ::testing::Test {
protected:
    void SetUp() override { SVAutosaveRecovery::setFolder(folder()); }
    void TearDown() override
    {
        m_child.kill();
        SVAutosaveRecovery::setFolder(std::nullopt);
    }

    // Where the save child puts its copies: beside the package it edits.
    QString folder() const { return m_root + QStringLiteral("/Autosave Information"); }
    QString packagePath() const { return m_root + QStringLiteral("/Holiday.svs"); }

    // A saved package of three photo slides.
    void makePackage()
    {
        auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < 3; ++index) {
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->insertObjectInVisualObjects(
                authoringfixtures::photo(*document, QStringLiteral("photo-%1.jpg").arg(index)), 0);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        ASSERT_TRUE(authoringfixtures::saveAndWait(*document, QUrl::fromLocalFile(packagePath())).written);
        document->close();
        testsupport::drainMainQueue();
    }

    // The program's own document, in another process: it edits the package (a photo added to the first
    // slide, the last slide deleted) and autosaves it elsewhere as it stops being the active application;
    // with `hold` it goes on
    // running. Answers the copy's path.
    QString runChild(bool hold)
    {
        const QString photo = authoringfixtures::photoFile(QStringLiteral("new.jpg"));
        QStringList arguments{QStringLiteral("elsewhere"), packagePath(), photo};
        if (hold)
            arguments << QStringLiteral("hold");
        EXPECT_TRUE(m_child.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/authoring_save_child"), arguments,
            {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("TMPDIR=") + testsupport::temporaryFolder()},
            m_root + QStringLiteral("/child.log")));
        QString copy;
        if (hold)
            m_child.readUntil("holding", 60000);
        else
            m_finishedWell = m_child.finish(60000) == 0;
        const QByteArray printed = m_child.output();
        for (const QByteArray &line : printed.split('\n'))
            if (line.startsWith("copy "))
                copy = QString::fromUtf8(line.mid(5));
        EXPECT_FALSE(copy.isEmpty()) << printed.toStdString();
        return copy;
    }

    void killChild() { EXPECT_TRUE(m_child.kill()); }

    // The program's authoring document in another process, which the test ends as a crash or the end of
    // a session ends the program (see sessionchild/session_child.cpp); it retitles the show.
    bool startSession(testsupport::ChildProcess &session, const QStringList &arguments)
    {
        return session.start(QCoreApplication::applicationDirPath() + QStringLiteral("/session_child"),
                             QStringList{arguments.front(), packagePath(), folder()} + arguments.mid(1),
                             {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                              QStringLiteral("TMPDIR=") + testsupport::temporaryFolder(),
                              // Its "Save automatically" is its own.
                              QStringLiteral("HOME=") + testsupport::temporaryFolder()},
                             m_root + QStringLiteral("/session.log"));
    }
    static constexpr const char *sessionsTitle = "Edited before the end";
    static QString titleOf(const QString &package)
    {
        return authoringfixtures::reopen(QUrl::fromLocalFile(package))->settings()->title();
    }
    // Whether a copy in the folder holds the session's edit; read as bytes, as the session still writes.
    bool aCopyHoldsTheSessionsEdit() const
    {
        for (const QString &name : QDir(folder()).entryList({QStringLiteral("*.svs")}, QDir::Dirs)) {
            QFile plist(folder() + u'/' + name + QStringLiteral("/Slideshow.plist"));
            if (plist.open(QIODevice::ReadOnly) && plist.readAll().contains(sessionsTitle))
                return true;
        }
        return false;
    }
    // The next start: the show comes back with the session's edit, untitled and remembering its package;
    // closed without saving, it leaves no copy. Answers whether it came back.
    bool theSessionsShowComesBack(Prompts &prompts)
    {
        auto &controller = SVMacDocumentController::shared();
        const auto reopened = controller.reopenAutosavedDocuments();
        EXPECT_EQ(reopened.size(), 1u);
        if (reopened.size() != 1)
            return false;
        const auto &document = reopened.front();
        EXPECT_EQ(document->settings()->title(), QString::fromLatin1(sessionsTitle));
        EXPECT_FALSE(document->fileURL());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(document->recoveredPackageURL(), QUrl::fromLocalFile(packagePath()));
        prompts.alertAnswers = {1};
        controller.closeDocument(document);
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("*.svs")}, QDir::Dirs).isEmpty());
        return true;
    }

    const QString m_root = testsupport::temporaryFolder();
    testsupport::ChildProcess m_child;
    // Whether the child that was not told to hold exited with 0.
    bool m_finishedWell = false;
};

// The session is killed after the autosave delay: while it runs its copy is its own, and once it is gone
// the next start reopens the copy with its slides, edited and untitled; Save offers the package's place
// and name, and a saved document has no copy left.
TEST_F(AutosaveRecovery, AKilledSessionsCopyComesBackEditedAndUntitledWithItsSlides)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    makePackage();
    const QString copy = runChild(true);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(QFileInfo(copy).isDir());

    EXPECT_TRUE(controller.reopenAutosavedDocuments().empty()) << "another running program holds the copy";
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_TRUE(QFileInfo(copy).isDir());

    killChild();
    const auto reopened = controller.reopenAutosavedDocuments();
    ASSERT_EQ(reopened.size(), 1u);
    const auto document = reopened.front();
    EXPECT_EQ(controller.documents(), reopened);
    EXPECT_FALSE(document->fileURL());
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(document->slideObjects().size(), 2u);
    EXPECT_EQ(document->slideObjects()[0]->visualObjects().size(), 2u);
    ASSERT_TRUE(document->windowController()->window());
    EXPECT_EQ(document->windowController()->window()->windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_TRUE(document->windowController()->window()->isWindowModified());
    EXPECT_EQ(document->recoveredPackageURL(), QUrl::fromLocalFile(packagePath()));
    // The user's package is as the session last saved it.
    EXPECT_EQ(authoringfixtures::reopen(QUrl::fromLocalFile(packagePath()))->slideObjects().size(), 3u);
    // This session holds the copy now; the next start would not take it again.
    EXPECT_EQ(document->autosaveCopyURL(), QUrl::fromLocalFile(copy));
    EXPECT_TRUE(SVAutosaveRecovery::claimAbandonedCopies().empty());

    QString suggested;
    SVMacModalPrompts::answerers().save = [&suggested, this](QWidget *, const QString &name) {
        suggested = name;
        return std::optional(packagePath());
    };
    bool saved = false;
    controller.saveDocument(document, [&saved](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    EXPECT_EQ(suggested, m_root + QStringLiteral("/Holiday"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(packagePath()));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(authoringfixtures::reopen(QUrl::fromLocalFile(packagePath()))->slideObjects().size(), 2u);
}

// A copy that cannot be read is renamed aside, kept with what it holds, and logged once; the start goes on
// with the next copy, whose document the user then closes without saving, which takes the copy away.
TEST_F(AutosaveRecovery, ACorruptCopyIsSetAsideAndTheStartGoesOn)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    makePackage();
    const QString good = runChild(false);
    ASSERT_TRUE(m_finishedWell);
    ASSERT_TRUE(QFileInfo(good).isDir());
    // Older than the good one, so tried first.
    const QString corrupt = folder() + QStringLiteral("/00000000-0000-0000-0000-000000000000.svs");
    QDir().mkpath(corrupt);
    QFile plist(corrupt + QStringLiteral("/Slideshow.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write("<?xml version=\"1.0\"?><plist><dict><key>slides");
    plist.close();
    QFile(corrupt).setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);

    // The program's start, which comes to the copies after its other set-up; what else it sets up goes
    // back afterwards, for the tests after this one.
    struct Restore {
        QPalette palette = QApplication::palette();
        ~Restore()
        {
            setSheetAppearanceApplier({});
            QApplication::setPalette(palette);
            platform::HVLogger::closeLogFile();
        }
    } restore;
    testsupport::LogCapture log(platform::logFileIO());
    SVApplicationStartup::run();
    ASSERT_EQ(controller.documents().size(), 1u);
    const auto document = controller.documents().front();
    EXPECT_EQ(document->autosaveCopyURL(), QUrl::fromLocalFile(good));
    EXPECT_EQ(document->slideObjects().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(corrupt));
    EXPECT_TRUE(QFileInfo(corrupt + QStringLiteral(".unreadable/Slideshow.plist")).isFile());
    EXPECT_EQ(log.linesContaining(QStringLiteral("cannot be reopened")).size(), 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.errors.isEmpty());

    prompts.alertAnswers = {1};
    controller.closeDocument(document);
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("SVMacAuthoringDocument.unsavedChanges")});
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_FALSE(QFileInfo::exists(good));
    EXPECT_FALSE(QFileInfo::exists(good + SVAutosaveRecovery::lockSuffix));
    // What was set aside stays for the user, and no later start tries it again.
    EXPECT_TRUE(controller.reopenAutosavedDocuments().empty());
    EXPECT_TRUE(QFileInfo(corrupt + QStringLiteral(".unreadable")).isDir());
}

// Killed (a crash, the out-of-memory killer) while the show plays, after the autosave delay of an edit
// made before the show started: the next start offers the show with the edit, though the package, which
// waits for the show's end to be autosaved, does not have it; so does a show whose snapshot is too slow
// for each edit to take one of its own.
TEST_F(AutosaveRecovery, AShowKilledWhilePlayingComesBackWithTheEditMadeBeforeIt)
{
    Prompts prompts;
    makePackage();
    const QString saved = titleOf(packagePath());
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"Save automatically on", {QStringLiteral("play"), QStringLiteral("inPlace")}},
        {"Save automatically off, a costly snapshot",
         {QStringLiteral("play"), QStringLiteral("elsewhere"), QStringLiteral("costly")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::ChildProcess session;
        ASSERT_TRUE(startSession(session, row.arguments));
        ASSERT_TRUE(session.readUntil("playing", 60000).contains("playing")) << session.output().toStdString();
        EXPECT_TRUE(testsupport::spinUntil([this] { return aCopyHoldsTheSessionsEdit(); }, std::chrono::seconds(20)))
            << "no copy with the edit while the show plays";
        EXPECT_TRUE(session.kill());
        EXPECT_EQ(titleOf(packagePath()), saved);
        EXPECT_TRUE(theSessionsShowComesBack(prompts));
    }
}

// Ended as a session ends it (SIGTERM) while file work runs (an import), which a save waits for: the edit
// is kept before the program can be gone, in the package or in a copy the next start offers, whether the
// show saves automatically or not, and also while it plays.
TEST_F(AutosaveRecovery, TheEndOfTheSessionKeepsTheEditWhateverFileWorkRuns)
{
    Prompts prompts;
    makePackage();
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"Save automatically on", {QStringLiteral("end"), QStringLiteral("inPlace"), QStringLiteral("held")}},
        {"Save automatically on, the show playing",
         {QStringLiteral("end"), QStringLiteral("inPlace"), QStringLiteral("held"), QStringLiteral("playing")}},
        {"Save automatically off", {QStringLiteral("end"), QStringLiteral("elsewhere"), QStringLiteral("held")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::ChildProcess session;
        ASSERT_TRUE(startSession(session, row.arguments));
        ASSERT_TRUE(session.readUntil("ready", 60000).contains("ready")) << session.output().toStdString();
        ASSERT_TRUE(session.sendSignal(SIGTERM));
        // Gone at once once its event loop is over, the file work still running.
        EXPECT_EQ(session.finish(20000), 0);
        EXPECT_TRUE(session.output().contains("ended")) << session.output().toStdString();
        if (titleOf(packagePath()) == QString::fromLatin1(sessionsTitle)) {
            EXPECT_TRUE(SVMacDocumentController::shared().reopenAutosavedDocuments().empty());
            makePackage();
        } else {
            EXPECT_TRUE(theSessionsShowComesBack(prompts)) << "the edit is lost";
        }
    }
}

} // namespace
