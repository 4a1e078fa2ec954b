/*
 * Tests the rectangular toolbar button: its width inside an HVButtonGroup, its clicks, its colours
 * and its painted edges. In a group the widths depend on each other, so adding or deleting one
 * button changes the size of the others, and the tests read the sizes again after each such step.
 * Clicks are synthetic mouse events whose effect is counted by the action. Colours are read from
 * the accessors for each state, while the edge lines are checked on pixels of a grabbed image.
 */
#include "toolbar/SVMacToolbarRectButton.h"

#include "support/ToolbarTestEvents.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/HVButtonGroup.h"

#include <gtest/gtest.h>

namespace {

using namespace toolbartests;

// Every button from here has the same icon and title, so differences between them come from the
// size, the action and the selection alone.
SVMacToolbarRectButton *button(QWidget *parent, QSizeF size, std::function<void()> action = {}, bool selected = false)
{
    return new SVMacToolbarRectButton(QStringLiteral("toolbar-images"), QStringLiteral("Images"), size, selected,
                                      std::move(action), parent);
}

TEST(ToolbarRectButton, InAGroupTheButtonWidensToTheSharedWidthPlusTen)
{
    HVButtonGroup group(0, 60);
    auto *narrow = button(nullptr, {62, 50});
    auto *wide = button(nullptr, {75, 50});
    group.addButton(narrow);
    group.addButton(wide);
    // The shared width of 60 plus 10 gives 70. That is more than the nominal 62, so the narrow
    // button grows, and less than 75, so the wide one keeps its own width.
    EXPECT_EQ(narrow->effectiveSize(), QSizeF(70, 50));
    EXPECT_EQ(wide->effectiveSize(), QSizeF(75, 50));
    EXPECT_EQ(narrow->size(), QSize(70, 50));

    // Outside a group the shared width is 0: the nominal size stands.
    auto *alone = button(nullptr, {54, 50});
    EXPECT_EQ(alone->effectiveSize(), QSizeF(54, 50));
    delete alone;

    // A long title widens every button of the group to it, on one line and at the nominal height.
    auto *longTitle =
        new SVMacToolbarRectButton(std::nullopt, QStringLiteral("A very long title for a button"), QSizeF(54, 50));
    group.addButton(longTitle);
    const double titleWidth = longTitle->measuredTitleSize().width();
    // The title must be wider than the widest nominal width, or the wide button would have no
    // reason to grow and the loop below would prove less.
    ASSERT_GT(titleWidth, 75);
    for (auto *member : {narrow, wide, longTitle})
        EXPECT_EQ(member->effectiveSize(), QSizeF(titleWidth + 10, 50));
    // A height below 20 means the title was measured as a single line, not wrapped to the nominal
    // width of 54.
    EXPECT_LT(longTitle->measuredTitleSize().height(), 20);

    // When it leaves, the others shrink back.
    delete longTitle;
    // Deleting the button must take it out of the group and have the shared width worked out
    // again, which brings back 60 + 10.
    EXPECT_EQ(narrow->effectiveSize(), QSizeF(70, 50));
}

TEST(ToolbarRectButton, AClickRunsTheActionWhenItEndsInsideEdgesIncluded)
{
    int runs = 0;
    std::unique_ptr<SVMacToolbarRectButton> b(button(nullptr, {62, 50}, [&runs] { ++runs; }));
    click(b.get(), {30, 25});
    EXPECT_EQ(runs, 1);
    click(b.get(), {62, 50}); // right and bottom edge
    EXPECT_EQ(runs, 2);

    press(b.get(), {30, 25});
    drag(b.get(), {120, 25});
    // Leaving the button does not end the press; where the release happens decides whether the
    // action runs.
    EXPECT_TRUE(b->isPressed());
    release(b.get(), {120, 25});
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(runs, 2);

    b->setEnabled(false);
    click(b.get(), {30, 25});
    EXPECT_EQ(runs, 2);
}

TEST(ToolbarRectButton, ColoursFollowSelectionPressEnabledAndScheme)
{
    struct Row {
        HVColorScheme scheme;
        bool selected, pressed, enabled;
        double fillOpacity;
    };
    // The fill rises to 0.1 only when selected and pressed come together; pressed alone stays at
    // 0.085. Disabling multiplies the opacity by 0.33: 0.085 * 0.33 = 0.02805.
    const Row rows[] = {
        {HVColorScheme::dark, false, false, true, 0.085}, {HVColorScheme::dark, true, false, true, 0.085},
        {HVColorScheme::dark, true, true, true, 0.1},     {HVColorScheme::light, true, true, true, 0.1},
        {HVColorScheme::light, false, true, true, 0.085}, {HVColorScheme::light, true, false, false, 0.02805},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "dark " << (row.scheme == HVColorScheme::dark) << " selected "
                                        << row.selected << " pressed " << row.pressed << " enabled " << row.enabled);
        QWidget window;
        SVColorTheme::slidovia().apply(&window, row.scheme);
        auto *b = button(&window, {62, 50}, {}, row.selected);
        if (row.pressed)
            press(b, {5, 5});
        b->setEnabled(row.enabled);
        // The fill and the stroke are white in the dark scheme and black in the light one; the
        // state changes the opacity of the fill alone, and the stroke stays at 0.3 even when
        // disabled.
        const double ink = row.scheme == HVColorScheme::dark ? 1.0 : 0.0;
        EXPECT_NEAR(b->fillColor().redF(), ink, 1e-3);
        EXPECT_NEAR(b->fillColor().alphaF(), row.fillOpacity, 1e-3);
        EXPECT_NEAR(b->strokeColor().redF(), ink, 1e-3);
        EXPECT_NEAR(b->strokeColor().alphaF(), 0.3, 1e-3);
        EXPECT_NEAR(b->textColor().redF(), row.scheme == HVColorScheme::dark ? 0.7 : 0.1, 1e-3);
        // Selection wins over the press: a selected button has the blue icon whether pressed or
        // not, and the change from 0.7 to 1.0 applies to unselected ones.
        const QColor icon = row.selected
                                ? Color::svblue()
                                : SVColorTheme::slidovia().contentColor(row.scheme, true, row.pressed ? 1.0 : 0.7);
        EXPECT_EQ(b->iconColor(), icon);
        // Selection changes the look, never the size.
        EXPECT_EQ(b->size(), QSize(62, 50));
    }
}

