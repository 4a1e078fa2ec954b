/*
 * Checks the storyboard both as a list the user sees and as a source of commands. Changes to the
 * show go through the slideshow controller, and the rows are read back after the main queue has
 * been drained. In the other direction, synthetic mouse events and menu handlers act on the
 * storyboard, and the controller's playhead, selection and slides are checked. The last test
 * covers values the storyboard keeps itself, such as scale, view mode and playhead fraction.
 */
#include "InsertCommandFixtures.h"

#include "storyboard/SVMacStoryboardViewController.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;

// A press and release at the point, as the user's click arrives.
void click(QWidget *widget, const QPoint &point)
{
    // `point` is in the widget's own coordinates; the event needs the screen position as well.
    const QPointF local(point), global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons argument is the state after the event, so a release names the left button as its
    // cause but reports none held.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Finds the list by its object name and gives null when no child has it, which is why callers
// assert the result before using it.
QListWidget *slideList(SVMacStoryboardViewController &storyboard)
{
    return storyboard.view()->findChild<QListWidget *>(QStringLiteral("SVMacStoryboardViewController.slides"));
}

TEST(Storyboard, ListsTheSlidesInOrderWithThePlayheadMarkedAndFollowsTheShow)
{
    // Each number is the count of layers on one slide, so the third slide here is empty and must
    // still get its row.
    CommandShow show({1, 2, 0});
    const auto storyboard = show.document->storyboardViewController();
    ASSERT_TRUE(storyboard);
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    // Rows are read only once the main queue has run, so that updates waiting there have reached
    // the list.
    testsupport::drainMainQueue();
    QStringList rows = storyboard->rowTexts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("▶ 1")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("3")));

    // Index 3 is one past the last of three slides, so this appends and the other slides keep
    // their numbers.
    show.controller->insertBlankSlide(3);
    show.controller->setPlayhead(2, false, false);
    show.controller->select({show.slide(1)}, {}, {}, false);
    testsupport::drainMainQueue();
    rows = storyboard->rowTexts();
    ASSERT_EQ(rows.size(), 4);
    // Indexes count from 0 and row labels from 1: playhead 2 is marked on the row that reads 3.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("▶ 3")));
    EXPECT_FALSE(rows[0].startsWith(QStringLiteral("▶")));
    // The user role carries whether the slide is selected. Slide 1 is selected while the playhead
    // stands at 2, so the two marks are shown to be independent.
    EXPECT_TRUE(list->item(1)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(list->item(0)->data(Qt::UserRole).toBool());
}

TEST(Storyboard, ClickingASlideMovesThePlayheadThereAndSelectsIt)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = show.document->storyboardViewController();
    QListWidget *list = slideList(*storyboard);
    ASSERT_TRUE(list);
    testsupport::drainMainQueue();
    // The list needs a real size before its items have rectangles to click in.
    list->resize(600, 120);
    const QRect target = list->visualItemRect(list->item(2));
    ASSERT_FALSE(target.isEmpty());

    // Item rectangles are in viewport coordinates, and the viewport is the widget that receives an
    // item view's mouse events.
    click(list->viewport(), target.center());

    // Playhead and selection are checked before the queue is drained, so the click has to act on
    // them at once; only the row text may come later.
    EXPECT_EQ(show.controller->playhead(), 2);
    EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    testsupport::drainMainQueue();
    EXPECT_TRUE(storyboard->rowTexts()[2].startsWith(QStringLiteral("▶")));
}

TEST(Storyboard, DeleteRemovesTheSelectionAsOneStepWhileCutCopyAndPasteWaitForThePasteboard)
{
    CommandShow show({1, 2, 1});
    const auto storyboard = show.document->storyboardViewController();
    // The handlers are fetched once and asked again after the selection changes, so whether an
    // item is enabled must be worked out at each query.
    const auto handlers = storyboard->menuItemHandlers();
    for (const char *identifier : {"edit.cut", "edit.copy", "edit.paste"})
        EXPECT_FALSE(isEnabled(handlers, identifier)) << identifier;
    EXPECT_FALSE(isEnabled(handlers, QStringLiteral("edit.delete")));
    EXPECT_FALSE(storyboard->canDelete());

    // Held to compare identity afterwards: the layer left on the slide must be this object, not
    // merely one layer of the two.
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
    const auto storyboard = show.document->storyboardViewController();
    int zooms = 0;
    storyboard->didZoomHandler = [&zooms] { ++zooms; };
    // The zoom counts are running totals. The first 2.0 calls the handler once and the second
    // changes nothing, so the total stays 1; zero, a negative and NaN are refused and leave 2.0 in
    // place; 0.5 brings the total to 2. NaN has its own row because it compares false with
    // everything, so a plain test for values at or below zero would let it in.
    const struct {
        double value;
        double kept;
        int zooms;
    } scales[] = {{2.0, 2.0, 1}, {2.0, 2.0, 1}, {0.0, 2.0, 1}, {-1.0, 2.0, 1}, {qQNaN(), 2.0, 1}, {0.5, 0.5, 2}};
    for (const auto &c : scales) {
        storyboard->setStoryboardScale(c.value);
        EXPECT_EQ(storyboard->storyboardScale(), c.kept) << c.value;
        EXPECT_EQ(zooms, c.zooms) << c.value;
    }
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::storyboard);
    storyboard->setViewMode(SVMacStoryboardViewController::ViewMode::timeline);
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::timeline);
    // The number itself is pinned too, so reordering the enumerators fails here.
    EXPECT_EQ(int(SVMacStoryboardViewController::ViewMode::timeline), 1);
    // On the timeline a longer slide takes more room.
    show.slide(0)->setDuration(10.0);
    testsupport::drainMainQueue();
    QListWidget *list = slideList(*storyboard);
    // Copied out as a number before the duration changes, since the same row is measured again
    // afterwards.
    const int tenSeconds = list->item(0)->sizeHint().width();
    show.slide(0)->setDuration(5.0);
    testsupport::drainMainQueue();
    EXPECT_GT(tenSeconds, list->item(0)->sizeHint().width());

    storyboard->showLoadingWheel();
    EXPECT_TRUE(storyboard->isLoadingWheelVisible());
    storyboard->hideLoadingWheel();
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());

    // A fraction beyond the slide's end is held to 1.0.
    storyboard->movePlayheadToPlaybackPosition(0, 1.5);
    EXPECT_EQ(storyboard->playheadFraction(), 1.0);
}

} // namespace
