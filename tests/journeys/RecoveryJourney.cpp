#include "Journey.h"
#include "XdndSource.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <csignal>

using namespace journey;

namespace {

class Recovery : public Journey {
protected:
    // The copies the program autosaves of edited shows, in its data folder.
    QString copies() const { return home.path() + QStringLiteral("/.local/share/Slidovia/Autosave Information"); }
    QStringList copyNames() const
    {
        return QDir(copies()).entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // A new show with one picture slide per name, each picture inserted on its own.
    std::optional<TopLevel> createShowOfPictures(const QString &title, const QStringList &names)
    {
        const auto window = createShow(title);
        if (!window) {
            ADD_FAILURE() << "no document window after Create";
            return std::nullopt;
        }
        for (const QString &name : names)
            if (!insertPicture(*window, name))
                return std::nullopt;
        return window;
    }
    bool insertPicture(const TopLevel &window, const QString &name)
    {
        const QString path = workPath(name);
        writeTestPicture(path);
        const bool inserted = insertImages({path});
        EXPECT_TRUE(inserted) << "no file dialog for " << name.toStdString();
        EXPECT_GT(waitForPictureOnStage(DocumentLayout(window)).width(), 200);
        return inserted;
    }
    // After a start: the show comes back in its window, edited and untitled, its picture on the stage.
    std::optional<TopLevel> expectTheShowBack()
    {
        const auto reopened = waitForDocumentWindow();
        if (!reopened) {
            ADD_FAILURE() << "the show did not come back";
            return std::nullopt;
        }
        EXPECT_TRUE(reopened->title.endsWith(u'*')) << "not marked edited: " << reopened->title.toStdString();
        EXPECT_TRUE(reopened->title.startsWith(QStringLiteral("Untitled"))) << reopened->title.toStdString();
        EXPECT_GT(waitForPictureOnStage(DocumentLayout(*reopened)).width(), 200)
            << "the slide's picture is not on the stage";
        return reopened;
    }
    // Edit > Preferences…, General: "Save automatically" is switched on, and the window is closed again.
    void switchOnSaveAutomatically()
    {
        menuInDocument('e', -1); // Edit > Preferences…, the menu's last item
        const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 15s);
        ASSERT_TRUE(prefs) << "Preferences… opens no window";
        pause(1s);
        const QImage before = keep(QStringLiteral("preferences"));
        // Its label, which switches it as the box does.
        desktop->click(prefs->geometry.topLeft() + saveAutomaticallyBox + QPoint(70, 0));
        pause(800ms);
        const QImage after = keep(QStringLiteral("save-automatically-on"));
        const QRect box(prefs->geometry.topLeft() + saveAutomaticallyBox - QPoint(8, 8), QSize(16, 16));
        EXPECT_GT(pixels::changedShare(before, after, box), 0.1) << "the check box does not change";
        // The window manager's close button, at the right end of the title bar.
        const int titleBar = prefs->geometry.top() - prefs->frame.top();
        desktop->click(QPoint(prefs->frame.right() - 10, prefs->frame.top() + titleBar / 2));
        EXPECT_TRUE(desktop->waitForWindowGone(prefs->id, 5s)) << "the preferences window stays";
    }
    // The check box of "Save automatically" in the preferences window, from its top left.
    static constexpr QPoint saveAutomaticallyBox{150, 153};

    // Closed without saving: the copy goes, and the chooser comes, as after any show; closing it ends the
    // program well.
    void closeWithoutSavingAndQuit(const TopLevel &window)
    {
        menuInDocument('f', 2);
        ASSERT_TRUE(waitForPrompt(10s)) << "no question about the unsaved changes";
        answerDontSave();
        EXPECT_TRUE(desktop->waitForWindowGone(window.id, 20s)) << "the window stays open";
        const auto chooser = waitForChooser();
        ASSERT_TRUE(chooser) << "no chooser after the show closed";
        EXPECT_EQ(copyNames(), QStringList());
        closeChooser(*chooser);
        expectCleanExit();
    }
};

} // namespace

// A show that was never saved, its program killed after the autosave delay: the next start shows it
// again, with its slide, edited; closing it without saving leaves nothing to come back a second time.
TEST_F(Recovery, AKilledProgramsUnsavedShowComesBackAtTheNextStart)
{
    start();
    ASSERT_TRUE(createShowOfPictures(QStringLiteral("Rescued"), {QStringLiteral("Harbour.png")}));
    keep(QStringLiteral("before-the-kill"));

    // The autosave comes some fifteen seconds after the first change.
    QString copy;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = copyNames();
            if (names.size() != 1)
                return false;
            copy = copies() + u'/' + names.front();
            return PackageContents::read(copy).slides.size() == 1;
        },
        60s, 500ms))
        << "no copy with the slide in " << copies().toStdString();
    program.reset(); // SIGKILL

    start();
    const auto reopened = expectTheShowBack();
    ASSERT_TRUE(reopened);
    keep(QStringLiteral("reopened"));
    closeWithoutSavingAndQuit(*reopened);
}

