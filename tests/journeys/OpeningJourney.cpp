#include "Journey.h"

#include <QDir>
#include <QFile>

using namespace journey;

// Files a user opens that are not what they seem: a plain folder given to the program, a photo cut short
// inserted beside a whole one, and a saved show picked in File > Open as the one item the file manager shows.
TEST_F(Journey, OpeningAFolderADamagedPhotoAndASavedShow)
{
    const QString packagePath = workPath(QStringLiteral("Summer.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QString plainFolder = workPath(QStringLiteral("Holiday photos"));
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    const QString whole = workPath(QStringLiteral("Whole.jpg"));
    writeTestPicture(whole);
    const QString cut = workPath(QStringLiteral("Cut short.jpg"));
    {
        QFile source(whole);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        QFile target(cut);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(bytes.left(bytes.size() * 6 / 10));
    }

    // A plain folder is said to be no slideshow; the chooser follows.
    start({plainFolder});
    const auto notAShow = waitForPrompt(30s);
    ASSERT_TRUE(notAShow) << "opening a plain folder says nothing";
    keep(QStringLiteral("plain-folder"));
    desktop->key(QStringLiteral("Return"));
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no chooser after the folder was refused";
    closeChooser(*chooser);
    expectCleanExit();

    // Into the saved show: the photo cut short is named as damaged; the whole one comes in alone.
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(insertImages({whole, cut}));
    // The import's progress window is small and decorated too; the message comes after it.
    const auto damaged = waitForTopLevel(
        [](const TopLevel &w) {
            return w.frame != w.geometry && w.geometry.width() < 800 && w.geometry.height() < 400 &&
                   !w.title.contains(QStringLiteral("Importing"));
        },
        30s);
    EXPECT_TRUE(damaged) << "the damaged photo is inserted without a word";
    keep(QStringLiteral("damaged-photo"));
    if (damaged) {
        desktop->key(QStringLiteral("Return"));
        EXPECT_TRUE(desktop->waitForWindowGone(damaged->id, 5s));
    }
    EXPECT_EQ(waitForStoryboardCells(layout, 2, QStringLiteral("two-slides")).size(), 2u)
        << "the whole photo makes one slide and the damaged one none";
    // The user was told; the decoder's own words on the damaged file stay out of the terminal.
    EXPECT_FALSE(program->standardError().contains(QStringLiteral("Corrupt JPEG data")))
        << program->standardError().toStdString();

    // File > Open lists the saved show as one item, not a folder to enter: a double click takes it (the show
    // being open already, its window stays the one).
    keyInDocument(QStringLiteral("ctrl+o"));
    const auto panel = desktop->waitForWindowTitled(QStringLiteral("Open Slideshow"), 20s);
    ASSERT_TRUE(panel) << "no open panel";
    pause(500ms);
    desktop->type(work.path() + u'/');
    desktop->key(QStringLiteral("Return"));
    pause(1500ms);
    const QImage listed = keep(QStringLiteral("open-panel"));
    // Typing the name selects its row, which shows where to double-click.
    desktop->type(QStringLiteral("Summer.svs"));
    pause(800ms);
    const QImage selected = keep(QStringLiteral("open-panel-selected"));
    const QRect list(panel->geometry.topLeft() + QPoint(0, 60),
                     QSize(panel->geometry.width(), panel->geometry.height() * 6 / 10));
    const QRect row = pixels::changedRegion(listed, selected, list);
    ASSERT_FALSE(row.isEmpty()) << "the saved show is not listed";
    // The first click closes the name's completion list, if it opened.
    desktop->click(row.center());
    pause(400ms);
    desktop->doubleClick(row.center());
    EXPECT_TRUE(desktop->waitForWindowGone(panel->id, 10s)) << "a double click on the show enters it";
    EXPECT_GT(waitForPictureOnStage(layout).width(), 200) << "the show's window does not come back";
    keep(QStringLiteral("opened"));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
