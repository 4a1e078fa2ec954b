#include "InsertCommandFixtures.h"

#include "storyboard/SVMacStoryboardViewController.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;

// A press and release at the point, as the user's click arrives.
void click(QWidget *widget, const QPoint &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF local(point), global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
}

QListWidget *slideList(SVMacStoryboardViewController &storyboard)
{
    return storyboard.view()->findChild<QListWidget *>(QStringLiteral("SVMacStoryboardViewController.slides"));
}

TEST(Storyboard, ListsTheSlidesInOrderWithThePlayheadMarkedAndFollowsTheShow)
{
    CommandShow show({1, 2, 0});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    ASSERT_TRUE(storyboard);
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    testsupport::drainMainQueue();
    QStringList rows = storyboard->rowTexts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("▶ 1")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("3")));

    show.controller->insertBlankSlide(3);
    show.controller->setPlayhead(2, false, false);
    show.controller->select({show.slide(1)}, {}, {}, false);
    testsupport::drainMainQueue();
    rows = storyboard->rowTexts();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("▶ 3")));
    EXPECT_FALSE(rows[0].startsWith(QStringLiteral("▶")));
    EXPECT_TRUE(list->item(1)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(list->item(0)->data(Qt::UserRole).toBool());
}

TEST(Storyboard, ClickingASlideMovesThePlayheadThereAndSelectsIt)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    testsupport::drainMainQueue();
    list->resize(600, 120);
    const QRect target = list->visualItemRect(list->item(2));
    ASSERT_FALSE(target.isEmpty());

    click(list->viewport(), target.center());

    EXPECT_EQ(show.controller->playhead(), 2);
    EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    testsupport::drainMainQueue();
    EXPECT_TRUE(storyboard->rowTexts()[2].startsWith(QStringLiteral("▶")));
}

TEST(Storyboard, AClickSelectsItsSlideAloneCtrlToggledAndShiftExtendsTheRange)
{
    CommandShow show({1, 1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    testsupport::drainMainQueue();
    list->resize(800, 120);
    const auto at = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    const Qt::KeyboardModifiers plain = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // As an insert of several photos leaves it: every slide selected.
    show.controller->select({show.slide(0), show.slide(1), show.slide(2), show.slide(3), show.slide(4)}, {}, {}, false);
    const struct Step {
        const char *what;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        qint64 playhead;
    } steps[] = {
        {"a click on a selected slide narrows the selection to it", 3, plain, {3}, 3},
        {"Shift extends from the last click", 1, shift, {1, 2, 3}, 1},
        {"Shift again spans the last range and the slide", 4, shift, {1, 2, 3, 4}, 4},
        {"Ctrl takes a selected slide out", 2, ctrl, {1, 3, 4}, 2},
        {"Ctrl adds an unselected one", 0, ctrl, {0, 1, 3, 4}, 0},
        {"Shift extends from the Ctrl-clicked slide", 1, shift, {0, 1}, 1},
        {"a click on an unselected slide selects it alone", 4, plain, {4}, 4},
        {"a click in the gap after a cell belongs to the cell's column", -2, plain, {2}, 2},
        {"a click beyond the last slide clears the selection", -1, plain, {}, 5},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QRect third = list->visualItemRect(list->item(2));
        const QRect last = list->visualItemRect(list->item(4));
        const QPoint point = step.row >= 0    ? at(step.row)
                             : step.row == -2 ? QPoint(third.right() + 2, third.center().y())
                                              : QPoint(last.right() + last.width(), last.center().y());
        click(list->viewport(), point, step.modifiers);
        std::vector<int> selected;
        for (int index = 0; index < 5; ++index)
            if (show.controller->isSelected(show.slide(index)))
                selected.push_back(index);
        EXPECT_EQ(selected, step.selected);
        EXPECT_EQ(show.controller->playhead(), step.playhead);
        // Looking is not editing: each click is one discardable step of its own.
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
        EXPECT_TRUE(show.undo().undoActionIsDiscardable());
    }
    // Shift with no click before it is a plain click.
    CommandShow fresh({1, 1, 1});
    const auto other = fresh.document->windowController()->storyboardViewController();
    QListWidget *otherList = slideList(*other);
    testsupport::drainMainQueue();
    otherList->resize(800, 120);
    EXPECT_FALSE(other->lastShiftSelectRange());
    click(otherList->viewport(), otherList->visualItemRect(otherList->item(2)).center(), shift);
    EXPECT_TRUE(fresh.controller->isSelected(fresh.slide(2)));
    EXPECT_FALSE(fresh.controller->isSelected(fresh.slide(0)));
    EXPECT_FALSE(fresh.controller->isSelected(fresh.slide(1)));
}

TEST(Storyboard, CellsArePanelsInTheWindowsThemeAndTheSelectedOnesInItsHighlight)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    show.controller->select({show.slide(1)}, {}, {}, false);
    testsupport::drainMainQueue();
    list->resize(400, 120);
    list->doItemsLayout();
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light}) {
        SCOPED_TRACE(scheme == HVColorScheme::dark ? "dark" : "light");
        const HVColorTheme theme = SVColorTheme::slidovia();
        HVColorTheme::install(list, theme);
        HVColorTheme::setColorScheme(list, scheme);
        const QImage image = list->viewport()->grab().toImage();
        const QColor background = theme.backgroundColor(scheme);
        const QRect unselected = list->visualItemRect(list->item(0));
        const QRect selected = list->visualItemRect(list->item(1));
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        const QColor strip = image.pixelColor(image.width() - 5, image.height() / 2);
        EXPECT_TRUE(near(strip, background)) << "the strip is the window's background, not a white sheet";
        // Inside each cell, away from its number.
        const QColor cell = image.pixelColor(unselected.left() + 8, unselected.top() + 8);
        const QColor highlighted = image.pixelColor(selected.left() + 8, selected.top() + 8);
        EXPECT_FALSE(near(cell, background)) << "an unselected cell is a panel of its own";
        EXPECT_TRUE(near(highlighted, theme.hiliteColor(scheme, true, 1.0)));
        EXPECT_EQ(cell.lightness() < 128, scheme == HVColorScheme::dark) << "the cell's shade follows the scheme";
    }
}

