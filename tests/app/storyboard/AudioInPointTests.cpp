/*
 * Drives an audio item's view in a shown storyboard with synthetic presses, drags and clicks, then
 * checks the model, the undo stack, the popovers and the tile layout. Two local fixtures prepare
 * the show without undo registration and empty the undo stack last, so a step found later comes
 * from the test itself. Dragging and timeline tests rely on 100 points per second, which turns
 * distances into in points and slide widths. Results that arrive late are awaited with settle,
 * while checks placed before it prove what happens synchronously.
 */
#include "AudioItemFixtures.h"

#include "assistants/SVMacAudioDurationWarningPopoverView.h"
#include "assistants/SVMacLoadDurationWarningPopoverView.h"
#include "assistants/SVMacMissingMediaFilePopoverView.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"

#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardRootView.h"

#include "platform/widgets/HVPopover.h"

#include <QApplication>
#include <cmath>
#include <limits>

namespace {

using audioitemfixtures::SongShow;
using storyboardfixtures::click;
using storyboardfixtures::drag;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;
using AuthoringState = SVMediaObject::AuthoringState;

// Four one-second slides; the item spans slides 1 and 2 of the music track, its sound starting 2 s into the
// file and playing up to 10 s. In the timeline (scale 1) a second is 100 points.
struct InPointShow {
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;

    explicit InPointShow(Mode mode = Mode::timeline, bool selected = true)
    {
        // Starts at slide index 1 on track 0 and lasts two slides.
        audio = show.addAudio(1, 0, 2);
        show.undo().makeChangesWithoutUndoRegistration([&] {
            audio->setInPoint(2.0);
            if (selected)
                show.controller->audioObjectsController()->addSelectedObject(audio, false);
        });
        // Only the timeline is switched to; for the storyboard mode the view keeps the mode it
        // came up with.
        if (mode == Mode::timeline)
            show.timeline(1.0);
        // Past the item's first evaluation of its warning.
        settle(*show.storyboard, 200);
        // Must stay last: the tests read canUndo() as "the gesture left a step", which holds only
        // from an empty stack.
        show.undo().removeAllActions();
    }
    // Looked up anew on every call, so no reference is kept across a layout. The item must have a
    // view, as the pointer is dereferenced unchecked.
    SVMacStoryboardAudioView &item() const { return *show.item(audio); }
    // An Alt-drag from the item's middle by dx points.
    void altDrag(double dx, Qt::KeyboardModifiers modifiers = Qt::AltModifier)
    {
        // Taken before the drag starts, so both end points derive from the same frame even if the
        // item is laid out during it.
        const QPointF from = item().frame().center();
        drag(*show.storyboard, from, from + QPointF(dx, 0.0), modifiers, 5);
        settle(*show.storyboard);
    }
    // The centre of an alert icon (upward rectangle of the item) in the root view.
    QPointF iconCentre(const QRectF &icon) const
    {
        // Icon rectangles count y upwards from the item's bottom edge, so they are flipped with
        // the item's current height before being mapped to its parent.
        const QRectF inItem = SVMacStoryboardLayerView::upwardToQt(item().boundingRect().height()).mapRect(icon);
        return item().mapToParent(inItem.center());
    }
};

TEST(AudioInPoint, AltDragSlidesTheSoundWithinTheFileAsOneStep)
{
    struct Case {
        const char *what;
        Mode mode;
        bool selected;
        bool locked;
        Qt::KeyboardModifiers modifiers;
        // In points, positive to the right. The in point moves the other way: 2.0 - dx / 100, held
        // between 0 and the out point of 10.
        double dx;
        // Expected in point; a step "In Point" whenever it changed.
        double inPoint;
    };
    // Worked through: 50 gives 2.0 - 0.5 = 1.5; 400 gives -2.0, held at 0; -1200 gives 14.0, held
    // at 10. The last three rows would also give 1.5 but must be refused because of mode,
    // selection or lock.
    const Case cases[] = {
        {"right by half a second brings an earlier part", Mode::timeline, true, false, Qt::AltModifier, 50.0, 1.5},
        {"left by half a second brings a later part", Mode::timeline, true, false, Qt::AltModifier, -50.0, 2.5},
        {"never before the file's start", Mode::timeline, true, false, Qt::AltModifier, 400.0, 0.0},
        {"never past the out point", Mode::timeline, true, false, Qt::AltModifier, -1200.0, 10.0},
        {"back where it started", Mode::timeline, true, false, Qt::AltModifier, 0.0, 2.0},
        {"in the storyboard mode", Mode::storyboard, true, false, Qt::AltModifier, 50.0, 2.0},
        {"on an unselected item", Mode::timeline, false, false, Qt::AltModifier, 50.0, 2.0},
        {"on a locked item", Mode::timeline, true, true, Qt::AltModifier, 50.0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InPointShow s(c.mode, c.selected);
        // Locked only after the fixture has emptied the undo stack, hence without registration, to
        // keep the stack empty.
        if (c.locked)
            s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setLocked(true); });
        s.altDrag(c.dx, c.modifiers);
        EXPECT_NEAR(s.audio->inPoint(), c.inPoint, 1e-9);
        const bool changed = c.inPoint != 2.0;
        // An unchanged row passes with an empty stack or with a top step of another name; only an
        // "In Point" step is ruled out.
        EXPECT_EQ(s.show.undo().canUndo() && s.show.undo().undoActionName() == QStringLiteral("In Point"), changed);
        // Checked just for rows where the drag can take hold, including the one that ends where it
        // began.
        if (c.mode == Mode::timeline && c.selected && !c.locked) {
            EXPECT_EQ(s.show.storyboard->scene().layoutScheduling(),
                      SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0))
                << "layouts are coalesced again after the drag";
        }
        if (!changed)
            continue;
        // A single undo must restore 2.0 and leave the stack empty; a step per mouse move would
        // leave more behind.
        s.show.undo().undo();
        EXPECT_EQ(s.audio->inPoint(), 2.0);
        EXPECT_FALSE(s.show.undo().canUndo()) << "the whole drag was one step";
    }
}

