#include "Journey.h"

#include <QImage>

using namespace journey;

// In full-screen playback of two pictures the right arrow goes on to the second, and Escape ends playback.
TEST_F(Journey, FullScreenKeys)
{
    const QString firstPath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(firstPath);
    const QColor yellow(255, 255, 0);
    const QString secondPath = workPath(QStringLiteral("Sun.png"));
    QImage sun(1600, 900, QImage::Format_RGB32);
    sun.fill(yellow);
    ASSERT_TRUE(sun.save(secondPath));
    start();
    const auto window = createShow(QStringLiteral("Harbour"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages({secondPath}));
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::regionOf(desktop->screenshot(), yellow, layout.stagePane).width() > 200; }, 30s, 200ms))
        << "the yellow picture does not show on the stage";
    // The second insert goes in front of the slide shown: the test picture becomes the first slide.
    ASSERT_TRUE(insertImages({firstPath}));
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));

    keyInDocument(QStringLiteral("ctrl+shift+Return")); // Playback > Play Full Screen
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const auto fills = [](const QImage &screen, const QColor &colour) {
        return pixels::regionOf(screen, colour, {}, 48, 8).width() > Desktop::width * 9 / 10;
    };
    const bool first = waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            return fills(screen, pictureTop) && pixels::changedShare(editing, screen, menuBar) > 0.5;
        },
        15s, 200ms);
    keep(QStringLiteral("first-slide"));
    ASSERT_TRUE(first) << "full-screen playback does not show the first picture";

    desktop->key(QStringLiteral("Right"));
    const bool second = waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            return fills(screen, yellow) && !fills(screen, pictureTop);
        },
        10s, 200ms);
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
