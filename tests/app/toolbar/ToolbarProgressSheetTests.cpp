/*
 * Tests the content of the progress sheet: that its controller fills its three fields once the
 * view is asked for, and that its background moves the window when dragged with synthetic mouse
 * events.
 */
#include "platform/widgets/HVProgressViewController.h"

#include "support/ToolbarTestEvents.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

using namespace toolbartests;

TEST(ToolbarProgressSheet, TheContentConnectsItsThreeFieldsWhenItLoads)
{
    const auto controller = HVProgressViewController::make();
    EXPECT_FALSE(controller->titleField);
    EXPECT_FALSE(controller->progressBar);
    EXPECT_FALSE(controller->messageField);
    // Asking for the view is what loads the content, so the empty fields have to be checked before
    // this line.
    std::unique_ptr<QWidget> view(controller->view());
    ASSERT_TRUE(controller->titleField && controller->progressBar && controller->messageField);
    EXPECT_TRUE(dynamic_cast<HVProgressBackgroundView *>(view.get()));
    EXPECT_EQ(controller->progressBar->parentWidget(), view.get());
    // A determinate bar: the progress window sets fractions of it.
    EXPECT_EQ(controller->progressBar->minimum(), 0);
    EXPECT_GT(controller->progressBar->maximum(), 0);
    EXPECT_FALSE(controller->progressBar->isTextVisible());
}

TEST(ToolbarProgressSheet, DraggingTheBackgroundMovesTheWindow)
{
    QWidget window;
    auto *background = new HVProgressBackgroundView(&window);
    background->setGeometry(0, 0, 200, 100);
    window.setGeometry(100, 100, 200, 100);
    window.show();
    EXPECT_TRUE(background->mouseDownCanMoveWindow());
    const QPoint start = window.pos();

    press(background, {20, 20});
    drag(background, {50, 35});
    release(background, {50, 35});
    // The pointer went from (20, 20) to (50, 35), and the window moves by that difference, 30 and
    // 15.
    EXPECT_EQ(window.pos(), start + QPoint(30, 15));

    // Without a press first, a move does nothing.
    drag(background, {90, 90});
    EXPECT_EQ(window.pos(), start + QPoint(30, 15));
}

} // namespace
