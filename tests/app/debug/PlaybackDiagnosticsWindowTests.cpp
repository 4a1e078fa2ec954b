/*
 * Checks the playback diagnostics from the inside out: first the fixed rules for colours and bar
 * width, then a view fed by a controller of its own, and last the tool window. The view takes up
 * new figures some time after the controller receives them, so the tests wait or drain the main
 * queue before they look. The window test works on shared controllers, where showing the window
 * turns collecting on and closing it turns collecting off, so it begins by switching collecting
 * off and ends with it off.
 */
#include "debug/SVMacPlaybackDiagnosticsView.h"
#include "debug/SVMacPlaybackDiagnosticsWindowController.h"

#include "EngineFixtures.h"
#include "engine/SVPlaybackDiagnosticsController.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

using enginefixtures::FixtureMediaObject;

namespace {

TEST(PlaybackDiagnosticsView, TheFrameRateTakesItsColourAndBarFromTheFramesPerSecond)
{
    const QColor primary(Qt::darkGray);
    // The bar grows by 2.5 for each frame per second and is full at 60: 29 gives 72.5, 55 gives
    // 137.5, and 90 stays at 150. The cases sit on both sides of each colour change: red up to 29,
    // yellow from 30 to 54, green from 55. Zero is no bad rate but no rate yet, so it keeps the
    // primary colour.
    struct Case {
        int fps;
        QColor colour;
        double filled;
    };
    for (const Case &c : std::vector<Case>{{0, primary, 0.0},
                                           {29, Qt::red, 72.5},
                                           {30, Qt::yellow, 75.0},
                                           {54, Qt::yellow, 135.0},
                                           {55, Qt::green, 137.5},
                                           {60, Qt::green, 150.0},
                                           {90, Qt::green, 150.0}}) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(SVMacPlaybackDiagnosticsView::fpsColor(c.fps, primary), c.colour);
        const SVFPSIndicatorView bar(c.fps, c.colour);
        EXPECT_DOUBLE_EQ(bar.w(), c.filled);
    }
}

TEST(PlaybackDiagnosticsView, ADotTakesTheColourOfItsObjectsPhase)
{
    using Phase = SVEngineMediaObjectPhase;
    // Green stands for media that is loaded, from "loaded" through "outgoing". An object being
    // unloaded is already red, like one that failed or was never loaded.
    struct Case {
        Phase phase;
        QColor colour;
    };
    for (const Case &c : std::vector<Case>{{Phase::inactive, Qt::red},
                                           {Phase::loading, Qt::yellow},
                                           {Phase::loaded, Qt::green},
                                           {Phase::incoming, Qt::green},
                                           {Phase::active, Qt::green},
                                           {Phase::outgoing, Qt::green},
                                           {Phase::unloading, Qt::red},
                                           {Phase::failed, Qt::red}}) {
        SCOPED_TRACE(toString(c.phase).toStdString());
        EXPECT_EQ(SVEngineMediaObjectStatusView::fillColor(c.phase), c.colour);
    }
}

TEST(PlaybackDiagnosticsView, ShowsTheCollectedFiguresAndFollowsAPhaseWithoutRebuildingItsList)
{
    // Declared before the view that is built on it, so the view is destroyed first.
    SVPlaybackDiagnosticsController controller;
    SVMacPlaybackDiagnosticsView view(controller);
    // Before a run: 0 fps, the time dimmed, "none" twice.
    EXPECT_EQ(view.fpsText(), QStringLiteral("0 fps"));
    EXPECT_EQ(view.indicator().w(), 0.0);
    EXPECT_EQ(view.timeOpacity(), 0.33);
    EXPECT_EQ(view.timeText(), QStringLiteral("0:00:00.00"));
    EXPECT_TRUE(view.currentListIsEmpty());
    EXPECT_TRUE(view.upcomingListIsEmpty());

    const auto image = std::make_shared<FixtureMediaObject>();
    image->setPhase(SVEngineMediaObjectPhase::loading);
    controller.setEnabled(true);
    controller.setCurrentMediaObjects(SVEngineMediaObjectSet{image});
    // Equal durations leave no doubt about the average: 1/30 of a second per frame is 30 fps, and
    // the bar is then 30 × 2.5 = 75 wide.
    for (int i = 0; i < 3; ++i)
        controller.setFrameDuration(1.0 / 30.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return view.fpsText() == QStringLiteral("30 fps"); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return view.currentRows().size() == 1; }));
    EXPECT_FALSE(view.currentListIsEmpty());
    EXPECT_TRUE(view.upcomingListIsEmpty());
    EXPECT_EQ(view.timeOpacity(), 1.0);
    EXPECT_EQ(view.indicator().w(), 75.0);
    // Kept as a plain pointer, to be compared with the row that is shown after the change of
    // phase.
    const SVEngineMediaObjectStatusView *row = view.currentRows().front();
    EXPECT_EQ(row->fillColor(), QColor(Qt::yellow));
    EXPECT_EQ(row->info(), QStringLiteral("loading"));

    image->setPhase(SVEngineMediaObjectPhase::active);
    testsupport::drainMainQueue();
    ASSERT_EQ(view.currentRows().size(), 1u);
    // A rebuilt list could show the right colour and text as well; only the unchanged address
    // proves that the existing row was updated.
    EXPECT_EQ(view.currentRows().front(), row) << "the same row";
    EXPECT_EQ(row->fillColor(), QColor(Qt::green));
    EXPECT_EQ(row->info(), QStringLiteral("active"));
}

TEST(PlaybackDiagnosticsWindow, ShowingCollectsClosingStopsAndTheNextShowBuildsAFreshCentredWindow)
{
    SVPlaybackDiagnosticsController &diagnostics = SVPlaybackDiagnosticsController::shared();
    // The shared controller may still be collecting from elsewhere, and the check after show()
    // would then prove nothing.
    diagnostics.setEnabled(false);
    SVMacPlaybackDiagnosticsWindowController &controller = SVMacPlaybackDiagnosticsWindowController::shared();

    SVMacPlaybackDiagnosticsWindowController::show();
    QWidget *first = controller.existingWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(diagnostics.isEnabled());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Playback Diagnostics"));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(first->size(), QSize(360, 240));
    EXPECT_EQ(first->minimumSize(), QSize(360, 120));
    EXPECT_EQ(first->maximumSize(), QSize(512, 512));
    EXPECT_LE(controller.view()->maximumWidth(), 512);

    first->close();
    // The window is let go through the main queue, so the queue is run before asking whether it is
    // gone.
    testsupport::drainMainQueue();
    EXPECT_EQ(controller.existingWindow(), nullptr);
    EXPECT_FALSE(diagnostics.isEnabled()) << "collection ends with the window, whether or not a show plays";

    SVMacPlaybackDiagnosticsWindowController::show();
    QWidget *second = controller.existingWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(diagnostics.isEnabled());
    // Centred, give or take the frame around it.
    if (QScreen *screen = second->screen()) {
        // manhattanLength() adds the distances on both axes: 5 across and 7 down make 12 and pass,
        // 6 and 7 make 13 and fail.
        EXPECT_LE((second->geometry().center() - screen->availableGeometry().center()).manhattanLength(), 12);
    }
    second->close();
    testsupport::drainMainQueue();
    EXPECT_FALSE(diagnostics.isEnabled());
}

} // namespace