// Ended as a desktop session ends it (SIGTERM) moments after its last edit, before the autosave delay ran
// out: the program keeps the unsaved show and quits at once, asking nothing, and the next start shows it
// again. Hung up (SIGHUP), the show that came back keeps the edit made to it since, in the same copy.
TEST_F(Recovery, AnUnsavedShowOutlivesTheEndOfTheSession)
{
    start();
    // The second picture comes moments before the end: only the end itself can keep it.
    const auto window = createShowOfPictures(QStringLiteral("Kept"),
                                             {QStringLiteral("Harbour.png"), QStringLiteral("Harbour again.png")});
    ASSERT_TRUE(window);
    ASSERT_EQ(waitForStoryboardCells(DocumentLayout(*window), 2, QStringLiteral("before-the-end")).size(), 2u);
    program->sendSignal(SIGTERM);
    expectCleanExit(20s);
    const QStringList names = copyNames();
    ASSERT_EQ(names.size(), 1) << "no copy in " << copies().toStdString();
    EXPECT_EQ(PackageContents::read(copies() + u'/' + names.front()).slides.size(), 2u);

    start();
    const auto reopened = expectTheShowBack();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(waitForStoryboardCells(DocumentLayout(*reopened), 2, QStringLiteral("reopened")).size(), 2u);
    ASSERT_TRUE(insertPicture(*reopened, QStringLiteral("Harbour once more.png")));
    ASSERT_EQ(waitForStoryboardCells(DocumentLayout(*reopened), 3, QStringLiteral("before-the-hang-up")).size(), 3u);
    program->sendSignal(SIGHUP);
    expectCleanExit(20s);
    EXPECT_EQ(copyNames(), names) << "the show that came back keeps its copy's place";
    EXPECT_EQ(PackageContents::read(copies() + u'/' + names.front()).slides.size(), 3u);

    start();
    const auto last = expectTheShowBack();
    ASSERT_TRUE(last) << "the show did not come back after the hang-up";
    EXPECT_EQ(waitForStoryboardCells(DocumentLayout(*last), 3, QStringLiteral("reopened-after-the-hang-up")).size(),
              3u);
    closeWithoutSavingAndQuit(*last);
}

// The session ends (SIGTERM) while two hundred photos come in, the show never saved: the import stops at its
// next photo, the photos in by then are kept in the copy for the next start, and the program ends within the
// few seconds a desktop's logout gives it.
TEST_F(Recovery, AnImportCutShortByTheEndOfTheSessionKeepsWhatCameIn)
{
    const QString folder = workPath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    QStringList photos;
    writeTestPicture(folder + QStringLiteral("/p000.jpg"), {2400, 1600});
    for (int index = 0; index < 200; ++index) {
        photos << QStringLiteral("%1/p%2.jpg").arg(folder).arg(index, 3, 10, QChar(u'0'));
        ASSERT_TRUE(index == 0 || QFile::copy(photos.front(), photos.back()));
    }
    start();
    const auto window = createShow(QStringLiteral("Cut short"));
    ASSERT_TRUE(window) << "no document window after Create";
    // The folder dragged from a file manager onto the show's window, between its tool bar's buttons.
    const DocumentLayout layout(*window);
    const QPoint target((layout.addText.x() + layout.playPause.x()) / 2, layout.addText.y());
    const XdndOutcome drop =
        dragFilesOverX(desktop->displayName(), {folder}, {target - QPoint(200, 100), target - QPoint(80, 40), target});
    ASSERT_TRUE(drop.dropSucceeded) << drop.describe().toStdString();
    ASSERT_TRUE(desktop->waitForWindowTitled(QStringLiteral("Importing Files"), 30s)) << "no import under way";
    pause(2s);
    keep(QStringLiteral("importing"));
    const auto topLevels = desktop->topLevels();
    ASSERT_TRUE(std::any_of(topLevels.begin(), topLevels.end(), [](const TopLevel &w) {
        return w.title.contains(QStringLiteral("Importing Files"));
    })) << "the import ended before the session did: the journey needs more photos";
    QElapsedTimer ending;
    ending.start();
    program->sendSignal(SIGTERM);
    expectCleanExit(10s);
    EXPECT_LT(ending.elapsed(), 3000) << "the program ended " << ending.elapsed() << " ms after the signal";
    const QStringList names = copyNames();
    ASSERT_EQ(names.size(), 1) << "no copy in " << copies().toStdString();
    const auto kept = PackageContents::read(copies() + u'/' + names.front());
    ASSERT_EQ(kept.error, QString());
    EXPECT_GT(kept.slides.size(), 0u) << "the photos that came in are lost";
    // Each kept slide's photo is in the copy, and no other.
    const QStringList photosKept = QDir(copies() + u'/' + names.front() + QStringLiteral("/Files"))
                                       .entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_EQ(size_t(photosKept.size()), kept.slides.size()) << photosKept.join(u' ').toStdString();
}

