/*
 * Drives the storyboard's root view with synthetic mouse and key events and checks who receives
 * them and what they change. A press is matched to the topmost shown item under it, offered to
 * that item's gestures and then further out to the root's own; the gesture whose recognize returns
 * true gets the rest of the sequence up to the release. The tests put recording or editing
 * gestures on a layer cell to watch this path, and use the root's own gestures for selection and
 * the rubber band. Frames are read only after settle, since the points to press are worked out
 * from the laid out items.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVMacStoryboardTransitionView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardRubberBand.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QKeyEvent>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::click;
using storyboardfixtures::drag;
using storyboardfixtures::settle;

// Walks the object views and compares transition objects by identity. A view without a transition
// is skipped first; otherwise it would match a slide that has none, null being equal to null.
// Returns null when no view shows the slide's transition.
SVMacStoryboardTransitionView *transitionView(const SVMacStoryboardViewController &storyboard,
                                              const std::shared_ptr<SVSlideObject> &slide)
{
    for (auto *view : storyboard.objectViews())
        if (auto *transition = dynamic_cast<SVMacStoryboardTransitionView *>(view))
            if (transition->transitionObject() && transition->transitionObject() == slide->transitionObject())
                return transition;
    return nullptr;
}

// Labels are children of the track and not of the tile, so the match goes through owningSlideView.
// Returns null when the tile has no label in the top track.
SVMacStoryboardLabel *topLabel(const SVMacStoryboardViewController &storyboard, SVMacStoryboardSlideView *tile)
{
    for (QGraphicsItem *item : storyboard.playhead().topLabelTrack()->childItems())
        if (auto *label = dynamic_cast<SVMacStoryboardLabel *>(item); label && label->owningSlideView == tile)
            return label;
    return nullptr;
}

// Returns the selected indices in ascending order, so tests can compare with a plain list: slides
// 1 and 2 selected out of 4 give {1, 2}. `count` must not exceed the number of slides in the show.
std::vector<int> selectedSlides(const CommandShow &show, int count)
{
    std::vector<int> selected;
    for (int index = 0; index < count; ++index)
        if (show.controller->isSelected(show.slide(index)))
            selected.push_back(index);
    return selected;
}

// What a gesture saw of its sequence.
struct Record {
    QStringList calls;
    // Filled by began only, so it holds one point for each sequence the gesture took.
    std::vector<QPointF> points;
};

// Builds a gesture that logs each callback by name, in order. `takes` is its answer to recognize:
// with false, the log should stop at "recognize". The lambdas share ownership of the record, so it
// lives as long as any copy of the gesture does.
SVMacGesture recordingGesture(const std::shared_ptr<Record> &record, bool takes)
{
    SVMacGesture gesture(QStringLiteral("recording"));
    gesture.recognize = [record, takes](const QSinglePointEvent &) {
        record->calls << QStringLiteral("recognize");
        return takes;
    };
    gesture.onBegan = [record](const QSinglePointEvent &event) {
        record->calls << QStringLiteral("began");
        record->points.push_back(event.position());
    };
    gesture.onChanged = [record](const QSinglePointEvent &) { record->calls << QStringLiteral("changed"); };
    gesture.onEnded = [record](const QSinglePointEvent &) { record->calls << QStringLiteral("ended"); };
    gesture.onKeyDown = [record](const QKeyEvent &) { record->calls << QStringLiteral("key"); };
    return gesture;
}

TEST(RootView, APressStartsItsWalkAtTheTopmostShownItemUnderIt)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    auto *transition = transitionView(*storyboard, show.slide(1));
    auto *cell = storyboard->layerView(show.layer(1, 0));
    auto *tile = storyboard->slideView(show.slide(1));
    ASSERT_TRUE(transition && cell && tile);
    // The transition's marker sits on the cell's left edge: where both hold the point, the transition wins.
    const QPointF overBoth(cell->frame().left() + 1.0, transition->frame().center().y());
    ASSERT_TRUE(transition->contains(overBoth) && cell->contains(overBoth));
    EXPECT_EQ(root->findSubview(overBoth), transition);
    EXPECT_EQ(root->findSubview(cell->frame().center()), cell);

    // Hidden or fully transparent items are passed over.
    transition->setVisible(false);
    EXPECT_EQ(root->findSubview(overBoth), cell);
    transition->setVisible(true);
    transition->setOpacity(0.0);
    EXPECT_EQ(root->findSubview(overBoth), cell);
    transition->setOpacity(1.0);

    // A slide's label stands for its tile, not for the track it lies in.
    auto *label = topLabel(*storyboard, tile);
    ASSERT_TRUE(label);
    // The label's frame is in the coordinates of its track, while findSubview takes a point in the
    // root's, so the centre is mapped first.
    const QPointF onLabel = storyboard->playhead().topLabelTrack()->mapToItem(root, label->frame().center());
    EXPECT_EQ(root->findSubview(onLabel), tile);

    // Past every item the root itself takes the press.
    const QRectF last = storyboard->slideView(show.slide(2))->frame();
    EXPECT_EQ(root->findSubview(QPointF(last.right() + 200.0, last.center().y())), root);
}

TEST(RootView, TheDeepestItemIsAskedFirstAndTheGestureThatTakesThePressOwnsTheSequence)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    auto *cell = storyboard->layerView(show.layer(1, 0));
    const QPointF centre = cell->frame().center();
    show.selectSlides({show.slide(0)});

    // The two cases differ only in the cell's answer to recognize. When it takes the press, slide
    // 0 stays selected; when it declines, the root's selection gesture runs and selects slide 1,
    // whose cell was pressed.
    const struct Case {
        const char *what;
        bool cellTakes;
        QStringList cellCalls;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"the cell's gesture takes the press: the selection gesture never runs",
         true,
         {"recognize", "began", "changed", "changed", "ended"},
         {0}},
        {"the cell declines: the press falls through to the root's selection", false, {"recognize"}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start from slide 0, so a result of {1} can only come from the press.
        show.selectSlides({show.slide(0)});
        auto record = std::make_shared<Record>();
        cell->setPotentialAuthoringGestures({recordingGesture(record, c.cellTakes)});
        // The last argument is the number of move steps, which is why the first case expects
        // "changed" twice.
        drag(*storyboard, centre, centre + QPointF(1.0, 0.0), Qt::NoModifier, 2);
        EXPECT_EQ(record->calls, c.cellCalls);
        EXPECT_EQ(selectedSlides(show, 3), c.selectedAfter);
        EXPECT_FALSE(root->activeGesture()) << "the release ends the sequence";
        if (c.cellTakes) {
            ASSERT_EQ(record->points.size(), 1u);
            EXPECT_EQ(record->points.front(), centre) << "events arrive in the root's coordinates";
        }
    }
    cell->removePotentialGestures();
}

TEST(RootView, KeysGoToTheActiveGestureAloneAndPassOnWithoutOne)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    auto *cell = storyboard->layerView(show.layer(0, 0));
    auto record = std::make_shared<Record>();
    cell->setPotentialAuthoringGestures({recordingGesture(record, true)});
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_FALSE(root->keyDown(key)) << "nothing active: the key goes on to the next responder";

    const QPointF point = cell->frame().center();
    // These events are handed straight to the root instead of going through the viewport, so the
    // point is already in the root's coordinates.
    const QMouseEvent press(QEvent::MouseButtonPress, point, point, point, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    root->mouseDown(press);
    EXPECT_TRUE(root->keyDown(key));
    // A gesture without a key handler still swallows the key.
    SVMacGesture silent = recordingGesture(record, true);
    silent.onKeyDown = {};
    // The first gesture is let go, so the next key can be answered only by the silent one, which
    // setActiveGesture then finds from the press without a full mouseDown.
    root->clearActiveGesture();
    cell->setPotentialAuthoringGestures({silent});
    root->setActiveGesture(press);
    EXPECT_TRUE(root->keyDown(key));
    const QMouseEvent release(QEvent::MouseButtonRelease, point, point, point, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    root->mouseUp(release);
    EXPECT_EQ(record->calls.count(QStringLiteral("key")), 1);
    // The release has ended the sequence, so the key is passed on again as it was before the
    // press.
    EXPECT_FALSE(root->keyDown(key));
    cell->removePotentialGestures();
}

TEST(RootView, InPlaybackOnlyThePlaybackGesturesOfTheItemsAreOffered)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    auto *cell = storyboard->layerView(show.layer(0, 0));
    auto authoring = std::make_shared<Record>(), playback = std::make_shared<Record>();
    // Both gestures would take the press, so only the root's mode decides which of them is asked.
    cell->setPotentialAuthoringGestures({recordingGesture(authoring, true)});
    cell->setPotentialPlaybackGestures({recordingGesture(playback, true)});
    // Slide 1 is selected while the click lands on slide 0's cell, so a selection made by the
    // click would show.
    show.selectSlides({show.slide(1)});
    root->setMode(SVControllerMode::playback);

    click(*storyboard, cell->frame().center());
    EXPECT_TRUE(authoring->calls.isEmpty());
    // A click has no move between press and release, hence no "changed".
    EXPECT_EQ(playback->calls, QStringList({"recognize", "began", "ended"}));
    // The root's own list is empty in playback: a click on empty space selects nothing.
    const QRectF last = storyboard->slideView(show.slide(1))->frame();
    click(*storyboard, QPointF(last.right() + 200.0, last.center().y()));
    EXPECT_EQ(selectedSlides(show, 2), std::vector<int>({1}));
    // This covers the whole test, so neither selectSlides nor the change of mode may leave an undo
    // step.
    EXPECT_FALSE(show.undo().canUndo()) << "no undo group is opened in playback";
    root->setMode(SVControllerMode::authoring);
    cell->removePotentialGestures();
}

// The gesture changes the slide four times: animated is flipped once at the press, and the
// duration grows by 1.0 in each of the three drag steps. Undoing the single step named "Edit" has
// to bring back both properties, which fails if any of these changes lands in a step of its own.
TEST(RootView, OneGestureIsOneUndoStepHoweverManyChangesItMakes)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *cell = storyboard->layerView(show.layer(0, 0));
    const auto slide = show.slide(0);
    const double duration = slide->duration();
    const bool animated = slide->animated();
    SVMacGesture editing(QStringLiteral("editing"));
    editing.recognize = [](const QSinglePointEvent &) { return true; };
    // Uses the value captured before the gesture, so the flag really changes and the undo has
    // something to restore.
    editing.onBegan = [slide, animated](const QSinglePointEvent &) { slide->setAnimated(!animated); };
    editing.onChanged = [slide](const QSinglePointEvent &) { slide->setDuration(slide->duration() + 1.0); };
    editing.onEnded = [&show](const QSinglePointEvent &) { show.undo().setActionName(QStringLiteral("Edit")); };
    cell->setPotentialAuthoringGestures({editing});

    drag(*storyboard, cell->frame().center(), cell->frame().center() + QPointF(3.0, 0.0), Qt::NoModifier, 3);
    EXPECT_EQ(slide->duration(), duration + 3.0);
    show.undoTheOneStep(QStringLiteral("Edit"));
    EXPECT_EQ(slide->duration(), duration);
    EXPECT_EQ(slide->animated(), animated);
    cell->removePotentialGestures();
}

TEST(RootView, ARubberBandSelectsTheCellsItTouchesAtTheReleaseOnly)
{
    CommandShow show({1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    show.selectSlides({show.slide(0)});
    const QRectF cell1 = storyboard->layerView(show.layer(1, 0))->frame();
    const QRectF cell2 = storyboard->layerView(show.layer(2, 0))->frame();
    // From the empty band under the cells of slides 1 and 2 up into both, released over slide 2.
    const QPointF from(cell1.center().x(), cell1.bottom() + 4.0);
    const QPointF to(cell2.center());

    QWidget *viewport = storyboard->scrollView()->viewport();
    // Sends one event to the viewport, converting a point of the storyboard to viewport and global
    // coordinates. The steps are sent singly here instead of through drag so that the band can be
    // examined between press and release.
    const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(storyboardfixtures::inViewport(*storyboard, point));
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Qt reports no single button for a move; the held button appears only in the set of buttons,
    // so the event is built that way.
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(root->rubberBand().layer());
    // The drag goes upwards, so the rectangle from start to end has a negative height until it is
    // normalized.
    EXPECT_EQ(root->rubberBand().layer()->rect(), QRectF(from, to).normalized());
    EXPECT_EQ(selectedSlides(show, 4), std::vector<int>({0})) << "nothing changes while the band is drawn";
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    EXPECT_FALSE(root->rubberBand().layer());
    EXPECT_EQ(selectedSlides(show, 4), std::vector<int>({1, 2}));
    EXPECT_TRUE(show.controller->isSelected(show.layer(1, 0)));
    EXPECT_TRUE(show.controller->isSelected(show.layer(2, 0)));
    EXPECT_FALSE(show.controller->isSelected(show.layer(3, 0)));
    // The transition is selected along with its slide, although the band starts at the middle of
    // the cell and the marker sits on the cell's left edge.
    EXPECT_TRUE(show.controller->isSelected(show.slide(1)->transitionObject()));
    EXPECT_EQ(show.controller->playhead(), 1) << "the playhead goes to the leftmost slide";
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
    EXPECT_TRUE(show.undo().undoActionIsDiscardable());

    // Ctrl at the release toggles what the band collected.
    drag(*storyboard, from, cell1.center() + QPointF(4.0, 0.0), Qt::ControlModifier, 2);
    EXPECT_FALSE(show.controller->isSelected(show.layer(1, 0)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(1)));
    EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
}

TEST(RootView, TheRubberBandIsFaintWhiteOnTheDarkAppearanceAndFainterBlackOnTheLightOne)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    auto *root = storyboard->rootView();
    const QRectF cell = storyboard->layerView(show.layer(1, 0))->frame();
    const QPointF from(cell.center().x(), cell.bottom() + 4.0);
    QWidget *viewport = storyboard->scrollView()->viewport();
    // Single events again, so that the band's layer can be checked after the press, after the move
    // and after the release.
    const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(storyboardfixtures::inViewport(*storyboard, point));
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    const struct Case {
        HVColorScheme scheme;
        QColor fill;
        QColor border;
    } cases[] = {
        {HVColorScheme::dark, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.25f)},
        {HVColorScheme::light, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.05f), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f)},
    };
    // Both schemes run on the same view, so the second pass also shows that the colours are chosen
    // anew for each band and not kept from the first one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scheme == HVColorScheme::dark ? "dark" : "light");
        HVColorTheme::setColorScheme(storyboard->scrollView(), c.scheme);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(root->rubberBand().layer());
        // The layer exists from the press on, but isNull holds only while width and height are
        // both zero.
        EXPECT_TRUE(root->rubberBand().layer()->rect().isNull()) << "empty until the first drag event";
        send(QEvent::MouseMove, cell.center(), Qt::NoButton, Qt::LeftButton);
        // QColor's equality compares the colour model as well as the components, so the brush and
        // pen have to hold RGB colours.
        EXPECT_EQ(root->rubberBand().layer()->brush().color(), c.fill);
        EXPECT_EQ(root->rubberBand().layer()->pen().color(), c.border);
        EXPECT_DOUBLE_EQ(root->rubberBand().layer()->pen().widthF(), 0.5);
        EXPECT_GT(root->rubberBand().layer()->zValue(), 1e9) << "above every item view";
        send(QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(root->rubberBand().layer());
    }
}

TEST(RootView, ARubberBandOverACollapsedChapterSelectsTheWholeChapter)
{
    CommandShow show({1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    // The chapter begins at slide 1, so slide 0 stays outside it and can show that the selection
    // does not spill over.
    show.controller->addChapterObject(show.slide(1));
    settle(*storyboard, 200);
    show.slide(1)->chapterObject()->setExpanded(false);
    // Folding moves the tiles, so the cell's frame is read only after the layout has settled a
    // second time.
    settle(*storyboard, 400);
    show.selectSlides({});
    const auto *cell = storyboard->layerView(show.layer(1, 0));
    ASSERT_TRUE(cell);
    const QRectF folded = cell->frame();
    // The band touches a single cell of the folded chapter, yet the objects the controller lists
    // for the chapter must be selected afterwards. The 2 units to the side give the band some
    // width.
    drag(*storyboard, QPointF(folded.center().x(), folded.bottom() + 4.0), folded.center() + QPointF(2.0, 0.0),
         Qt::NoModifier, 2);
    for (const auto &object : show.controller->selectableObjects(show.slide(1)->chapterObject()))
        EXPECT_TRUE(show.controller->isSelected(object));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
}

TEST(RootView, ADragNearAnEdgeScrollsByHalfItsDepthAndKeepsScrollingWhileTheMouseRests)
{
    // Twelve slides in a view 400 wide leave room to scroll to the right.
    CommandShow show(std::initializer_list<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    storyboardfixtures::showScene(show.document, *storyboard, QSize(400, 260));
    settle(*storyboard);
    auto *root = storyboard->rootView();
    auto *scroll = storyboard->scrollView();
    const QRectF visible = scroll->visibleRect();
    const double y = visible.center().y();
    // With a margin of 64, a point 44 from the right edge is 64 - 44 = 20 deep in the margin, and
    // half of that is a step of 10. The centre is about 200 from either side, well clear of the
    // margin, so neither a scroll nor a timer is expected.
    const struct Case {
        const char *what;
        double x;
        double scrolled;
        bool repeats;
    } cases[] = {
        {"more than the margin from both edges: no scrolling, no timer", visible.center().x(), 0.0, false},
        {"20 points into the right margin: 10 points", visible.right() - 44.0, 10.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the start for each case; the step is then measured as a difference from the
        // position actually reached.
        scroll->scrollToPoint(QPointF(0.0, 0.0));
        const double before = scroll->scrollPosition().x();
        EXPECT_EQ(root->autoscroll(QPointF(c.x, y), 64.0, 0.02, {}), c.repeats);
        EXPECT_NEAR(scroll->scrollPosition().x() - before, c.scrolled, 1.0);
        EXPECT_EQ(root->isAutoscrollRepeating(), c.repeats);
        // Stops the repetition this case may have started, which would otherwise go on scrolling
        // during the next one.
        root->cancelAutoscrollRepeating();
    }

    // A gesture held in the margin is told of every repeated step.
    int changes = 0;
    auto *cell = storyboard->layerView(show.layer(0, 0));
    // Began, ended and the key handler are left empty, so the sequence also has to run with
    // handlers missing.
    SVMacGesture held(QStringLiteral("held"));
    held.recognize = [](const QSinglePointEvent &) { return true; };
    held.onChanged = [&changes](const QSinglePointEvent &) { ++changes; };
    cell->setPotentialAuthoringGestures({held});
    scroll->scrollToPoint(QPointF(0.0, 0.0));
    const QPointF start = cell->frame().center();
    const QPointF edge(scroll->visibleRect().right() - 10.0, start.y());
    // The repeated steps come without a mouse event of their own, so the real cursor is placed at
    // the same point as the drag event.
    QCursor::setPos(scroll->viewport()->mapToGlobal(storyboardfixtures::inViewport(*storyboard, edge)));
    const QMouseEvent press(QEvent::MouseButtonPress, start, start, start, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    const QMouseEvent moved(QEvent::MouseMove, edge, edge, edge, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    root->mouseDown(press);
    root->mouseDragged(moved);
    EXPECT_TRUE(root->isAutoscrollRepeating());
    // Only one drag event is sent, so reaching three changes needs the repeated steps. The check
    // after the wait reports the case where they never came.
    testsupport::spinUntil([&] { return changes >= 3; });
    EXPECT_GE(changes, 3);
    const QMouseEvent release(QEvent::MouseButtonRelease, edge, edge, edge, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    root->mouseUp(release);
    EXPECT_FALSE(root->isAutoscrollRepeating()) << "the release stops the scrolling";
    // The handler refers to the local `changes`, so the gesture is taken off the cell before that
    // goes out of scope.
    cell->removePotentialGestures();
}

} // namespace
