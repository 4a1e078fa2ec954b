#include "Journey.h"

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
