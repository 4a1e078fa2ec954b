/*
 * Checks the collapsible options group, the popup menus it opens and the tinted box used inside
 * such groups. The helper struct plays the caller of a group: it owns the expanded flag and counts
 * how often the group asks for its summary and its controls. Tests click, refresh, hide or show
 * the group and compare those counts with what is visible, because asking too often is as much a
 * failure as showing old text. Tests that open a menu install a process-wide handler over their
 * own locals and clear it before they end.
 */
#include "UiFixtures.h"

#include "optionsviews/SVMacOptionsGroupView.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVIndentationView.h"
#include "platform/widgets/HVPopupMenu.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A group over a flag of its own, shown in a window of 300 points.
struct Group {
    // Held by shared pointer, as the binding keeps a copy of the pointer and not a reference to
    // this struct.
    std::shared_ptr<bool> expanded;
    int summaryCalls = 0;
    int contentCalls = 0;
    QString summary = QStringLiteral("50 %, Fade in");
    // Declared after the counters and the summary, so it is destroyed before them. The callbacks
    // of the group inside it write to those members through this.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SVMacOptionsGroupView *view = nullptr;

    // No items and an empty list of items are different requests: the first gives a header without
    // an action menu, the second one with a menu that has no entries.
    Group(bool open, std::optional<HVMenuItemSpecs> items, std::optional<double> padding = std::nullopt)
        : expanded(std::make_shared<bool>(open))
    {
        platform::Binding<bool> binding([flag = expanded] { return *flag; },
                                        [flag = expanded](const bool &on) { *flag = on; });
        const auto summaryText = [this] {
            ++summaryCalls;
            return summary;
        };
        // Makes new labels at each call, so a second call would give the group a second set of
        // controls.
        const auto content = [this] {
            ++contentCalls;
            return std::vector<QWidget *>{new QLabel(QStringLiteral("Opacity")), new QLabel(QStringLiteral("Fade"))};
        };
        view = padding ? new SVMacOptionsGroupView(binding, QStringLiteral("Opacity"), summaryText, *padding, items,
                                                   content)
                       : new SVMacOptionsGroupView(binding, QStringLiteral("Opacity"), summaryText,
                                                   SVMacOptionsGroupView::defaultPadding, items, content);
        // Checked before the window is shown, since the first showing does ask for the summary.
        EXPECT_EQ(summaryCalls + contentCalls, 0) << "making the group asks nothing of its caller";
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(view);
        window->resize(300, 200);
        window->show();
        testsupport::drainMainQueue();
    }

    // A part the group has not made yet is null and counts as not shown. A widget is visible only
    // when its parents are, which is why the window is really shown.
    bool shows(QWidget *widget) const { return widget && widget->isVisible(); }
};

