// The warning about the map area in the sidebar: shown while the frame is out of sight or too small in
// the map, with the remedies that fit, and gone again once the map shows the frame well.

#include "MapViewFixtures.h"

#include "mapassistant/SVMacMapWarningView.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace map_warning_view_tests {

using namespace mapviewfixtures;
using Warning = SVMacMapWarningView::Warning;

namespace {

constexpr double world = MapRect::worldSize;

} // namespace

TEST(MapWarningView, ShowsWhatTheFrameCallsForWithTheRemediesThatFit)
{
    Assistant assistant;
    SVMacMapWarningView view(assistant.controller);
    const MapRect visible{world / 2, world / 2, 100000, 60000};
    struct Case {
        const char *what;
        MapRect frame;
        Warning warning;
        const char *message;
        bool scroll;
    };
    const Case cases[] = {
        {"in view, large enough", {world / 2 + 10000, world / 2 + 10000, 40000, 30000}, Warning::none, nullptr, false},
        {"out of view",
         {world / 4, world / 4, 40000, 30000},
         Warning::notVisible,
         "MapRegionAlert.message.notVisible",
         true},
        {"out of view and very small: not visible wins",
         {world / 4, world / 4, 2000, 1000},
         Warning::notVisible,
         "MapRegionAlert.message.notVisible",
         true},
        {"in view, lower than 5 % of the view",
         {world / 2 + 10000, world / 2 + 10000, 90000, 2900},
         Warning::tooSmall,
         "MapRegionAlert.message.tooSmall",
         false},
        {"in view at 5 % exactly", {world / 2 + 10000, world / 2 + 10000, 2000, 3000}, Warning::none, nullptr, false},
    };
    for (const Case &c : cases) {
        assistant.area().setViewRect(visible);
        assistant.area().setMapRect(c.frame);
        EXPECT_EQ(view.warning(), c.warning) << c.what;
        EXPECT_EQ(view.isHidden(), c.warning == Warning::none) << c.what;
        if (c.message) {
            EXPECT_EQ(view.messageLabel()->text(), Controller::localizedString(QString::fromLatin1(c.message)))
                << c.what;
            EXPECT_FALSE(view.resetButton()->isHidden()) << c.what;
            EXPECT_EQ(!view.scrollButton()->isHidden(), c.scroll) << c.what;
        }
    }
}

TEST(MapWarningView, ScrollingTheMapToTheFrameEndsTheWarningWithoutAnAction)
{
    Assistant assistant;
    SVMacMapWarningView view(assistant.controller);
    assistant.area().setViewRect(MapRect{world / 2, world / 2, 100000, 60000});
    assistant.area().setMapRect(MapRect{world / 4, world / 4, 40000, 30000});
    ASSERT_EQ(view.warning(), Warning::notVisible);
    assistant.area().setViewRect(MapRect{world / 4 - 20000, world / 4 - 10000, 100000, 60000});
    EXPECT_EQ(view.warning(), Warning::none);
    EXPECT_TRUE(view.isHidden());
}

TEST(MapWarningView, TheButtonsLineUpAndTakeTheirRemedies)
{
    Assistant assistant;
    SVMacMapWarningView view(assistant.controller);
    EXPECT_EQ(SVMacMapWarningView::minimumButtonWidth(), 196);
    EXPECT_EQ(view.resetButton()->minimumWidth(), view.scrollButton()->minimumWidth());
    EXPECT_GE(view.resetButton()->minimumWidth(), 196);
    EXPECT_GE(view.resetButton()->minimumHeight(), 18);

    // Out of view: the scroll button brings the frame into the middle of the map.
    const MapRect frame{world / 4, world / 4, 40000, 30000};
    assistant.area().setViewRect(MapRect{world / 2, world / 2, 100000, 60000});
    assistant.area().setMapRect(frame);
    ASSERT_EQ(view.warning(), Warning::notVisible);
    view.scrollButton()->click();
    EXPECT_EQ(view.warning(), Warning::none);

    // Too small: Reset to Visible makes the visible area the map area.
    assistant.area().setMapRect(
        MapRect{assistant.area().viewRect().x + 1000, assistant.area().viewRect().y + 1000, 2000, 1000});
    ASSERT_EQ(view.warning(), Warning::tooSmall);
    view.resetButton()->click();
    EXPECT_EQ(view.warning(), Warning::none);
    EXPECT_GT(assistant.area().mapRect().height, assistant.area().viewRect().height * 0.5);
}

} // namespace map_warning_view_tests
