#include "Journey.h"

using namespace journey;

// The divider below the toolbar, dragged from the toolbar's empty area right of the playback buttons down
// past the window's foot: the storyboard keeps its least height of 100 points, and the toolbar goes up
// whole, its look unchanged, with no empty band above or below it.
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
    const QRect toolbar(layout.storyboard.left(), layout.storyboard.top() - 64, layout.storyboard.width(), 64);

    const QPoint grip(layout.stop.x() + 200, layout.stop.y());
    desktop->drag(grip, QPoint(grip.x(), window->geometry.bottom() + 80), 16);
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
    const QImage after = keep(QStringLiteral("dragged-down"));

    // The status bar stays; the storyboard above it is 100 high, the toolbar 64 above that.
    const int shift = layout.storyboard.height() - 100;
    EXPECT_LT(pixels::changedShare(before, after, layout.statusBar), 0.02) << "the status bar moved";
    const QImage toolbarBefore = before.copy(toolbar);
    const QImage toolbarAfter = after.copy(toolbar.translated(0, shift));
    EXPECT_LT(pixels::changedShare(toolbarBefore, toolbarAfter, toolbarBefore.rect()), 0.05)
        << "the toolbar does not stand whole 100 points above the status bar";
    // Where the toolbar stood before, the storyboard's tiles show now (it is no band of the toolbar's pane).
    EXPECT_GT(pixels::changedShare(before, after, toolbar), 0.2);

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