// The summary and the action menu are not on show together. The last two rows tell an empty list
// from no list: both groups are expanded, but only the first has a menu.
TEST(OptionsGroup, TheHeaderShowsTheSummaryWhileCollapsedAndTheActionMenuWhileExpanded)
{
    struct Case {
        const char *what;
        bool expanded;
        std::optional<HVMenuItemSpecs> items;
        bool summary;
        bool menu;
    };
    const std::vector<Case> cases = {
        {"collapsed with items", false, HVMenuItemSpecs{{}}, true, false},
        {"collapsed without items", false, std::nullopt, true, false},
        {"expanded with items", true, HVMenuItemSpecs{{}}, false, true},
        {"expanded with an empty list", true, HVMenuItemSpecs{}, false, true},
        {"expanded without items", true, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Group group(c.expanded, c.items);
        EXPECT_EQ(group.shows(group.view->summaryLabel()), c.summary);
        EXPECT_EQ(group.shows(group.view->actionPopup()), c.menu);
        // The body follows the flag alone, whatever the items are.
        EXPECT_EQ(group.shows(group.view->body()), c.expanded);
        EXPECT_TRUE(group.shows(group.view->disclosureButton()));
        if (c.summary) {
            EXPECT_EQ(group.view->summaryLabel()->text(), group.summary);
            EXPECT_EQ(group.view->summaryLabel()->toolTip(), group.summary);
        }
    }
}

// The summary may read every selected object: it is asked once per refresh, and a group brought up to date
// while hidden is not asked again when it appears; one hidden and shown again is.
TEST(OptionsGroup, TheSummaryIsAskedOncePerRefreshAndNotAgainWhenARefreshedGroupAppears)
{
    // The count runs 1 for the first showing, 2 after a refresh, 3 after a refresh while hidden,
    // still 3 when the window appears, and 4 after hiding and showing without a refresh. The queue
    // is not drained in between, so the asking has to happen within the calls themselves.
    Group group(false, std::nullopt);
    ASSERT_EQ(group.summaryCalls, 1) << "the first showing asks once";
    group.view->refresh();
    EXPECT_EQ(group.summaryCalls, 2) << "a refresh asks once, for the text and its tooltip";

    group.window->hide();
    // The new text arrives while the group is hidden, so the label can have it later only from the
    // refresh on the next line.
    group.summary = QStringLiteral("Fade out");
    group.view->refresh();
    EXPECT_EQ(group.summaryCalls, 3);
    group.window->show();
    EXPECT_EQ(group.summaryCalls, 3) << "appearing just after the owner's refresh asks nothing again";
    EXPECT_EQ(group.view->summaryLabel()->text(), QStringLiteral("Fade out"));

    group.window->hide();
    group.summary = QStringLiteral("None");
    group.window->show();
    EXPECT_EQ(group.summaryCalls, 4) << "a group shown again without a refresh is brought up to date";
    EXPECT_EQ(group.view->summaryLabel()->text(), QStringLiteral("None"));
}

// Three clicks open, close and reopen one group. The flag belongs to the caller, so it is read
// through the shared pointer and not from the view.
TEST(OptionsGroup, TheDisclosureButtonTogglesTheCallersFlagAndSwapsSummaryForMenu)
{
    Group group(false, HVMenuItemSpecs{});
    EXPECT_EQ(group.contentCalls, 0) << "the controls are made when the group first opens";
    uitests::click(group.view->disclosureButton());
    EXPECT_TRUE(*group.expanded);
    EXPECT_TRUE(group.shows(group.view->actionPopup()));
    EXPECT_FALSE(group.shows(group.view->summaryLabel()));
    ASSERT_TRUE(group.shows(group.view->body()));
    EXPECT_EQ(group.contentCalls, 1);
    EXPECT_EQ(group.view->contentView()->leading(), 12);
    EXPECT_EQ(group.view->contentView()->lineColor(), QColor::fromRgbF(1, 1, 1, 0.1f));

    // Changed while the group is open and the summary hidden; the collapse has to fetch it, as
    // nothing refreshes the group here.
    group.summary = QStringLiteral("75 %");
    uitests::click(group.view->disclosureButton());
    EXPECT_FALSE(*group.expanded);
    EXPECT_EQ(group.view->summaryLabel()->text(), QStringLiteral("75 %")) << "asked again at each collapse";
    // Reopening reuses the labels made at the first opening, so the count stays at 1.
    uitests::click(group.view->disclosureButton());
    EXPECT_EQ(group.contentCalls, 1) << "and made only once";
}

TEST(OptionsGroup, TheActionMenuListsTheItemsAndRunsTheChosenOne)
{
    int chosen = 0;
    HVMenuItemSpec copy;
    copy.title = QStringLiteral("Copy");
    copy.action = [&] { ++chosen; };
    HVMenuItemSpec reset;
    reset.title = QStringLiteral("Reset");
    // The state is a function, not a stored flag. The other item leaves it unset and is expected
    // to be enabled.
    reset.isEnabled = [] { return false; };
    QStringList titles;
    std::vector<bool> enabled;
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        // Both lists start empty at each opening, so they describe the latest menu and not a sum
        // of several.
        titles.clear();
        enabled.clear();
        for (QAction *action : menu.actions()) {
            titles << action->text();
            enabled.push_back(action->isEnabled());
        }
        // An empty list has no first action to take, and the second group below opens just such a
        // menu.
        if (!menu.actions().isEmpty())
            menu.actions().front()->trigger();
    });
    {
        Group group(true, HVMenuItemSpecs{copy, reset});
        uitests::click(group.view->actionPopup());
        EXPECT_EQ(titles, (QStringList{"Copy", "Reset"}));
        EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
        EXPECT_EQ(chosen, 1);
    }
    {
        Group empty(true, HVMenuItemSpecs{});
        // A marker that the handler clears. If the click opened no menu, it would still be there
        // and the check below would fail.
        titles << QStringLiteral("before");
        uitests::click(empty.view->actionPopup());
        EXPECT_TRUE(titles.isEmpty()) << "an empty menu opens";
    }
    // The handler refers to the lists and the counter of this test, so it must not outlive them.
    hvpopupmenu::setExec({});
}

