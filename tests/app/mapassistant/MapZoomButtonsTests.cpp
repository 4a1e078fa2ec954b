// The zoom buttons over a custom map image: each click multiplies the assistant's zoom scale and keeps it
// within the assistant's bounds; the panel takes drags that start on it.

#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMacMapZoomButton.h"

#include "MapSheetFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Controller = SVMacMapAssistantViewController;

} // namespace

TEST(MapZoomButtons, ClicksMultiplyTheZoomScaleWithinTheBounds)
{
    struct Case {
        const char *what;
        double start;
        bool zoomIn;
        int clicks;
        double expected;
    };
    // Unbounded, the thirteenth click in would give about 30.29 and the sixth click out about
    // 0.207; both are held to the nearest bound.
    const Case cases[] = {
        {"twelve clicks in: 1.3 to the 12th", 1.0, true, 12, 23.298085122481016},
        {"the thirteenth stops at the upper bound", 1.0, true, 13, 25.0},
        {"further clicks stay there", 1.0, true, 16, 25.0},
        {"five clicks out: 1.3 to the -5th", 1.0, false, 5, 0.26932907434290426},
        {"the sixth stops at the lower bound", 1.0, false, 6, 0.25},
        {"from 20 in: 26 held to 25", 20.0, true, 1, 25.0},
        {"from the lower bound out stays", 0.25, false, 1, 0.25},
    };
    for (const Case &c : cases) {
        const auto controller = std::make_shared<Controller>();
        SVMacMapZoomPanel panel(controller);
        // The expected values rest on these two bounds, so a change to either stops the test here
        // and not in a puzzling product. Each case has its own controller, so no scale carries
        // over.
        ASSERT_DOUBLE_EQ(controller->minZoomScale(), 0.25);
        ASSERT_DOUBLE_EQ(controller->maxZoomScale(), 25.0);
        controller->setZoomScale(c.start);
        SVMacMapZoomButton &button = c.zoomIn ? *panel.zoomInButton() : *panel.zoomOutButton();
        for (int click = 0; click < c.clicks; ++click)
            mapsheetfixtures::click(button, QPointF(12, 10));
        EXPECT_DOUBLE_EQ(controller->zoomScale(), c.expected) << c.what;
    }
}

// Clamping loses the surplus: 20 × 1.3 = 26 is held to 25, and 25 / 1.3 is about 19.23, not the 20
// it started from.
TEST(MapZoomButtons, ZoomingOutFromTheUpperBoundIsNotTheWayBack)
{
    const auto controller = std::make_shared<Controller>();
    SVMacMapZoomPanel panel(controller);
    controller->setZoomScale(20.0);
    std::vector<double> seen;
    // The lambda refers to the list, which is declared first and so outlives the subscription.
    const auto token = controller->zoomScaleProperty().didSet().sink([&](double scale) { seen.push_back(scale); });
    panel.zoomInButton()->zoom();
    panel.zoomOutButton()->zoom();
    EXPECT_DOUBLE_EQ(controller->zoomScale(), 19.23076923076923);
    // The product is published first, the bounded value right after it; a product within the bounds is
    // published once.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_DOUBLE_EQ(seen[0], 26.0);
    EXPECT_DOUBLE_EQ(seen[1], 25.0);
    EXPECT_DOUBLE_EQ(seen[2], 19.23076923076923);
}

TEST(MapZoomButtons, TheButtonsAreMinusThenPlusIn24By20PointsAndTheFactorsAreExactQuotients)
{
    const auto controller = std::make_shared<Controller>();
    SVMacMapZoomPanel panel(controller);
    EXPECT_EQ(panel.zoomOutButton()->systemName(), QStringLiteral("minus"));
    EXPECT_EQ(panel.zoomInButton()->systemName(), QStringLiteral("plus"));
    // Compared exactly: a factor typed as a rounded decimal such as 0.77 would fail, and clicks in
    // and out would drift apart.
    EXPECT_EQ(panel.zoomOutButton()->factor(), 1.0 / 1.3);
    EXPECT_EQ(panel.zoomInButton()->factor(), 1.3);
    EXPECT_EQ(panel.zoomOutButton()->size(), QSize(24, 20));
    panel.adjustSize();
    // Two buttons 4 points apart inside a margin of 2.
    EXPECT_EQ(panel.size(), QSize(2 + 24 + 4 + 24 + 2, 2 + 20 + 2));
}

TEST(MapZoomButtons, APressReleasedOffTheButtonOrADragOnThePanelChangesNothing)
{
    const auto controller = std::make_shared<Controller>();
    QWidget below;
    below.resize(300, 200);
    SVMacMapZoomPanel panel(controller);
    // The panel now has a parent that lives on the stack too. It is declared after that parent and
    // so destroyed first, which takes it off the parent's list of children; in the reverse order
    // the parent would delete it. It also joins before the parent is shown, since a child added to
    // a visible widget stays hidden.
    panel.setParent(&below);
    panel.adjustSize();
    below.show();

    controller->setZoomScale(2.0);
    mapsheetfixtures::press(*panel.zoomInButton(), QPointF(12, 10));
    // The release lies outside the button's 24 by 20, so the press must not count as a click.
    mapsheetfixtures::release(*panel.zoomInButton(), QPointF(60, 40));
    EXPECT_DOUBLE_EQ(controller->zoomScale(), 2.0);

    // Between the buttons: the panel takes the drag, the widget below never hears of it.
    struct Recorder : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } recorder;
    below.installEventFilter(&recorder);
    // The gap between the buttons runs from x = 26 to 30, so the drag starts on the panel itself
    // and then leaves it.
    mapsheetfixtures::drag(panel, {QPointF(28, 1), QPointF(80, 60), QPointF(120, 90)});
    EXPECT_EQ(recorder.presses, 0);
    EXPECT_DOUBLE_EQ(controller->zoomScale(), 2.0);
}
