#include "Journey.h"

#include <QImage>
#include <algorithm>

using namespace journey;

// In full-screen playback of two pictures the right arrow goes on to the second, and Escape ends playback.
TEST_F(Journey, FullScreenKeys)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const bool first = waitForTestPictureFullScreen(editing, menuBar, 15s);
    keep(QStringLiteral("first-slide"));
    ASSERT_TRUE(first) << "full-screen playback does not show the first picture";

    desktop->key(QStringLiteral("Right"));
    const bool second = waitForYellowPictureFullScreen();
    keep(QStringLiteral("after-right"));
    EXPECT_TRUE(second) << "the right arrow does not go on to the second picture";

    // Back to the first slide once its picture has left the stage: the way back and the slide show the
    // picture, never the bare background alone.
    pause(2500ms);
    const auto darkMostly = [](const QImage &screen) {
        int dark = 0, all = 0;
        for (int y = 0; y < screen.height(); y += 20) {
            for (int x = 0; x < screen.width(); x += 20) {
                const QColor colour = screen.pixelColor(x, y);
                dark += std::max({colour.red(), colour.green(), colour.blue()}) < 60;
                ++all;
            }
        }
        return all > 0 && dark * 10 > all * 8;
    };
    desktop->key(QStringLiteral("Left"));
    QStringList bare;
    bool back = false;
    for (int sample = 0; sample < 150 && !back; ++sample) {
        const QImage screen = desktop->screenshot();
        back = fillsScreen(screen, pictureTop);
        if (darkMostly(screen)) {
            if (bare.isEmpty())
                desktop->keepScreenshot(QStringLiteral("left-bare"));
            bare << QString::number(sample);
        }
        pause(40ms);
    }
    keep(QStringLiteral("after-left"));
    EXPECT_TRUE(back) << "the left arrow back to the first slide does not show its picture";
    EXPECT_TRUE(bare.isEmpty()) << "the way back to the first slide shows the bare background in samples "
                                << bare.join(u' ').toStdString();
    pause(1500ms);
    EXPECT_TRUE(fillsScreen(desktop->screenshot(), pictureTop)) << "the first slide's picture does not stay";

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

// In the preview, Playback > Go To steps while the show plays: Ctrl+Right goes on to the yellow slide, and
// Ctrl+Left during the dissolve into it (Ctrl held, which lets the jump cut the dissolve short) comes back to
// the test picture, which stays on the stage instead of fading out to the background and coming back later.
TEST_F(Journey, PreviewStepsWithGoTo)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const auto showsTestPicture = [&](const QImage &screen) {
        return pixels::regionOf(screen, pictureTop, layout.stagePane).width() > 400;
    };
    // Something of the slides in the lower third of the stage: the blue half of the test picture, or its
    // dissolve with the yellow slide while a busy machine is still finishing the step there, but not the
    // dark background that the picture fades out to when it leaves.
    const auto showsBlueHalf = [&](const QImage &screen) {
        const QRect lower = layout.stageCanvas.adjusted(0, layout.stageCanvas.height() * 2 / 3, 0, 0);
        int lit = 0, all = 0;
        for (int y = lower.top(); y < lower.bottom(); y += 8) {
            for (int x = lower.left(); x < lower.right(); x += 8) {
                const QColor colour = screen.pixelColor(x, y);
                lit += std::max({colour.red(), colour.green(), colour.blue()}) > 100;
                ++all;
            }
        }
        return all > 0 && lit * 2 > all;
    };
    const auto showsYellow = [&](const QImage &screen) {
        return pixels::regionOf(screen, pictureYellow, layout.stagePane).width() > 400;
    };

    // The test picture stands alone on the stage, past any dissolve with the yellow slide or the background.
    const auto showsTestPictureAlone = [&] {
        const QImage screen = desktop->screenshot();
        return showsTestPicture(screen) && !showsYellow(screen);
    };

    keyInDocument(QStringLiteral("ctrl+Return")); // Playback > Preview
    ASSERT_TRUE(waitUntil(showsTestPictureAlone, 15s, 200ms)) << "the preview does not show the first picture";
    pause(1500ms);
    keep(QStringLiteral("preview-first"));

    keyInDocument(QStringLiteral("ctrl+Right")); // Playback > Go To > Next Slide
    // As soon as the dissolve into the yellow slide begins, back again.
    ASSERT_TRUE(waitUntil([&] { return !showsTestPicture(desktop->screenshot()); }, 3s, 10ms))
        << "Go To > Next Slide does not go on to the second slide";
    desktop->keyHolding(QStringLiteral("ctrl"), QStringLiteral("Left"), 400ms); // Go To > Previous Slide
    keep(QStringLiteral("went-back"));
    QStringList bare;
    for (int sample = 0; sample < 15; ++sample) {
        const QImage screen = desktop->screenshot();
        if (!showsBlueHalf(screen)) {
            bare << QString::number(sample);
            if (bare.size() == 1)
                desktop->keepScreenshot(QStringLiteral("back-without-picture"));
        }
        pause(200ms);
    }
    keep(QStringLiteral("back-to-first"));
    EXPECT_TRUE(bare.isEmpty()) << "back on the first slide its picture is missing in samples "
                                << bare.join(u' ').toStdString();
    EXPECT_TRUE(waitUntil(showsTestPictureAlone, 5s, 200ms)) << "the first slide does not settle on its picture";
    keyInDocument(QStringLiteral("ctrl+Right"));
    EXPECT_TRUE(waitUntil([&] { return showsYellow(desktop->screenshot()); }, 5s, 100ms))
        << "Go To > Next Slide does not go on to the second slide";
    keep(QStringLiteral("go-to-next"));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