// The entries carry the values 0 to 3 and no action of their own. The binding reads 2, so the
// entry at index 2 is checked; triggering the last one writes 3 through the binding.
TEST(PopupMenu, AMenuBoundToAnIntegerChecksItsValueAndWritesTheChosenOne)
{
    int style = 2;
    const platform::Binding<int> binding([&] { return style; }, [&](const int &value) { style = value; });
    HVMenuItemSpecs items;
    for (int value = 0; value < 4; ++value) {
        HVMenuItemSpec item;
        item.title = QString::number(value);
        item.value = value;
        items.push_back(item);
    }
    // The caller owns the menu that is made, here through the unique pointer.
    const std::unique_ptr<QMenu> menu(hvpopupmenu::makeMenu(items, binding));
    ASSERT_EQ(menu->actions().size(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(menu->actions()[index]->isChecked(), index == 2) << index;
    menu->actions()[3]->trigger();
    EXPECT_EQ(style, 3);
}

TEST(OptionsGroup, ALongSummaryStaysOnOneLineWithTheWholeTextAsItsTooltip)
{
    Group group(false, std::nullopt);
    // Taken with the short summary, as the height that the long one must keep.
    const int height = group.view->sizeHint().height();
    // 31 characters repeated 20 times make 620, far more than fits into 300 points, so the label
    // has to cut the text.
    group.summary = QString(QStringLiteral("a long summary of many values, ")).repeated(20);
    group.view->refresh();
    testsupport::drainMainQueue();
    EXPECT_EQ(group.view->summaryLabel()->toolTip(), group.summary);
    EXPECT_EQ(group.view->sizeHint().height(), height);
    EXPECT_LE(group.view->width(), 300) << "the header does not grow with its summary";
    // The label must also end inside the header and not run on past its right edge.
    EXPECT_LE(group.view->summaryLabel()->geometry().right(), group.view->width());
}

TEST(OptionsGroup, GroupsAndBoxesArePaddedAsAsked)
{
    Group standard(false, std::nullopt);
    // The margins read left, top, right, bottom: the padding of a group goes above it alone, 4
    // unless the caller gives another value.
    EXPECT_EQ(standard.view->layout()->contentsMargins(), QMargins(0, 4, 0, 0));
    Group wider(false, std::nullopt, 10.0);
    EXPECT_EQ(wider.view->layout()->contentsMargins(), QMargins(0, 10, 0, 0));

    // The padding of a box goes above and below it, 16 unless given. The boxes have no parent
    // here, so the test owns them.
    std::unique_ptr<SVSubGroupBox> box(subGroupBox(new QLabel(QStringLiteral("x"))));
    EXPECT_EQ(box->layout()->contentsMargins(), QMargins(0, 16, 0, 16));
    EXPECT_EQ(box->strength(), 1.0);
    std::unique_ptr<SVSubGroupBox> tight(subGroupBox(new QLabel(QStringLiteral("x")), 2));
    EXPECT_EQ(tight->layout()->contentsMargins(), QMargins(0, 2, 0, 2));
}

// The alpha is 0.04 in the dark scheme and 0.07 otherwise, times the strength: strength 2 gives
// 0.08 and 0.14, and strength 0 a band that cannot be seen.
TEST(SubGroupBox, TheBandIsWhiteInTheDarkSchemeAndBlackOtherwiseScaledByItsStrength)
{
    struct Case {
        bool dark;
        double strength;
        QColor colour;
    };
    for (const Case &c :
         {Case{true, 1, QColor::fromRgbF(1, 1, 1, 0.04f)}, Case{false, 1, QColor::fromRgbF(0, 0, 0, 0.07f)},
          Case{true, 2, QColor::fromRgbF(1, 1, 1, 0.08f)}, Case{false, 2, QColor::fromRgbF(0, 0, 0, 0.14f)},
          Case{true, 0, QColor::fromRgbF(1, 1, 1, 0)}}) {
        const QColor band = SVSubGroupBox::bandColor(c.dark, c.strength);
        // The first comparison leaves alpha out, as rgb() gives an opaque value. Alpha is compared
        // on its own with a tolerance, because a colour stores it rounded.
        EXPECT_EQ(band.rgb(), c.colour.rgb()) << c.dark << " " << c.strength;
        EXPECT_NEAR(band.alphaF(), c.colour.alphaF(), 1e-3);
    }

    // Switching the scheme above the box recolours its band.
    QWidget panel;
    // Without this the panel would not paint its grey, and the band would have no known colour
    // below it.
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    panel.setPalette(palette);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Strength 5 makes the change plain: white at 0.2 lifts the grey of 128 to about 153, and
    // black at 0.35 lowers it to about 83.
    auto *box = new SVSubGroupBox(new QWidget, 20, 5.0);
    layout->addWidget(box);
    panel.resize(200, 100);
    HVColorTheme::setColorScheme(&panel, HVColorScheme::dark);
    // The grab paints the panel again under the scheme just set. The same pixel is read both
    // times, so the scheme is the one thing that differs.
    const QColor dark = panel.grab().toImage().pixelColor(100, 20);
    HVColorTheme::setColorScheme(&panel, HVColorScheme::light);
    const QColor light = panel.grab().toImage().pixelColor(100, 20);
    EXPECT_GT(dark.lightness(), 128);
    EXPECT_LT(light.lightness(), 128);
}

} // namespace