// With "Save automatically" on, the session ends (SIGTERM) while the show plays full screen, moments after an
// edit that no autosave has kept yet: the program saves the show in place and quits at once, asking nothing,
// and the next start opens the package with the edit.
TEST_F(Recovery, AShowThatSavesAutomaticallyKeepsItsLastEditWhenTheSessionEndsDuringPlayback)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Played"), 2, picture);
    ASSERT_TRUE(window);
    const QString package = workPath(QStringLiteral("Played.svs"));
    switchOnSaveAutomatically();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(insertPicture(*window, QStringLiteral("Harbour again.png")));
    QImage editing;
    ASSERT_EQ(waitForStoryboardCells(DocumentLayout(*window), 3, QStringLiteral("edited"), 20s, &editing).size(), 3u);
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const QRect menuBar(0, 0, Desktop::width, DocumentLayout(*window).stagePane.top());
    ASSERT_TRUE(waitForTestPictureFullScreen(editing, menuBar, 15s)) << "the show does not play full screen";
    keep(QStringLiteral("playing"));
    // Not yet saved: only the end of the session can keep the edit now.
    ASSERT_EQ(PackageContents::read(package).slides.size(), 2u)
        << "the edit was autosaved before the show played; the journey needs the show playing within the delay";
    program->sendSignal(SIGTERM);
    expectCleanExit(20s);
    EXPECT_EQ(PackageContents::read(package).slides.size(), 3u) << "the edit made before playing is lost";

    start({package});
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the package does not open";
    EXPECT_EQ(waitForStoryboardCells(DocumentLayout(*reopened), 3, QStringLiteral("reopened")).size(), 3u);
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}

// With "Save automatically" on, the program is killed (a crash, the out-of-memory killer) while the show plays
// full screen, once the autosave delay of an edit made before it began has run out: the package waits for
// the show's end to be autosaved, but the next start offers the show again with the edit.
TEST_F(Recovery, AShowThatSavesAutomaticallyComesBackWithItsLastEditWhenKilledDuringPlayback)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Crashed"), 2, picture);
    ASSERT_TRUE(window);
    const QString package = workPath(QStringLiteral("Crashed.svs"));
    switchOnSaveAutomatically();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(insertPicture(*window, QStringLiteral("Harbour again.png")));
    QImage editing;
    ASSERT_EQ(waitForStoryboardCells(DocumentLayout(*window), 3, QStringLiteral("edited"), 20s, &editing).size(), 3u);
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const QRect menuBar(0, 0, Desktop::width, DocumentLayout(*window).stagePane.top());
    ASSERT_TRUE(waitForTestPictureFullScreen(editing, menuBar, 15s)) << "the show does not play full screen";
    keep(QStringLiteral("playing"));
    ASSERT_EQ(PackageContents::read(package).slides.size(), 2u)
        << "the edit was autosaved before the show played; the journey needs the show playing within the delay";

    // The autosave comes some fifteen seconds after the edit, while the three slides of eight seconds play.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = copyNames();
            return names.size() == 1 && PackageContents::read(copies() + u'/' + names.front()).slides.size() == 3;
        },
        40s, 500ms))
        << "no copy with the edit in " << copies().toStdString();
    keep(QStringLiteral("playing-with-the-copy"));
    EXPECT_EQ(PackageContents::read(package).slides.size(), 2u) << "autosaved in place while the show plays";
    program.reset(); // SIGKILL

    start();
    const auto reopened = expectTheShowBack();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(waitForStoryboardCells(DocumentLayout(*reopened), 3, QStringLiteral("reopened")).size(), 3u);
    closeWithoutSavingAndQuit(*reopened);
}
