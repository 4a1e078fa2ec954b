#include "Journey.h"

using namespace journey;

// Full-screen playback starts from the document window, Escape ends it, and the window goes on answering.
TEST_F(Journey, FullScreen)
{
    const QString picturePath = workPath(QStringLiteral("Evening.png"));
    writeTestPicture(picturePath);
    start();
    const auto window = createShow(QStringLiteral("Evening"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages({picturePath}));
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));

    keyInDocument(QStringLiteral("ctrl+shift+Return")); // Playback > Play Full Screen
    // The picture fills the screen's width, where the menu bar and the storyboard were.
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const bool fullScreen = waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            const QRect picture =
                pixels::regionOf(screen, pictureTop, {}, 48, 8) | pixels::regionOf(screen, pictureBottom, {}, 48, 8);
            return picture.width() > Desktop::width * 9 / 10 && pixels::changedShare(editing, screen, menuBar) > 0.5;
        },
        15s, 200ms);
    const QImage fullScreenShot = keep(QStringLiteral("full-screen"));
    ASSERT_TRUE(fullScreen) << "Play Full Screen does not fill the screen with the show";
    EXPECT_TRUE(showsTestPictureUpright(fullScreenShot, {}, 4)) << "in full-screen playback";

    pause(1000ms);
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 5s, 200ms))
        << "Escape does not end full-screen playback";
    pause(500ms);
    const QImage after = keep(QStringLiteral("after-escape"));
    EXPECT_LT(pixels::changedShare(editing, after, layout.storyboard), 0.05)
        << "the storyboard does not show the show again";
    const auto response = fileMenuResponse(layout, 5s);
    EXPECT_TRUE(response && *response < 1000ms) << "the document window does not answer a click on its menu";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
