#include "Journey.h"

using namespace journey;

namespace {

// The mean difference in luma between the outer lines of pixels of `area` and the lines next to them inside
// it, for its top and bottom rows and its left and right columns.
struct EdgeSteps {
    double top = 0, bottom = 0, left = 0, right = 0;
};
EdgeSteps edgeSteps(const QImage &shot, QRect area)
{
    const QImage grey = shot.convertToFormat(QImage::Format_Grayscale8);
    const auto apart = [&](QPoint outer, QPoint inner, QPoint step, int count) {
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            const QPoint a = outer + step * i, b = inner + step * i;
            sum += std::abs(int(grey.constScanLine(a.y())[a.x()]) - int(grey.constScanLine(b.y())[b.x()]));
        }
        return count > 0 ? sum / count : 0.0;
    };
    const QPoint across(1, 0), down(0, 1);
    return {apart(area.topLeft(), area.topLeft() + down, across, area.width()),
            apart(area.bottomLeft(), area.bottomLeft() - down, across, area.width()),
            apart(area.topLeft(), area.topLeft() + across, down, area.height()),
            apart(area.topRight(), area.topRight() - across, down, area.height())};
}

// The stage's place on a screen of `screen` pixels: the test picture's 16:9 fitted in and centred.
QRect stageOnScreen(QSize screen)
{
    const QSize fitted = QSize(16, 9).scaled(screen, Qt::KeepAspectRatio);
    return QRect(QPoint((screen.width() - fitted.width()) / 2, (screen.height() - fitted.height()) / 2), fitted);
}

// The picture fills the stage and is flat up to its edges: its outer rows and columns are as the ones next
// to them, with no outline of the stage over them. Within 3 steps of luma on average (an outline is black).
void expectNoOutline(const QImage &shot, QRect stage, const char *where)
{
    const EdgeSteps steps = edgeSteps(shot, stage);
    EXPECT_LT(steps.top, 3.0) << "the stage's top row " << where;
    EXPECT_LT(steps.bottom, 3.0) << "the stage's bottom row " << where;
    EXPECT_LT(steps.left, 3.0) << "the stage's left column " << where;
    EXPECT_LT(steps.right, 3.0) << "the stage's right column " << where;
}

} // namespace

// Full-screen playback starts from the document window, Escape ends it, and the window goes on answering.
TEST_F(Journey, FullScreen)
{
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Evening"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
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
    // Between black bars above and below, the stage reaching the screen's left and right edges.
    expectNoOutline(fullScreenShot, stageOnScreen(QSize(Desktop::width, Desktop::height)), "in full-screen playback");

    pause(1000ms);
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 5s, 200ms))
        << "Escape does not end full-screen playback";
    pause(500ms);
    expectTheWindowBackAndQuit(editing, layout);
}

// A presenter with a second screen beside the first (a projector) chooses it in the playback assistant
// (Play with Alt held, the right arrow, Play): the show fills that screen, the document window stays on the
// first, and Escape ends the show there as it does on the first screen, the program going on. The projector
// has the show's shape, so that the stage fills it to its edges, and the picture reaches them.
TEST_F(Journey, FullScreenOnTheSecondScreen)
{
    const QSize projector(1600, 900);
    desktop.reset();
    desktop = std::make_unique<Desktop>(outputFolder, projector);
    ASSERT_TRUE(desktop->ready());
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Evening"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    // The pointer rests on the button before the press, as a hand's does: a press in the same instant as the
    // pointer's crossing into the toolbar was now and then kept by the window manager as it gave the
    // window the focus back from the stage, and never reached the program.
    desktop->moveTo(layout.playPause);
    pause(500ms);
    desktop->clickHolding(QStringLiteral("alt"), layout.playPause, 1);
    // The keys go to the assistant once it is there (on a busy machine it takes a while to open).
    const auto sheet = desktop->waitForWindow(
        [&](const TopLevel &candidate) { return candidate.id != window->id && candidate.geometry.width() > 200; }, 15s);
    const QImage assistant = keep(QStringLiteral("assistant"));
    ASSERT_TRUE(sheet) << "Alt with the play button does not open the playback assistant";
    ASSERT_TRUE(desktop->focus(*sheet));
    pause(500ms);
    desktop->key(QStringLiteral("Right"));
    const bool chosen = waitUntil(
        [&] { return pixels::changedShare(assistant, desktop->screenshot(), sheet->geometry, 40) > 0.001; }, 5s, 200ms);
    keep(QStringLiteral("assistant-second-screen"));
    ASSERT_TRUE(chosen) << "the right arrow does not choose the second screen in the assistant";
    desktop->key(QStringLiteral("Return"));
    const auto showsOnProjector = [&] {
        const QImage screen = desktop->screenshot(1);
        const QRect picture =
            pixels::regionOf(screen, pictureTop, {}, 48, 8) | pixels::regionOf(screen, pictureBottom, {}, 48, 8);
        return picture.width() > projector.width() * 9 / 10;
    };
    const bool fullScreen = waitUntil(showsOnProjector, 20s, 200ms);
    const QImage projected = keep(QStringLiteral("second-screen"), 1);
    keep(QStringLiteral("first-screen-while-playing"));
    ASSERT_TRUE(fullScreen) << "the show does not fill the second screen";
    EXPECT_TRUE(showsTestPictureUpright(projected, {}, 4)) << "on the second screen";
    ASSERT_EQ(stageOnScreen(projector), QRect(QPoint(0, 0), projector));
    expectNoOutline(projected, stageOnScreen(projector), "on the second screen's edges");

    pause(1000ms);
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !showsOnProjector(); }, 10s, 200ms))
        << "Escape does not end full-screen playback on the second screen";
    pause(1000ms);
    keep(QStringLiteral("second-screen-after-escape"), 1);
    // The program goes on after the show (it used to end here with a segmentation fault).
    ASSERT_TRUE(program->running()) << "the program " << program->reportAtFailure().toStdString();
    expectTheWindowBackAndQuit(editing, layout);
}