TEST(AudioInPoint, BrokenTrimPointsClampAgainstTheFilesStartOrChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        double in, out;
        double dx;
        // Expected in point; none: unchanged (also for NaN), with no step.
        std::optional<double> inPoint;
    };
    // A drag of 10 points takes 0.1 s off. Row one: 1.9 is limited to -1.0 by the out point, then
    // raised to 0, so the file's start wins. Row two: 4.9 is limited to 3.0. Row three has no
    // number to start from, so nothing is written.
    const Case cases[] = {
        {"a negative out point leaves only the file's start", 2.0, -1.0, 10.0, 0.0},
        {"an in point after the out point is brought back within it", 5.0, 3.0, 10.0, 3.0},
        {"an in point that is no number stays", nan, 10.0, 10.0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InPointShow s;
        SVAudioObject::Values values = s.audio->values();
        values.inPoint = c.in;
        values.outPoint = c.out;
        // Called outside a no-registration block, so the canUndo() check of the NaN row also
        // relies on this call leaving no step.
        s.audio->setValues(values);
        s.altDrag(c.dx);
        if (c.inPoint) {
            EXPECT_EQ(s.audio->inPoint(), *c.inPoint);
            EXPECT_EQ(s.show.undo().undoActionName(), QStringLiteral("In Point"));
        } else {
            // NaN compares unequal even to itself, so an equality check could not show that it was
            // kept.
            EXPECT_TRUE(std::isnan(s.audio->inPoint()));
            EXPECT_FALSE(s.show.undo().canUndo());
        }
    }
}

// The first segment's tmin is a time in the file, so it must equal the in point: 2.0 before the
// drag, 1.5 after 50 points. The segments are fetched again after the drag.
TEST(AudioInPoint, TheWaveformFollowsTheInPoint)
{
    InPointShow s;
    ASSERT_FALSE(s.item().segments().empty());
    EXPECT_NEAR(s.item().segments().front().tmin, 2.0, 1e-6);
    s.altDrag(50.0);
    ASSERT_FALSE(s.item().segments().empty());
    EXPECT_NEAR(s.item().segments().front().tmin, 1.5, 1e-6);
}

// Each open popover's content, one per kind.
template <class Content> Content *shownPopover()
{
    // Searches the widgets of the whole application, so a popover left open by an earlier case
    // would be found too; callers close them all first. The visibility test skips content that is
    // hidden but not yet destroyed.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *content = dynamic_cast<Content *>(widget); content && content->isVisible())
            return content;
    return nullptr;
}