TEST(ToolbarRectButton, OnlyASelectedButtonDrawsItsEdgeLines)
{
    QWidget window;
    SVColorTheme::slidovia().apply(&window, HVColorScheme::light);
    auto *plain = new SVMacToolbarRectButton(std::nullopt, std::nullopt, {54, 50}, false, {}, &window);
    auto *selected = new SVMacToolbarRectButton(std::nullopt, std::nullopt, {54, 50}, true, {}, &window);
    selected->move(60, 0);
    // The samples lie in the middle of an edge, at y 25 of 50 and x 27 of 54, away from the
    // corners where lines and fill could meet. The margin of 0.2 for the left edge is more than a
    // fill at 0.085 could darken, so it takes the line at 0.3 to pass.
    const QImage plainImage = plain->grab().toImage();
    const QImage selectedImage = selected->grab().toImage();
    // Left edge: a black line at 0.3 over the light window in the selected button only.
    EXPECT_LT(selectedImage.pixelColor(0, 25).lightnessF(), plainImage.pixelColor(0, 25).lightnessF() - 0.2);
    // Top row: no line, but the fill, a little darker than the window.
    EXPECT_LT(selectedImage.pixelColor(27, 0).lightnessF(), plainImage.pixelColor(27, 0).lightnessF());
    EXPECT_GT(selectedImage.pixelColor(27, 0).lightnessF(), selectedImage.pixelColor(0, 25).lightnessF());
}

} // namespace
