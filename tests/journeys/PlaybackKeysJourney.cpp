#include "Journey.h"

#include <QImage>

using namespace journey;

// In full-screen playback of two pictures the right arrow goes on to the second, and Escape ends playback.
TEST_F(Journey, FullScreenKeys)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    keyInDocument(QStringLiteral("ctrl+shift+Return")); // Playback > Play Full Screen
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const bool first = waitForTestPictureFullScreen(editing, menuBar, 15s);
    keep(QStringLiteral("first-slide"));
    ASSERT_TRUE(first) << "full-screen playback does not show the first picture";

    desktop->key(QStringLiteral("Right"));
    const bool second = waitForYellowPictureFullScreen();
    keep(QStringLiteral("after-right"));
    EXPECT_TRUE(second) << "the right arrow does not go on to the second picture";

    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 5s, 200ms))
        << "Escape does not end full-screen playback";
    keep(QStringLiteral("after-escape"));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