TEST(AudioAlertIcon, AClickExplainsTheWarningInItsPopover)
{
    struct Case {
        const char *what;
        AuthoringState state;
        bool suppressed;
        // The popover's kind and style, or none.
        std::function<QWidget *()> shown;
        // Compared only when a popover is found, so the 0 in rows without one is never read.
        int style;
    };
    const auto missing = [] { return shownPopover<SVMacMissingMediaFilePopoverView>(); };
    const auto duration = [] { return shownPopover<SVMacAudioDurationWarningPopoverView>(); };
    const auto load = [] { return shownPopover<SVMacLoadDurationWarningPopoverView>(); };
    // Suppressing warnings on the slide silences the duration and load time warnings, but not a
    // missing file.
    const Case cases[] = {
        {"missing file", AuthoringState::missingMediaFile, false, missing, 2},
        {"missing file, warnings suppressed", AuthoringState::missingMediaFile, true, missing, 2},
        {"duration warning", AuthoringState::mediaDurationWarning, false, duration, 1},
        {"duration warning, suppressed", AuthoringState::mediaDurationWarning, true, nullptr, 0},
        {"load time warning", AuthoringState::mediaLoadTimeWarning, false, load, 1},
        {"load time warning, suppressed", AuthoringState::mediaLoadTimeWarning, true, nullptr, 0},
        {"an item in order", AuthoringState::ok, false, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::HVPopover::closeAll();
        InPointShow s(Mode::storyboard, false);
        s.show.undo().makeChangesWithoutUndoRegistration([&] {
            s.audio->setAuthoringState(c.state);
            // Slide 1 is the one the item starts on.
            s.show.slide(1)->setSuppressWarnings(c.suppressed);
        });
        // Bound once, so that begin, end and the iterator found belong to the same container.
        const auto &gestures = s.item().potentialAuthoringGestures();
        const auto alert = std::find_if(gestures.begin(), gestures.end(), [](const SVMacGesture &g) {
            return g.name == QStringLiteral("clickAlertIcon()");
        });
        ASSERT_NE(alert, gestures.end());
        const QPointF at = s.iconCentre(s.item().alertIconRect1());
        const QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Asks the gesture directly before the real click: it must refuse the press when there is
        // nothing to explain. An empty std::function converts to false, which makes `shown` double
        // as the expected answer.
        EXPECT_EQ(alert->recognize(press), bool(c.shown));
        click(*s.show.storyboard, at);
        QWidget *content = c.shown ? c.shown() : nullptr;
        EXPECT_EQ(bool(content), bool(c.shown));
        if (content) {
            const platform::HVPopover *popover = platform::HVPopover::of(content);
            ASSERT_TRUE(popover);
            EXPECT_EQ(popover->style(), c.style);
            EXPECT_EQ(popover->colorScheme(), platform::HVPopover::ColorScheme::dark);
        }
        // The click may select the item, so a "Selection" step is allowed; any other name on top
        // means that showing the warning changed the document.
        EXPECT_FALSE(s.show.undo().canUndo() && s.show.undo().undoActionName() != QStringLiteral("Selection"));
        platform::HVPopover::closeAll();
    }
}

TEST(AudioAlertIcon, ThePopoverPointsAtTheIconThatWasClicked)
{
    InPointShow s(Mode::timeline, false);
    s.show.undo().makeChangesWithoutUndoRegistration(
        [&] { s.audio->setAuthoringState(AuthoringState::missingMediaFile); });
    settle(*s.show.storyboard);
    const QRectF first = s.item().alertIconRect1(), second = s.item().alertIconRect2();
    // Overlapping icons would make the two clicks indistinguishable.
    ASSERT_FALSE(first.intersects(second));
    std::vector<double> centres;
    for (const QRectF &icon : {first, second}) {
        // Closes the first icon's popover, so the content found next belongs to the icon just
        // clicked.
        platform::HVPopover::closeAll();
        click(*s.show.storyboard, s.iconCentre(icon));
        auto *content = shownPopover<SVMacMissingMediaFilePopoverView>();
        ASSERT_TRUE(content);
        // Only the difference of the two x positions is judged, against half the icons' distance:
        // icons 180 points apart need popovers more than 90 apart.
        centres.push_back(platform::HVPopover::of(content)->frame()->geometry().center().x());
    }
    platform::HVPopover::closeAll();
    // The icons stand apart by the item's width less the icons'; the popovers follow them.
    EXPECT_GT(centres[1] - centres[0], 0.5 * (second.center().x() - first.center().x()));
}

TEST(AudioDoubleClick, ADoubleClickInTheItemOpensTheOptions)
{
    InPointShow s(Mode::timeline, false);
    const auto tabs = s.show.document->windowController()->sidebarTabs();
    // The tab accessors are callables that may be empty, and calling an empty std::function
    // throws.
    ASSERT_TRUE(tabs && tabs->setSelectedTab && tabs->selectedTab);
    // Starts from a known tab, so the result does not depend on the one the window opened with.
    tabs->setSelectedTab(0);
    storyboardfixtures::doubleClick(*s.show.storyboard, s.item().frame().center());
    EXPECT_EQ(tabs->selectedTab(), optionsSidebarTab);
}

// A slide that waits for the item's marker, and the item the third sound of the slide it starts on: its
// position among the slide's sounds (2) is not the slide's index (0).
struct MarkerTimedShow {
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;

    MarkerTimedShow()
    {
        // Two one-slide sounds on tracks 0 and 1 take positions 0 and 1, which pushes the item
        // under test to position 2.
        show.addAudio(0, 0, 1);
        show.addAudio(0, 1, 1);
        audio = show.addAudio(0, 2, 3);
        show.undo().makeChangesWithoutUndoRegistration([&] {
            audio->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(2.0, true), 0);
            show.slide(0)->setContinueType(SVSlideObject::ContinueType::audioMarker);
        });
        // Needed again here: addAudio updated the times before the marker and the continue type
        // were set. It has to precede the timeline layout, which draws slide widths from those
        // times.
        show.document->updateCheckpointTimes();
        show.timeline(1.0);
        settle(*show.storyboard);
        show.undo().removeAllActions();
    }
    double firstSlideWidth() const { return show.storyboard->layoutRect(0).width(); }
};

