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
        auto document = SVMacDocument::create<SVMacAuthoringDocument>();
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

} // namespace