TEST(Storyboard, DeleteRemovesTheSelectionAsOneStepWhileCutCopyAndPasteWaitForThePasteboard)
{
    CommandShow show({1, 2, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    const auto handlers = storyboard->menuItemHandlers();
    for (const char *identifier : {"edit.cut", "edit.copy", "edit.paste"})
        EXPECT_FALSE(isEnabled(handlers, identifier)) << identifier;
    EXPECT_FALSE(isEnabled(handlers, QStringLiteral("edit.delete")));
    EXPECT_FALSE(storyboard->canDelete());

    const auto kept = show.layer(1, 0);
    show.selectLayers({show.layer(1, 1)});
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("edit.delete")));
    choose(handlers, QStringLiteral("edit.delete"));
    ASSERT_EQ(show.slide(1)->countOfVisualObjects(), 1);
    EXPECT_EQ(show.layer(1, 0), kept);
    EXPECT_EQ(show.controller->countOfSlideObjects(), 3);
    show.undoTheOneStep(QStringLiteral("Delete"));
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 2);
}

TEST(Storyboard, ScalesModeAndLoadingWheelKeepWhatTheyAreGiven)
{
    CommandShow show({1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    int zooms = 0;
    storyboard->setStoryboardScale(0.3);
    storyboard->didZoomHandler = [&zooms] { ++zooms; };
    const struct {
        double value;
        double kept;
        int zooms;
        // Clamped to 0.25 … 1; a value that is not finite changes nothing.
    } scales[] = {{2.0, 1.0, 1}, {2.0, 1.0, 1}, {0.0, 0.25, 2}, {-1.0, 0.25, 2}, {qQNaN(), 0.25, 2}, {0.5, 0.5, 3}};
    for (const auto &c : scales) {
        storyboard->setStoryboardScale(c.value);
        EXPECT_EQ(storyboard->storyboardScale(), c.kept) << c.value;
        EXPECT_EQ(zooms, c.zooms) << c.value;
    }
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::storyboard);
    storyboard->setViewMode(SVMacStoryboardViewController::ViewMode::timeline);
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::timeline);
    EXPECT_EQ(int(SVMacStoryboardViewController::ViewMode::timeline), 1);
    // On the timeline a longer slide takes more room.
    show.slide(0)->setDuration(10.0);
    testsupport::drainMainQueue();
    QListWidget *list = slideList(*storyboard);
    const int tenSeconds = list->item(0)->sizeHint().width();
    show.slide(0)->setDuration(5.0);
    testsupport::drainMainQueue();
    EXPECT_GT(tenSeconds, list->item(0)->sizeHint().width());

    storyboard->showLoadingWheel();
    EXPECT_TRUE(storyboard->isLoadingWheelVisible());
    storyboard->hideLoadingWheel();
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());

    storyboard->movePlayheadToPlaybackPosition(0, 1.5);
    EXPECT_EQ(storyboard->playheadFraction(), 1.0);
}

} // namespace
