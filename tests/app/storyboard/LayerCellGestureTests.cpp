/*
 * Drives the storyboard's layer cells with synthetic mouse input and checks what reaches the
 * model, the cursor, the menus and the undo history. A CellShow puts a document on screen, lets
 * its layout settle and empties the undo history; a test then finds a point in root view
 * coordinates, drags or clicks there, and compares the model before and after. Mapped strip
 * rectangles and findSubview decide which view a press reaches, and the history must be emptied
 * after any setup edits so that just the gesture's own step is left to check. Default durations,
 * the default for animation and the timeline scale outlive a single show, so keeper objects and
 * the CellShow destructor put them back. The later tests open context menus through the same root
 * view and read their items' titles, states and effects.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "assistants/SVMacMissingMediaFilePopoverView.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "stage/SVMacStageMenu.h"
#include "stage/SVMacZoomWarningPopoverView.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVStoryboardEditCommands.h"
#include "storyboard/SVStoryboardPopovers.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QMenu>
#include <functional>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::click;
using storyboardfixtures::drag;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using ViewMode = SVMacStoryboardViewMode;
using AuthoringState = SVMediaObject::AuthoringState;
using Strip = QRectF (SVMacStoryboardLayerView::*)() const;

// The defaults for new slides and transitions, put back after each test that drags them.
struct DefaultsKeeper {
    // Both values are read when the keeper is constructed, so it has to stand before the first
    // drag of a test. A failed ASSERT returns from the test early, and the destructor still runs
    // then.
    double slide = SVSlideObject::defaultDuration();
    double transition = SVTransitionObject::defaultDuration();
    ~DefaultsKeeper()
    {
        SVSlideObject::setDefaultDuration(slide);
        SVTransitionObject::setDefaultDuration(transition);
    }
};

// A CommandShow with its storyboard laid out at a fixed size, view mode and scale. Tests make a
// new one per case, so model edits and undo steps of one case do not reach the next.
struct CellShow : CommandShow {
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    // The scale is remembered for new storyboards: each test puts back the one it found.
    double keptScale = 1.0;
    // Members are initialised in their order of declaration: storyboard first, then keptScale,
    // which reads the scale through it. Swapping the two declarations would read through an empty
    // pointer. The body changes the scale later, so keptScale holds the value found.
    explicit CellShow(std::initializer_list<int> layerCounts, ViewMode mode = ViewMode::timeline, double scale = 1.0)
        : CommandShow(layerCounts), storyboard(document->windowController()->storyboardViewController()),
          keptScale(storyboard->timelineScale())
    {
        // The scene is shown before mode and scale are set, and the settling comes after all
        // three, so that the rectangles a test maps belong to the final layout.
        showScene(document, *storyboard, QSize(1600, 420));
        storyboard->setViewMode(mode);
        storyboard->setTimelineScale(scale);
        // Transitions that take time, so that their strips stand apart from the cells' edges.
        for (int i = 0; i < int(layerCounts.size()); ++i)
            slide(i)->transitionObject()->setDuration(1.0);
        // Long enough for a change of scale to have run its animation.
        settle(*storyboard, 600);
        // The setup's own edits must not stay in the history: tests ask for exactly one step, or
        // for none, after the gesture.
        undo().removeAllActions();
    }
    // Runs before the base class is torn down, so the document that owns the storyboard's window
    // is still there when the scale is put back.
    ~CellShow() { storyboard->setTimelineScale(keptScale); }
    // The view of the slide's first layer. It is looked up at each call rather than kept, so it
    // follows slides that are deleted or inserted.
    SVMacStoryboardLayerView *cell(int slideIndex) const { return storyboard->layerView(layer(slideIndex, 0)); }
    SVMacStoryboardRootView *root() const { return storyboard->rootView(); }
    // A point of the cell's strip, in the root view, where the press reaches the cell.
    std::optional<QPointF> onStrip(int slideIndex, Strip strip) const
    {
        // The strip methods answer in the cell's own coordinates with y pointing up. upwardToQt
        // flips them using the cell's height, and mapRectToParent then moves the result into the
        // root view, where presses are given.
        SVMacStoryboardLayerView *view = cell(slideIndex);
        const QRectF rect = view->mapRectToParent(
            SVMacStoryboardLayerView::upwardToQt(view->boundingRect().height()).mapRect((view->*strip)()));
        // Tries up to 25 points, the strip's centre first and then the other heights in the same
        // column. Neighbouring cells and tiles can cover part of a strip, so the centre alone may
        // belong to another view.
        for (const double fx : {0.5, 0.3, 0.7, 0.15, 0.85})
            for (const double fy : {0.5, 0.25, 0.75, 0.1, 0.9}) {
                const QPointF point(rect.left() + rect.width() * fx, rect.top() + rect.height() * fy);
                // The hit test of the root view decides, so a point is returned just when a press
                // there would go to this cell.
                if (root()->findSubview(point) == view)
                    return point;
            }
        // The strip is covered at all the points tried. Callers assert on the result before they
        // dereference it.
        return std::nullopt;
    }
};

TEST(LayerCellGestures, EachEdgeStripDragsItsDurationAsOneStepInTheTimeline)
{
    // Lives for the whole loop, so a default set by one case is still in force in the next. For
    // that reason the starting duration is read from each new show and not assumed.
    DefaultsKeeper keeper;
    struct Case {
        const char *what;
        int cell;
        Strip strip;
        double scale;
        // The horizontal distance in root view units. The figures in the table take 100 units
        // times the scale for one second: 50 / (100 * 1.0) = 0.5 s, and 50 / (100 * 0.5) = 1.0 s.
        // A negative distance shortens.
        double dx;
        // The duration that changes, and by how much.
        std::function<double(CellShow &)> duration;
        double change;
        // Chooses which default is checked after the drag: the one for new slides or the one for
        // new transitions.
        bool slideDefault;
    };
    // The index is captured by value, because the inner lambda outlives the call that makes it.
    // The show is passed in at the time of reading, since each case builds its own.
    const auto slideDuration = [](int i) { return [i](CellShow &s) { return s.slide(i)->duration(); }; };
    const auto transitionDuration = [](int i) {
        return [i](CellShow &s) { return s.slide(i)->transitionObject()->duration(); };
    };
    const Case cases[] = {
        {"the slide's strip at scale 1", 0, &SVMacStoryboardLayerView::slideDurationEdgeRect, 1.0, 50.0,
         slideDuration(0), 0.5, true},
        {"the slide's strip at scale 0.5", 0, &SVMacStoryboardLayerView::slideDurationEdgeRect, 0.5, 50.0,
         slideDuration(0), 1.0, true},
        // A later slide's incoming strip lies under the earlier cell's outgoing one, which drags the same
        // transition: the first slide's is its own.
        {"the incoming transition", 0, &SVMacStoryboardLayerView::incomingTransitionEdgeRect, 1.0, 30.0,
         transitionDuration(0), 0.3, false},
        {"the outgoing transition is the next slide's", 0, &SVMacStoryboardLayerView::outgoingTransitionEdgeRect, 1.0,
         -40.0, transitionDuration(1), -0.4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CellShow show({1, 1, 1}, ViewMode::timeline, c.scale);
        const auto from = show.onStrip(c.cell, c.strip);
        ASSERT_TRUE(from);
        // Read after the show is built and before the drag; both the expected change and the undo
        // check are measured from it.
        const double before = c.duration(show);
        EXPECT_EQ(show.root()->cursorAt(*from), Qt::SizeHorCursor);
        drag(*show.storyboard, *from, *from + QPointF(c.dx, 0.0));
        EXPECT_NEAR(c.duration(show), before + c.change, 1e-9);
        // A drag also makes the new length the default for later objects, so the default must
        // equal the dragged object's new duration.
        const double defaultDuration =
            c.slideDefault ? SVSlideObject::defaultDuration() : SVTransitionObject::defaultDuration();
        EXPECT_NEAR(defaultDuration, before + c.change, 1e-9);
        // The whole drag, however many mouse moves it takes, must come back with a single undo
        // named "Duration".
        show.undoTheOneStep(QStringLiteral("Duration"));
        // Compared exactly, unlike the tolerance used after the drag: undo has to restore the old
        // number itself, not one computed back from the distance.
        EXPECT_EQ(c.duration(show), before);
    }
}

// A press at a slide's right edge in the strip drags the slide's duration, in the cell's upper half (where
// it runs on over the next transition) as below it; it neither moves nor selects the layer.
TEST(LayerCellGestures, AtTheSlidesEdgeTheWholeHeightOfTheCellDragsTheDuration)
{
    DefaultsKeeper keeper;
    // Fractions of the cell's height measured from the top, since the root view's y grows
    // downwards: 0.2 lies in the upper half and 0.8 in the lower.
    for (const double fy : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(fy);
        CellShow show({1, 1, 1});
        SVMacStoryboardLayerView *view = show.cell(0);
        const QRectF cellRect = view->mapRectToParent(view->boundingRect());
        // One unit inside the right edge, as a point on the edge itself could be taken for the
        // neighbour's. The next assertion confirms that the press goes to this cell.
        const QPointF from(cellRect.right() - 1.0, cellRect.top() + cellRect.height() * fy);
        ASSERT_EQ(show.root()->findSubview(from), view);
        EXPECT_EQ(show.root()->cursorAt(from), Qt::SizeHorCursor);
        const double before = show.slide(0)->duration();
        drag(*show.storyboard, from, from + QPointF(50.0, 0.0));
        EXPECT_NEAR(show.slide(0)->duration(), before + 0.5, 1e-9);
        // A press taken for a layer drag could have moved the layer to another slide; its parent
        // shows that it stayed.
        EXPECT_EQ(show.layer(0, 0)->parent(), show.slide(0));
        show.undoTheOneStep(QStringLiteral("Duration"));
    }
}

// Around a slide's right edge, from its tile's header through its layer cell to the tile beneath: where
// the resize cursor shows, a press drags a duration.
TEST(LayerCellGestures, WhereverTheResizeCursorShowsAPressDragsADuration)
{
    CellShow show({1, 1, 1});
    SVMacStoryboardLayerView *view = show.cell(0);
    const QRectF cellRect = view->mapRectToParent(view->boundingRect());
    auto *tile = show.storyboard->slideView(show.slide(0));
    const QRectF tileRect = tile->mapRectToParent(tile->boundingRect());
    // The scan below measures its columns from the tile's right edge and uses them for the cell
    // too, which makes sense just while both edges coincide.
    ASSERT_EQ(tileRect.right(), cellRect.right());
    // The gestures that may lie under a resize cursor. They are matched by name, so renaming a
    // gesture in the view means changing it here as well.
    const QStringList durationDrags{QStringLiteral("dragSlideDuration()"),
                                    QStringLiteral("dragIncomingTransitionDuration()"),
                                    QStringLiteral("dragOutgoingTransitionDuration()")};
    // Counts of points where the resize cursor showed, split by whether the point lies inside the
    // cell's rectangle or elsewhere along the tile's edge.
    int resizeOverTheCell = 0, resizeOverTheTile = 0;
    // Walks a grid around the edge: rows 2 units apart over the tile's height, and 13 columns from
    // 6 units left of the edge to 6 units right of it.
    for (double y = tileRect.top() + 1.0; y < tileRect.bottom(); y += 2.0) {
        for (double x = tileRect.right() - 6.0; x <= tileRect.right() + 6.0; x += 1.0) {
            const QPointF point(x, y);
            const QMouseEvent press(QEvent::MouseButtonPress, point, point, point, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
            // Asks the root view which gesture a press would start, without sending the moves of a
            // drag, so the model keeps its durations over the whole scan.
            show.root()->setActiveGesture(press);
            const auto gesture = show.root()->activeGesture();
            // With no gesture the name is empty, which is not among the duration drags, so a
            // resize cursor over a point that starts nothing fails the test.
            const QString name = gesture ? gesture->name : QString();
            // Cleared before the cursor is read and before the next point, so that neither is
            // judged while an earlier press is still active.
            show.root()->clearActiveGesture();
            // The check runs one way: a resize cursor must mean a duration drag. Points with
            // another cursor are passed over, whatever a press there would do.
            if (show.root()->cursorAt(point) != Qt::SizeHorCursor)
                continue;
            EXPECT_TRUE(durationDrags.contains(name))
                << "at " << x << ", " << y << " the cursor shows a resize but a press starts " << name.toStdString();
            (cellRect.contains(point) ? resizeOverTheCell : resizeOverTheTile) += 1;
        }
    }
    // The cell's own strip, in its lower half, and the tile's edge above and below the cell show it.
    EXPECT_GT(resizeOverTheCell, 0);
    // Both counts have to be above zero, or the scan could pass without having met a single resize
    // cursor.
    EXPECT_GT(resizeOverTheTile, 0);
}

// A slide moved as a drop moves it (taken out, one like it put in after the next slide): the cells made for
// it stack by the slides' new order, so that the strip at the edge it now shares with the slide before it
// still drags that slide's duration, not the moved slide.
TEST(LayerCellGestures, AfterASlideIsMovedTheStripAtItsLeftEdgeStillDragsTheSlideBefore)
{
    // The drags below set the default slide duration, so it is kept here before the show is built.
    DefaultsKeeper keeper;
    CellShow show({1, 1, 1});
    show.controller->deleteObject(show.slide(0));
    // With slides A, B, C the deletion leaves B, C, and inserting at index 1 gives B, A', C. From
    // here on slide(0) is B, and the new A' shares B's right edge.
    show.controller->insert(authoringfixtures::slidesWithLayers({1}).front(), 1);
    // Lets the views for the changed order be made and moved into place before their rectangles
    // are read; the deletion and insertion then leave the history, so that each drag's step stands
    // alone.
    settle(*show.storyboard, 600);
    show.undo().removeAllActions();
    SVMacStoryboardLayerView *view = show.cell(0);
    // The same mapping as in onStrip, but without its search: the points are fixed, because which
    // view owns them is the thing under test.
    const QRectF strip = view->mapRectToParent(
        SVMacStoryboardLayerView::upwardToQt(view->boundingRect().height()).mapRect(view->slideDurationEdgeRect()));
    // One point in each half of the strip, so that a neighbour stacked over one side of it would
    // be noticed.
    for (const double fx : {0.25, 0.75}) {
        const QPointF from(strip.left() + strip.width() * fx, strip.center().y());
        EXPECT_EQ(show.root()->findSubview(from), view) << fx;
        const double before = show.slide(0)->duration();
        drag(*show.storyboard, from, from + QPointF(50.0, 0.0));
        EXPECT_NEAR(show.slide(0)->duration(), before + 0.5, 1e-9) << fx;
        // Undoing inside the loop brings the edge back, so the strip rectangle mapped before the
        // loop still fits the second point.
        show.undoTheOneStep(QStringLiteral("Duration"));
    }
}

// Three parts: a limit set by the model, a table of locks and slide states that allow or forbid a
// drag, and the places where there is no strip at all.
TEST(LayerCellGestures, TheModelsLimitsHoldAndTheTransitionsLockDecidesDragAndCursorAlike)
{
    DefaultsKeeper keeper;
    {
        SCOPED_TRACE("a transition dragged past its slide stops at the slide's length");
        CellShow show({1, 1});
        const auto from = show.onStrip(0, &SVMacStoryboardLayerView::incomingTransitionEdgeRect);
        ASSERT_TRUE(from);
        // At scale 1 this asks for 50 seconds more, taken as 100 units a second. The transition
        // has to stop at exactly the slide's duration, hence the comparison without a tolerance.
        drag(*show.storyboard, *from, *from + QPointF(5000.0, 0.0));
        EXPECT_EQ(show.slide(0)->transitionObject()->duration(), show.slide(0)->duration());
    }
    struct Case {
        const char *what;
        // Puts the model into the state under test. It runs on a finished show, before the layout
        // settles again and the history is emptied.
        std::function<void(CellShow &)> prepare;
        int cell;
        Strip strip;
        // One expectation for three things: whether the cursor shows a resize, whether a duration
        // changes and whether a "Duration" step is recorded. They must agree in each case.
        bool drags;
    };
    const Case cases[] = {
        {"a locked transition of an unlocked slide",
         [](CellShow &s) { s.slide(0)->transitionObject()->setLocked(true); }, 0,
         &SVMacStoryboardLayerView::incomingTransitionEdgeRect, false},
        {"an unlocked transition of a locked slide", [](CellShow &s) { s.slide(0)->setLocked(true); }, 0,
         &SVMacStoryboardLayerView::incomingTransitionEdgeRect, true},
        {"the outgoing strip follows the next transition's lock",
         [](CellShow &s) { s.slide(1)->transitionObject()->setLocked(true); }, 0,
         &SVMacStoryboardLayerView::outgoingTransitionEdgeRect, false},
        {"a locked slide's own duration", [](CellShow &s) { s.slide(0)->setLocked(true); }, 0,
         &SVMacStoryboardLayerView::slideDurationEdgeRect, false},
        {"a slide that waits for an audio marker",
         [](CellShow &s) { s.slide(0)->setContinueType(SVSlideObject::ContinueType::audioMarker); }, 0,
         &SVMacStoryboardLayerView::slideDurationEdgeRect, false},
        {"its transitions still drag",
         [](CellShow &s) { s.slide(0)->setContinueType(SVSlideObject::ContinueType::audioMarker); }, 0,
         &SVMacStoryboardLayerView::incomingTransitionEdgeRect, true},
        {"a slide in a folded chapter",
         [](CellShow &s) {
             // The chapter has to exist before it can be folded, since chapterObject() is read
             // from the slide right after the chapter is added.
             s.controller->addChapterObject(s.slide(0));
             s.slide(0)->chapterObject()->setExpanded(false);
         },
         0, &SVMacStoryboardLayerView::slideDurationEdgeRect, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CellShow show({1, 1});
        c.prepare(show);
        // Locks, folding and continue types can alter the views, so the strip is looked up after
        // they have settled. Clearing the history next keeps the preparation from being taken for
        // the drag's step.
        settle(*show.storyboard);
        show.undo().removeAllActions();
        const auto from = show.onStrip(c.cell, c.strip);
        ASSERT_TRUE(from);
        // Reads all four durations, so a drag that wrongly changed a neighbour's value in a
        // forbidden case would show up too.
        const auto durations = [&show] {
            return std::vector<double>{show.slide(0)->duration(), show.slide(1)->duration(),
                                       show.slide(0)->transitionObject()->duration(),
                                       show.slide(1)->transitionObject()->duration()};
        };
        const std::vector<double> before = durations();
        EXPECT_EQ(show.root()->cursorAt(*from) == Qt::SizeHorCursor, c.drags);
        // Drags to the left to shorten: a transition of 1.0 s would go to 0.7 s. Growing could run
        // into the slide's length as a limit and hide whether the drag was allowed.
        drag(*show.storyboard, *from, *from + QPointF(-30.0, 0.0));
        EXPECT_EQ(durations() != before, c.drags);
        // The history was empty before the drag, so this name can come from the drag alone.
        EXPECT_EQ(show.undo().undoActionName() == QStringLiteral("Duration"), c.drags);
    }
    {
        SCOPED_TRACE("the storyboard mode has no strips and the last slide no outgoing one");
        CellShow show({1, 1});
        // An empty list would let the loop below pass without looking at anything. Cell 1 belongs
        // to the last slide, which has no following transition to drag.
        EXPECT_FALSE(show.cell(1)->potentialAuthoringGestures().empty());
        for (const SVMacGesture &gesture : show.cell(1)->potentialAuthoringGestures())
            if (gesture.name == QStringLiteral("dragOutgoingTransitionDuration()")) {
                EXPECT_TRUE(gesture.cursorRects().empty());
            }
        show.storyboard->setViewMode(ViewMode::storyboard);
        settle(*show.storyboard);
        // A point just inside the cell's lower right corner. The tests above find the resize
        // cursor along this edge in the timeline; in the storyboard mode it must not appear.
        const QRectF frame = show.cell(0)->frame();
        EXPECT_NE(show.root()->cursorAt(QPointF(frame.right() - 1.0, frame.bottom() - 2.0)), Qt::SizeHorCursor);
    }
}

// Separates two questions for each warning state: whether a press on the icon is recognised, and
// which popover content the cell would supply. The last part joins them with a real click.
TEST(LayerCellGestures, TheAlertIconExplainsTheWarningsThatHaveAnExplanation)
{
    struct Case {
        AuthoringState state;
        bool suppressed;
        bool recognized;
        std::function<bool(QWidget *)> opens;
    };
    // Each check also accepts null. A dynamic_cast of null gives null, which counts as false, so a
    // missing popover fails the cases that expect one and passes the cases that expect none.
    const auto none = [](QWidget *content) { return content == nullptr; };
    const auto missing = [](QWidget *content) { return dynamic_cast<SVMacMissingMediaFilePopoverView *>(content); };
    const auto zoom = [](QWidget *content) { return dynamic_cast<SVMacZoomWarningPopoverView *>(content); };
    const Case cases[] = {
        {AuthoringState::missingMediaFile, false, true, missing},
        {AuthoringState::missingMediaFile, true, true, missing},
        {AuthoringState::zoomWarning, false, true, zoom},
        // Suppressed warnings take no click; what the icon would open stays the same.
        {AuthoringState::zoomWarning, true, false, zoom},
        {AuthoringState::fileFormatWarning, false, true, none},
        {AuthoringState::ok, false, false, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << (c.suppressed ? " suppressed" : ""));
        CellShow show({1}, ViewMode::storyboard);
        show.slide(0)->setSuppressWarnings(c.suppressed);
        show.layer(0, 0)->setAuthoringState(c.state);
        // The state is set first and the layout settled after it, so that the icon's rectangle is
        // read from a cell that already reflects the warning.
        settle(*show.storyboard);
        SVMacStoryboardLayerView *cell = show.cell(0);
        // The icon's rectangle has y pointing up like the strips, so it is flipped by the cell's
        // height before its centre is mapped into the root view.
        const QPointF icon = cell->mapToParent(SVMacStoryboardLayerView::upwardToQt(cell->boundingRect().height())
                                                   .mapRect(cell->alertIconRect())
                                                   .center());
        const QMouseEvent press(QEvent::MouseButtonPress, icon, icon, icon, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        // Stays false when the cell offers no such gesture, so an absent gesture and one that
        // declines the press count alike.
        bool recognized = false;
        for (const SVMacGesture &gesture : cell->potentialAuthoringGestures())
            if (gesture.name == QStringLiteral("clickAlertIcon()"))
                recognized = gesture.recognize(press);
        EXPECT_EQ(recognized, c.recognized);
        // The caller owns the widget, so it is freed at the end of each turn. Asking for it
        // directly, without a click, makes it possible to check the suppressed warning as well.
        const std::unique_ptr<QWidget> content(cell->alertPopoverContent());
        EXPECT_TRUE(c.opens(content.get()));
    }
    // A click on the icon of a missing file opens its popover at the cell.
    CellShow show({1}, ViewMode::storyboard);
    show.layer(0, 0)->setAuthoringState(AuthoringState::missingMediaFile);
    settle(*show.storyboard);
    SVMacStoryboardLayerView *cell = show.cell(0);
    click(*show.storyboard, cell->mapToParent(SVMacStoryboardLayerView::upwardToQt(cell->boundingRect().height())
                                                  .mapRect(cell->alertIconRect())
                                                  .center()));
    // Checked before the content is asked for, because without an open popover there would be
    // nothing to dereference.
    ASSERT_TRUE(SVStoryboardPopovers::current());
    EXPECT_TRUE(dynamic_cast<SVMacMissingMediaFilePopoverView *>(SVStoryboardPopovers::current()->content()));
    // The current popover is held outside the show, so it is closed here while the cell it belongs
    // to still exists.
    SVStoryboardPopovers::current()->close();
}

TEST(LayerCellGestures, ADoubleClickOpensTheOptionsAndAPlaybackClickJumps)
{
    CellShow show({1, 1}, ViewMode::storyboard);
    const auto tabs = show.document->windowController()->sidebarTabs();
    // Both tab accessors are callables that may be empty, so they are tested before they are
    // called.
    ASSERT_TRUE(tabs && tabs->setSelectedTab && tabs->selectedTab);
    // Starts from a fixed tab, so that the result does not depend on the tab that happened to be
    // in front.
    tabs->setSelectedTab(0);
    storyboardfixtures::doubleClick(*show.storyboard, show.cell(1)->frame().center());
    EXPECT_EQ(tabs->selectedTab(), optionsSidebarTab);

    // The observer writes into this vector by reference. It is declared before the token, so it is
    // destroyed after it.
    std::vector<qint64> jumps;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("jumpToSlide"), nullptr,
        [&](const platform::Notification &note) { jumps.push_back(note.userInfo.value("index").toLongLong()); });
    // The click is made in playback mode, where it jumps. Authoring mode is put back before the
    // check, so that a failure does not leave the view in playback.
    show.root()->setMode(SVControllerMode::playback);
    click(*show.storyboard, show.cell(0)->frame().center());
    show.root()->setMode(SVControllerMode::authoring);
    // Comparing the whole vector demands exactly one notification, carrying the index of the
    // clicked slide, which is 0.
    EXPECT_EQ(jumps, std::vector<qint64>{0});
}

} // namespace

namespace {

// Flattens one level of a menu into text, with "-" for a separator, so that a single comparison
// checks order, grouping and titles. Submenus appear by their title alone.
QStringList titles(const QMenu &menu)
{
    QStringList found;
    for (const QAction *action : menu.actions())
        found << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return found;
}

// Returns the first action with exactly this title, or null. The menu keeps ownership, so the
// action must not be used after the menu is gone.
QAction *itemTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Builds the menu for a right press without showing it, so no event loop blocks the test. Asking
// for it can change the selection and the playhead, which the tests rely on. The caller owns the
// menu.
std::unique_ptr<QMenu> menuOver(const CellShow &show, QPointF point)
{
    const QMouseEvent press(QEvent::MouseButtonPress, point, point, point, Qt::RightButton, Qt::RightButton,
                            Qt::NoModifier);
    return std::unique_ptr<QMenu>(show.root()->menuFor(press));
}

TEST(LayerCellMenu, AContextClickSelectsTheCellUnlessItIsSelectedAndOffersItsSections)
{
    CellShow show({1, 2}, ViewMode::storyboard);
    // Playhead and selection both start on the first slide, so the move to the second slide's
    // layer is visible in each of them.
    show.controller->setPlayhead(0, false, false);
    show.selectLayers({show.layer(0, 0)});
    auto menu = menuOver(show, show.storyboard->layerView(show.layer(1, 1))->frame().center());
    ASSERT_TRUE(menu);
    EXPECT_EQ(show.controller->playhead(), 1);
    EXPECT_TRUE(show.controller->isSelected(show.layer(1, 1)));
    EXPECT_FALSE(show.controller->isSelected(show.layer(0, 0)));
    // Selecting by a context click is an undoable step of its own.
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
    QStringList expected = {QStringLiteral("Animation"), QStringLiteral("Layer"), QStringLiteral("Mask"),
                            QStringLiteral("File"),      QStringLiteral("-"),     QStringLiteral("Cut"),
                            QStringLiteral("Copy"),      QStringLiteral("Paste")};
    // This item depends on what the pasteboard holds at the time, so the expected list asks the
    // same edit commands instead of assuming an answer.
    if (show.storyboard->selection().editCommands().canPasteOnTop())
        expected << QStringLiteral("Paste on Top");
    expected << QStringLiteral("Delete") << QStringLiteral("-") << QStringLiteral("Locked");
    EXPECT_EQ(titles(*menu), expected);

    // On a selected cell both selected layers stay, and "Locked" flips each of them as one step.
    show.selectLayers({show.layer(1, 0), show.layer(1, 1)});
    // Makes the two layers differ: the first is locked, the second is not. The item then shows no
    // check mark, and choosing it swaps them to unlocked and locked.
    show.layer(1, 0)->setLocked(true);
    show.undo().removeAllActions();
    menu = menuOver(show, show.storyboard->layerView(show.layer(1, 1))->frame().center());
    ASSERT_TRUE(menu);
    // The clicked cell was already selected, so building the menu must not record a selection
    // step.
    EXPECT_FALSE(show.undo().canUndo());
    QAction *locked = itemTitled(*menu, QStringLiteral("Locked"));
    ASSERT_TRUE(locked);
    EXPECT_FALSE(locked->isChecked());
    locked->trigger();
    EXPECT_FALSE(show.layer(1, 0)->locked());
    EXPECT_TRUE(show.layer(1, 1)->locked());
    // A single undo has to put both layers back, which shows that the two flips were recorded
    // together.
    show.undoTheOneStep(QStringLiteral("Locked"));
    EXPECT_TRUE(show.layer(1, 0)->locked());
    EXPECT_FALSE(show.layer(1, 1)->locked());
}

using MenuState = HVMenuItemHandler::State;

// A check mark can say just on or off, so the three-way state, including mixed, is read from a
// dynamic property of the action. An action without that property reads as the state numbered 0.
MenuState stateOf(const QAction &item)
{
    return MenuState(item.property(SVMacStageMenu::stateProperty).toInt());
}

// The item at the end of a path of submenu titles.
QAction *itemAt(const QMenu &menu, const QStringList &path)
{
    // For {"File", "Fill Stage"} the first step finds "File" and enters its submenu, and the
    // second returns the item. A title that is not found, an item without a submenu midway, or an
    // empty path gives null.
    const QMenu *level = &menu;
    for (qsizetype step = 0; level && step < path.size(); ++step) {
        QAction *item = itemTitled(*level, path[step]);
        if (!item || step == path.size() - 1)
            return item;
        level = item->menu();
    }
    return nullptr;
}

// Whether new slides animate, put back after each test that changes it.
struct AnimatedKeeper {
    bool kept = SVSlideObject::defaultAnimated();
    ~AnimatedKeeper() { SVSlideObject::setDefaultAnimated(kept); }
};

// Two selected layers, one in each of two selected slides; the right click goes to the second one's cell.
TEST(LayerCellMenu, ItsSectionsActOnEverySelectedLayerAsOneNamedStep)
{
    using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
    using Slides = std::vector<std::shared_ptr<SVSlideObject>>;
    // One menu item in one starting situation: prepare sets up the objects, path finds the item,
    // state and enabled are what it must show, and chosen and step are what triggering it must
    // leave behind.
    struct Case {
        const char *name;
        std::function<void(const Slides &, const Layers &)> prepare;
        QStringList path;
        MenuState state;
        bool enabled;
        // What the two layers (or slides) hold once the item is chosen; empty for an item left unchosen.
        std::function<bool(const Slides &, const Layers &)> chosen;
        QString step;
    };
    const QString file = QStringLiteral("File");
    const QString animation = QStringLiteral("Animation");
    // The two flags are captured by value, so each table entry carries its own pair after this
    // helper has returned.
    const auto placeholders = [](bool first, bool second) {
        return [first, second](const Slides &, const Layers &layers) {
            layers[0]->setIsPlaceholder(first);
            layers[1]->setIsPlaceholder(second);
        };
    };
    // Behaviours are plain numbers. The cases here tie them to titles: 0 Do Nothing, 1 Fit to
    // Stage, 2 Fill Stage, 5 Fit to Mask, 6 Fill Mask.
    const auto behaviors = [](qint64 first, qint64 second) {
        return [first, second](const Slides &, const Layers &layers) {
            for (const auto &layer : layers)
                layer->setIsPlaceholder(true);
            layers[0]->setFileReplaceBehavior(first);
            layers[1]->setFileReplaceBehavior(second);
        };
    };
    const auto lockedPlaceholders = [](const Slides &, const Layers &layers) {
        for (const auto &layer : layers) {
            layer->setIsPlaceholder(true);
            layer->setLocked(true);
        }
    };
    const Case cases[] = {
        {"placeholder flags that differ: each turns its own over",
         placeholders(true, false),
         {file, QStringLiteral("Is Placeholder")},
         MenuState::mixed,
         true,
         [](const Slides &, const Layers &l) { return !l[0]->isPlaceholder() && l[1]->isPlaceholder(); },
         QStringLiteral("Is Placeholder")},
        {"placeholder flags both on",
         placeholders(true, true),
         {file, QStringLiteral("Is Placeholder")},
         MenuState::on,
         true,
         [](const Slides &, const Layers &l) { return !l[0]->isPlaceholder() && !l[1]->isPlaceholder(); },
         QStringLiteral("Is Placeholder")},
        {"gray styles that differ",
         [](const Slides &, const Layers &l) {
             for (const auto &layer : l)
                 layer->setIsPlaceholder(true);
             // Both layers are placeholders but just the second has the style, hence mixed.
             // Choosing the item flips each layer's own flag, so the style passes from the second
             // to the first.
             l[1]->setApplyPlaceholderStyle(true);
         },
         {file, QStringLiteral("Gray Style")},
         MenuState::mixed,
         true,
         [](const Slides &, const Layers &l) {
             return l[0]->applyPlaceholderStyle() && !l[1]->applyPlaceholderStyle();
         },
         QStringLiteral("Gray Style")},
        {"gray style offered while one layer is a placeholder",
         placeholders(false, true),
         {file, QStringLiteral("Gray Style")},
         MenuState::off,
         true,
         {},
         {}},
        {"behaviours fit stage and fill mask: fit stage mixed",
         behaviors(1, 6),
         {file, QStringLiteral("Fit to Stage")},
         MenuState::mixed,
         true,
         [](const Slides &, const Layers &l) {
             // Behaviours are set, not flipped: from 1 and 6 both layers end at 1.
             return l[0]->fileReplaceBehavior() == 1 && l[1]->fileReplaceBehavior() == 1;
         },
         QStringLiteral("Placeholder Behavior")},
        {"behaviours fit stage and fill mask: fill mask mixed",
         behaviors(1, 6),
         {file, QStringLiteral("Fill Mask")},
         MenuState::mixed,
         true,
         {},
         {}},
        {"behaviours fit stage and fill mask: fill stage off",
         behaviors(1, 6),
         {file, QStringLiteral("Fill Stage")},
         MenuState::off,
         true,
         {},
         {}},
        {"both doing nothing", behaviors(0, 0), {file, QStringLiteral("Do Nothing")}, MenuState::on, true, {}, {}},
        {"one unlocked layer is enough",
         [](const Slides &, const Layers &l) {
             // The first layer is locked and the second is not, so the item stays enabled.
             // Choosing it must give 5 to the second layer and leave the locked one as it was.
             l[0]->setIsPlaceholder(true);
             l[0]->setLocked(true);
         },
         {file, QStringLiteral("Fit to Mask")},
         MenuState::off,
         true,
         [](const Slides &, const Layers &l) {
             return l[0]->fileReplaceBehavior() != 5 && l[1]->fileReplaceBehavior() == 5;
         },
         QStringLiteral("Placeholder Behavior")},
        {"every layer locked: placeholder items disabled",
         lockedPlaceholders,
         {file, QStringLiteral("Is Placeholder")},
         MenuState::on,
         false,
         {},
         {}},
        {"every layer locked: behaviours disabled",
         lockedPlaceholders,
         {file, QStringLiteral("Fill Layer (Preserving Animation)")},
         MenuState::on,
         false,
         {},
         {}},
        {"animated and still slides: all animate, and so do new ones",
         [](const Slides &s, const Layers &) {
             // Unlike the flags above, a mixed state does not flip slide by slide: both slides are
             // switched on. The default starts as false so that its change to true can be seen.
             s[0]->setAnimated(true);
             s[1]->setAnimated(false);
             SVSlideObject::setDefaultAnimated(false);
         },
         {animation, QStringLiteral("Enabled")},
         MenuState::mixed,
         true,
         [](const Slides &s, const Layers &) {
             return s[0]->animated() && s[1]->animated() && SVSlideObject::defaultAnimated();
         },
         QStringLiteral("Animation")},
        {"animated slides: all stop, and new ones do not animate",
         [](const Slides &s, const Layers &) {
             // With both slides animated the item reads on, and choosing it switches both off
             // along with the default for new slides.
             for (const auto &slide : s)
                 slide->setAnimated(true);
         },
         {animation, QStringLiteral("Enabled")},
         MenuState::on,
         true,
         [](const Slides &s, const Layers &) {
             return !s[0]->animated() && !s[1]->animated() && !SVSlideObject::defaultAnimated();
         },
         QStringLiteral("Animation")},
        {"every selected slide locked",
         [](const Slides &s, const Layers &) {
             for (const auto &slide : s)
                 slide->setLocked(true);
         },
         {animation, QStringLiteral("Enabled")},
         MenuState::on,
         false,
         {},
         {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Made before the show in each turn, so it outlives the show, and the default that a case
        // has changed is put back before the next case starts.
        AnimatedKeeper keeper;
        CellShow show({1, 1}, ViewMode::storyboard);
        const Slides slides{show.slide(0), show.slide(1)};
        const Layers layers{show.layer(0, 0), show.layer(1, 0)};
        // The order matters: the objects are prepared, then selected, and the history is emptied
        // last, so neither the preparation nor the selection counts as an undo step.
        test.prepare(slides, layers);
        show.controller->select(slides, layers, {}, false);
        show.undo().removeAllActions();
        auto menu = menuOver(show, show.storyboard->layerView(layers[1])->frame().center());
        ASSERT_TRUE(menu);
        // The menu is built after the preparation, as its states and enabled flags are those of
        // the moment it is made.
        QAction *item = itemAt(*menu, test.path);
        ASSERT_TRUE(item);
        EXPECT_EQ(stateOf(*item), test.state);
        EXPECT_EQ(item->isEnabled(), test.enabled);
        EXPECT_FALSE(show.undo().canUndo()) << "a selected cell's menu changed the selection";
        // An empty function marks a case that checks the item's look alone. Its step is empty too
        // and is not used.
        if (!test.chosen)
            continue;
        item->trigger();
        EXPECT_TRUE(test.chosen(slides, layers));
        show.undoTheOneStep(test.step);
    }
}

// Both layers already have behaviour 2, so "Fill Stage" is on; choosing it again gives each layer
// the value it holds, and the undo history must stay empty.
TEST(LayerCellMenu, AChoiceThatChangesNothingLeavesNoStep)
{
    CellShow show({1, 1}, ViewMode::storyboard);
    const std::vector<std::shared_ptr<SVVisualObject>> layers{show.layer(0, 0), show.layer(1, 0)};
    for (const auto &layer : layers) {
        layer->setIsPlaceholder(true);
        layer->setFileReplaceBehavior(2);
    }
    show.controller->select({show.slide(0), show.slide(1)}, layers, {}, false);
    show.undo().removeAllActions();
    auto menu = menuOver(show, show.storyboard->layerView(layers[0])->frame().center());
    ASSERT_TRUE(menu);
    QAction *fillStage = itemAt(*menu, {QStringLiteral("File"), QStringLiteral("Fill Stage")});
    ASSERT_TRUE(fillStage);
    EXPECT_EQ(stateOf(*fillStage), MenuState::on);
    fillStage->trigger();
    EXPECT_FALSE(show.undo().canUndo());
}

// The show's second slide has no layer, so there is no layer cell to click. Its blank view must
// hand out the slide tile's menu and still move the playhead to that slide.
TEST(LayerCellMenu, ASlideWithoutLayersOffersItsTilesMenuInItsBlankCell)
{
    CellShow show({1, 0}, ViewMode::storyboard);
    SVMacStoryboardObjectView *blank = nullptr;
    // objectViews holds views of several kinds; the cast passes over those that are not blank
    // cells, and the slide comparison picks the one standing for the slide without layers.
    for (auto *view : show.storyboard->objectViews())
        if (auto *cell = dynamic_cast<SVMacStoryboardBlankView *>(view); cell && cell->slideObject() == show.slide(1))
            blank = cell;
    ASSERT_TRUE(blank);
    const auto menu = menuOver(show, blank->frame().center());
    ASSERT_TRUE(menu);
    // The menu is told apart by its object name, which names the slide view and not the layer
    // view.
    EXPECT_EQ(menu->objectName(), QStringLiteral("SVMacStoryboardSlideView.contextMenu"));
    EXPECT_EQ(show.controller->playhead(), 1);
}

} // namespace
