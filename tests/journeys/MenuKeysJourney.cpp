#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>

using namespace journey;

// Alt+F opens the File menu after a save, whatever had the keys before it: the file dialogs of the insert
// and the first save, a click on the stage, a second save without a dialog.
TEST_F(Journey, FileMenuByItsMnemonicAfterASave)
{
    const QString picturePath = workPath(QStringLiteral("Meadow.png"));
    writeTestPicture(picturePath);
    const QString packagePath = workPath(QStringLiteral("Meadow.svs"));
    start();
    const auto window = createShow(QStringLiteral("Meadow"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages({picturePath}));
    const QRect picture = waitForPictureOnStage(layout);
    ASSERT_GT(picture.width(), 200);

    ASSERT_TRUE(save(packagePath));
    // As a user's next key comes: a moment after the title shows the save (on a busy machine the window
    // system's word on the closed dialogs comes late).
    pause(1500ms);
    EXPECT_TRUE(fileMenuByMnemonic(layout)) << "Alt+F after the first save does not open the File menu";

    // The stage takes a click (the layer is dragged a little, so that the show has changes to save).
    desktop->drag(picture.center(), picture.center() + QPoint(0, 40));
    pause(500ms);
    ASSERT_TRUE(save(packagePath));
    EXPECT_TRUE(fileMenuByMnemonic(layout)) << "Alt+F after a save from the stage does not open the File menu";

    // And the File menu so opened chooses as it shows: Quit is its last item.
    desktop->key(QStringLiteral("alt+f"));
    pause(500ms);
    desktop->key(QStringLiteral("Up"));
    keep(QStringLiteral("menu-f-quit"));
    desktop->key(QStringLiteral("Return"));
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
}

// The first save of a show with a picture and a title takes long enough for its progress to show; Alt+F
// still opens the File menu after it, with the selection cleared in the storyboard before the save.
TEST_F(Journey, FileMenuByItsMnemonicAfterTheFirstSaveWithItsProgress)
{
    const QString picturePath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(picturePath);
    start();
    const auto window = createShow(QStringLiteral("Harbour"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages({picturePath}));
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);

    // A title, typed into the editor that Return opens on the new text.
    desktop->click(layout.addText);
    pause(1500ms);
    desktop->key(QStringLiteral("Return"));
    pause(600ms);
    desktop->type(QStringLiteral("Harbour at dusk"));
    pause(600ms);
    // A click on the storyboard beyond the last slide ends the editing and clears the selection.
    desktop->click(QPoint(layout.storyboard.right() - 100, layout.storyboard.center().y()));
    pause(800ms);

    ASSERT_TRUE(save(workPath(QStringLiteral("Harbour.svs"))));
    pause(1s);
    EXPECT_TRUE(fileMenuByMnemonic(layout)) << "Alt+F after the first save does not open the File menu";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
}

// At start only the chooser is open, with no menu bar of its own: Ctrl+Q quits as it does from a show.
TEST_F(Journey, QuitKeysInTheChooserAtStart)
{
    start();
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no chooser at start";
    pause(800ms);
    EXPECT_TRUE(desktop->focus(*chooser));
    keep(QStringLiteral("chooser"));
    desktop->key(QStringLiteral("ctrl+q"));
    expectCleanExit(20s);
}

// The start window has no menu bar either: Ctrl+, opens the preferences from it, as Edit > Preferences… does,
// and Ctrl+Q in the preferences window ends the program well.
TEST_F(Journey, PreferencesKeysInTheStartWindowAndQuitKeysInThePreferences)
{
    start();
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no start window";
    pause(800ms);
    ASSERT_TRUE(desktop->focus(*chooser));
    desktop->key(QStringLiteral("ctrl+comma"));
    const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 10s);
    keep(QStringLiteral("ctrl-comma"));
    ASSERT_TRUE(prefs) << "Ctrl+, in the start window opens no preferences";
    pause(800ms);
    ASSERT_TRUE(desktop->focus(*prefs));
    desktop->key(QStringLiteral("ctrl+q"));
    expectCleanExit(20s);
}

// Ctrl+Q quits while a show plays full screen on the only screen, whose window has the keyboard. Opened again,
// with photos in the desktop's Pictures folder: Ctrl+A in the sidebar's Images browser, and in the Media
// Browser window, selects all of the browser's photos and leaves the storyboard's selection as it was, and
// Ctrl+Q quits from the Media Browser window.
TEST_F(Journey, QuitKeysDuringAFullScreenShowAndInTheMediaBrowser)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));
    ASSERT_TRUE(save(packagePath));
    pause(1s);
    const QImage saved = keep(QStringLiteral("saved"));
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    ASSERT_TRUE(waitForTestPictureFullScreen(saved, menuBar, 15s)) << "the show does not play full screen";
    keep(QStringLiteral("full-screen"));
    desktop->key(QStringLiteral("ctrl+q"));
    expectCleanExit(20s);
    program.reset();

    const QString pictures = workPath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QColor colours[] = {QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 128, 0)};
    for (int index = 0; index < 3; ++index) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(colours[index]);
        ASSERT_TRUE(photo.save(pictures + QStringLiteral("/Photo%1.png").arg(index + 1), "PNG"));
    }
    qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures));
    start({packagePath});
    document = waitForDocumentWindow();
    qunsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(document) << "the show does not open again";
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    // Ctrl+A in a browser whose first photo is chosen chooses the other two as well: a photo's cell takes the
    // selection's colour around it.
    const auto selectAllIn = [&](const QRect &area, const char *where) {
        std::vector<QRect> photos;
        EXPECT_TRUE(waitUntil(
            [&] {
                const QImage screen = desktop->screenshot();
                photos.clear();
                for (const QColor &colour : colours)
                    photos.push_back(pixels::regionOf(screen, colour, area));
                return std::all_of(photos.begin(), photos.end(), [](const QRect &photo) { return photo.width() > 40; });
            },
            20s))
            << where << ": the Pictures library's three photos do not show";
        desktop->click(photos.front().center());
        pause(800ms);
        const QImage chosen = keep(QStringLiteral("photo-chosen"));
        desktop->key(QStringLiteral("ctrl+a"));
        pause(800ms);
        const QImage all = keep(QStringLiteral("ctrl-a"));
        for (size_t index = 1; index < photos.size(); ++index)
            EXPECT_GT(pixels::changedShare(chosen, all, photos[index].adjusted(-12, -12, 12, 12)), 0.05)
                << where << ": Ctrl+A does not select photo " << index + 1;
        EXPECT_LT(pixels::changedShare(chosen, all, layout.storyboard), 0.01)
            << where << ": Ctrl+A selects the storyboard's slides";
    };
    // The sidebar's Images browser lists the Pictures library, the one row under LIBRARIES.
    const QPoint origin = document->geometry.topLeft();
    desktop->click(origin + QPoint(1456, 55));
    selectAllIn(QRect(origin + QPoint(layout.stagePane.width(), 19),
                      QSize(document->geometry.width() - layout.stagePane.width(), layout.stagePane.height())),
                "the sidebar");

    menuInDocument('w', -2); // Window > Media Browser, above Playback Diagnostics
    const auto browser = desktop->waitForWindowTitled(QStringLiteral("Media Browser"), 15s);
    ASSERT_TRUE(browser) << "Window > Media Browser opens no window";
    pause(800ms);
    ASSERT_TRUE(desktop->focus(*browser));
    keep(QStringLiteral("browser"));
    selectAllIn(browser->geometry, "the Media Browser");
    desktop->key(QStringLiteral("ctrl+q"));
    expectCleanExit(20s);
}