TEST(AudioTimelineLayout, ATimingChangeLaysOutTheSlidesFromTheItemsFirstSlide)
{
    MarkerTimedShow s;
    // A missing index reads as -1 and fails. The test needs 2 here, since an item whose position
    // equalled its slide's index could not tell the two apart.
    ASSERT_EQ(s.audio->index().value_or(-1), 2);
    // The marker 2 s into the file ends slide 0.
    EXPECT_NEAR(s.firstSlideWidth(), 200.0, 1.0);
    // The marker stays at 2 s in the file, but the sound now starts at 0.5 s, so it is reached
    // after 1.5 s: 150 points.
    s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setInPoint(0.5); });
    // At once: the item's first slide is laid out anew, not only the slides from its place among the sounds.
    EXPECT_NEAR(s.firstSlideWidth(), 150.0, 1.0);
    // Waits well beyond the tenth of a second over which timing changes are gathered.
    settle(*s.show.storyboard, 250);
    // Then the whole timeline: the next tile stands where slide 0 now ends.
    const auto *tile = s.show.storyboard->slideView(s.show.slide(1));
    ASSERT_TRUE(tile);
    // Compares the tile's actual frame with the computed rectangle; the latter can be right while
    // the view has not yet been moved.
    EXPECT_NEAR(tile->frame().left(), s.show.storyboard->layoutRect(1).left(), 1.0);
    EXPECT_NEAR(s.show.storyboard->layoutRect(1).left() - s.show.storyboard->layoutRect(0).left(), 150.0, 1.0);
}

TEST(AudioTimelineLayout, SeveralTimingChangesWithinATenthOfASecondLeadToOneLayout)
{
    MarkerTimedShow s;
    const auto *tile = s.show.storyboard->slideView(s.show.slide(0));
    ASSERT_TRUE(tile);
    // A counter that grows with the tile's placements, so comparing it counts layouts even when
    // the frame ends up the same.
    const quint64 before = tile->placement;
    s.show.undo().makeChangesWithoutUndoRegistration([&] {
        for (const double in : {0.1, 0.2, 0.3, 0.4, 0.5})
            s.audio->setInPoint(in);
    });
    // Read before any event is processed, so a layout made directly by one of the five changes
    // would show up.
    EXPECT_EQ(tile->placement, before) << "none at once";
    settle(*s.show.storyboard, 300);
    EXPECT_EQ(tile->placement, before + 1);
    // The one layout must use the last value, 0.5, and not the first: 2.0 - 0.5 = 1.5 s.
    EXPECT_NEAR(s.firstSlideWidth(), 150.0, 1.0);
}

TEST(AudioTimelineLayout, NothingInTheStoryboardMode)
{
    MarkerTimedShow s;
    s.show.storyboard->setViewMode(Mode::storyboard);
    // Lets the layouts caused by the mode switch finish, so they are already part of `before`.
    settle(*s.show.storyboard, 200);
    const auto *tile = s.show.storyboard->slideView(s.show.slide(0));
    ASSERT_TRUE(tile);
    const quint64 before = tile->placement;
    s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setInPoint(0.5); });
    // Also called directly, so that the method itself must do nothing in this mode, whether or not
    // the in point change leads to it.
    s.show.item(s.audio)->updateGlobalTimelineLayout();
    settle(*s.show.storyboard, 250);
    EXPECT_EQ(tile->placement, before);
}

} // namespace
