/*
 * Checks first the pure arithmetic that places a popover, then a real one shown beside a widget,
 * and last its styles, window types and the lookup from content to popover. The placement test
 * needs no window, since the size, rectangle, edge and screen are all passed in.
 */
#include "platform/widgets/HVPopover.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Edge = platform::HVPopover::Edge;

TEST(HVPopover, PlacedOnThePreferredEdgeElseTheOppositeAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    struct Case {
        const char *what;
        QRect rect;
        Edge edge;
        QPoint origin;
    };
    // Centred above, x is 400 + 10 - 100 = 310 and y is 400 - 100 = 300. With the rectangle at y
    // 50, above would start at -50, so it goes below, at 50 + 20 = 70. Sliding works along the
    // edge: at x 10 the centred -80 becomes 0, and at x 980 the centred 890 becomes 1000 - 200 =
    // 800. In the last case above gives -60 and below would end at 860, so the preferred edge
    // stays and y is held at 0.
    const Case cases[] = {
        {"above, centred", {400, 400, 20, 20}, Edge::top, {310, 300}},
        {"below, centred", {400, 400, 20, 20}, Edge::bottom, {310, 420}},
        {"left, centred", {400, 400, 20, 20}, Edge::left, {200, 360}},
        {"right, centred", {400, 400, 20, 20}, Edge::right, {420, 360}},
        {"no room above: below", {400, 50, 20, 20}, Edge::top, {310, 70}},
        {"no room below: above", {400, 750, 20, 20}, Edge::bottom, {310, 650}},
        {"no room left: right", {100, 400, 20, 20}, Edge::left, {120, 360}},
        {"no room right: left", {900, 400, 20, 20}, Edge::right, {700, 360}},
        {"near the left edge: slid right", {10, 400, 20, 20}, Edge::top, {0, 300}},
        {"near the right edge: slid left", {980, 400, 20, 20}, Edge::bottom, {800, 420}},
        {"room on neither side: the preferred one, kept inside", {400, 40, 20, 720}, Edge::top, {310, 0}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(platform::HVPopover::placement(size, entry.rect, entry.edge, screen), entry.origin);
    }
    // An unknown screen leaves the popover where the edge puts it.
    EXPECT_EQ(platform::HVPopover::placement(size, QRect(0, 10, 20, 20), Edge::top, QRect()), QPoint(-90, -90));
}

TEST(HVPopover, ShowsBesideTheRectangleOfTheWidgetAndGoesWithIt)
{
    // Held by pointer so that it can be destroyed while the popover still exists.
    auto widget = std::make_unique<QWidget>();
    widget->setGeometry(300, 300, 200, 100);
    widget->show();
    auto *content = new QLabel(QStringLiteral("note"));
    content->setFixedSize(80, 40);
    platform::HVPopover popover(content, 1);
    popover.show(QRect(20, 30, 16, 16), *widget, Edge::bottom);
    ASSERT_TRUE(popover.isShown());
    // Right under the rectangle, centred on it.
    const QRect placed = popover.frame()->geometry();
    // The rectangle is in the widget's coordinates: its lower edge is 30 + 16 = 46 and its centre
    // 20 + 8 = 28, both mapped to the screen before comparing.
    EXPECT_EQ(placed.top(), widget->mapToGlobal(QPoint(20, 46)).y());
    EXPECT_EQ(placed.left() + placed.width() / 2, widget->mapToGlobal(QPoint(28, 0)).x());
    widget.reset();
    EXPECT_FALSE(popover.isShown());
}

TEST(HVPopover, StylesBehavioursAndTheContentsWayToItsPopover)
{
    struct Case {
        int style;
        int expectedStyle;
    };
    // Styles 0 to 2 are kept; numbers on either side of that range, 3 and -1, fall back to 0, and
    // the margin follows the style in effect.
    for (const Case entry : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(entry.style);
        auto *content = new QWidget;
        // Nested one level down, so the lookup has to climb through the parents and not just test
        // the content itself.
        auto *inner = new QLabel(QStringLiteral("deep"), content);
        platform::HVPopover popover(content, entry.style);
        EXPECT_EQ(popover.style(), entry.expectedStyle);
        const int margin = platform::HVPopover::contentMargin(entry.expectedStyle);
        EXPECT_EQ(popover.frame()->layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
        EXPECT_EQ(platform::HVPopover::of(inner), &popover);
        EXPECT_EQ(platform::HVPopover::of(content), &popover);
    }
    QWidget outside;
    // A widget in no popover gives null, as null itself does, so callers have to check the result.
    EXPECT_EQ(platform::HVPopover::of(&outside), nullptr);
    EXPECT_EQ(platform::HVPopover::of(nullptr), nullptr);

    // One that stays until closed takes no mouse grab and no focus from the window below.
    platform::HVPopover transient(new QWidget, 1);
    platform::HVPopover staying(new QWidget, 0, platform::HVPopover::ColorScheme::dark,
                                platform::HVPopover::Behavior::applicationDefined);
    // Qt closes a Qt::Popup window when the mouse is pressed outside it, so a popover that stays
    // until closed needs another window type.
    EXPECT_EQ(transient.frame()->windowType(), Qt::Popup);
    EXPECT_NE(staying.frame()->windowType(), Qt::Popup);
    EXPECT_TRUE(staying.frame()->testAttribute(Qt::WA_ShowWithoutActivating));
}

} // namespace
