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
