#include "Journey.h"

using namespace journey;

// The divider below the toolbar, dragged from the toolbar's empty area right of the playback buttons down
// past the window's foot: the storyboard keeps its least height of 100 points above the status bar, and the
// toolbar goes down whole, its look unchanged, with no empty band above or below it. Dragged back up, the
// storyboard grows again under the toolbar.
TEST_F(Journey, TheStoryboardPaneKeepsItsLeastHeightBelowTheToolbar)
{
    const QString packagePath = workPath(QStringLiteral("Pane.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_EQ(waitForStoryboardCells(layout, 3, QStringLiteral("opened")).size(), 3u);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage before = keep(QStringLiteral("before"));
    // The toolbar is the 52-point bar right above the storyboard.
    constexpr int toolbarHeight = 52;
    const QRect toolbar(layout.storyboard.left(), layout.storyboard.top() - toolbarHeight, layout.storyboard.width(),
                        toolbarHeight);

    const QPoint grip(layout.stop.x() + 200, layout.stop.y());
    desktop->drag(grip, QPoint(grip.x(), window->geometry.bottom() + 80), 16);
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage after = keep(QStringLiteral("dragged-down"));

    // The status bar stays; the storyboard above it is 100 high, the toolbar right above that.
    const int shift = layout.storyboard.height() - 100;
    EXPECT_LT(pixels::changedShare(before, after, layout.statusBar), 0.02) << "the status bar moved";
    const QImage toolbarBefore = before.copy(toolbar);
    const QImage toolbarAfter = after.copy(toolbar.translated(0, shift));
    EXPECT_LT(pixels::changedShare(toolbarBefore, toolbarAfter, toolbarBefore.rect()), 0.05)
        << "the toolbar does not stand whole 100 points above the status bar";
    // Where the toolbar stood before, the storyboard's tiles show now (it is no band of the toolbar's pane).
    EXPECT_GT(pixels::changedShare(before, after, toolbar), 0.2);

    // Back up where it was: the toolbar is where it stood at first, and the storyboard as high as then.
    const QPoint lowered = grip + QPoint(0, shift);
    desktop->drag(lowered, grip, 16);
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage back = keep(QStringLiteral("dragged-back"));
    EXPECT_LT(pixels::changedShare(toolbarBefore, back.copy(toolbar), toolbarBefore.rect()), 0.05)
        << "the toolbar is not back where it was";
    EXPECT_LT(pixels::changedShare(before, back, layout.statusBar), 0.02) << "the status bar moved";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
