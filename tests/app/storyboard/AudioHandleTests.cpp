/*
 * Drives the fade and volume handles of an audio item in the storyboard with made-up mouse events
 * and checks what the gestures do to the audio object. Tests start from a HandleShow, which lays
 * the item out in the timeline, selects it and empties the undo stack, so that a step found later
 * comes from what the test did. Handle positions go from file time and volume to the item's upward
 * coordinates, then to the root view and the viewport. The drags are measured in points: 100
 * points are one second and 32 points are a volume of 1. Most drags end with an undo that must
 * bring the old values back in a single step.
 */
#include "AudioItemFixtures.h"

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVPointLayer.h"

#include <cmath>

namespace {

using audioitemfixtures::SongShow;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;
using Item = SVMacStoryboardAudioView;

// A point of the item's upward coordinates in the root view.
QPointF rootPoint(const Item &item, QPointF upward)
{
    return item.rootRect(QRectF(upward, QSizeF())).topLeft();
}

// A press, moves in steps and a release, as storyboardfixtures::drag, with the keys of the press apart from
// those held while moving.
void dragWith(const SVMacStoryboardViewController &storyboard, QPointF from, QPointF to,
              Qt::KeyboardModifiers pressKeys, Qt::KeyboardModifiers moveKeys, int steps = 4)
{
    // Events go to the scroll view's viewport, as real ones would, so root view positions are
    // converted to viewport positions first. sendEvent delivers at once: when dragWith returns,
    // the whole gesture has been handled.
    QWidget *viewport = storyboard.scrollView()->viewport();
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers keys) {
        const QPointF local(storyboardfixtures::inViewport(storyboard, at)), global(viewport->mapToGlobal(local));
        QMouseEvent event(type, local, global, button, buttons, keys);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, pressKeys);
    // The moves divide the way evenly and the last one lands exactly on `to`: 30 points in 4 steps
    // give 7.5, 15, 22.5 and 30. A move names no button of its own, only the left one as held
    // down.
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, from + (to - from) * (double(step) / steps), Qt::NoButton, Qt::LeftButton, moveKeys);
    // On a release the held buttons no longer include the one let go, hence NoButton, while the
    // button itself is still named.
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, moveKeys);
}

// A selected item over the first three of four one-second slides in the timeline at 100 points a second: a
// fade-in of 0.5 s, a fade-out of 0.5 s starting 0.2 s into its outgoing slide (so it is 370 points long), a
// file of 2.8 s and a volume curve through (0.5, 0.5), (1.5, 0.5) and (2.5, 0.5).
struct HandleShow {
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;

    // `prepare` runs after the default values are set and before the first layout, so a test can
    // override any of them and the item is laid out from the result.
    explicit HandleShow(const std::function<void(HandleShow &)> &prepare = {})
    {
        // The item comes in on slide 0 and goes out on slide 3: three whole slides and 0.2 + 0.5 s
        // of the fourth make 3.7 s.
        audio = show.addAudio(0, 0, 3);
        show.undo().makeChangesWithoutUndoRegistration([&] {
            // The file's length is the upper limit for the time of a volume point; it is shorter
            // than the item's 3.7 s.
            audio->setExternalDurationValue(2.8);
            audio->setFadeinDuration(0.5);
            // An automatic fade offers no handle, so the fade-out has to be manual for its drag to
            // start.
            audio->setFadeoutAutomatic(false);
            audio->setFadeoutOffset(0.2);
            audio->setFadeoutDuration(0.5);
            SVEnvelope::PointList points;
            for (const double x : {0.5, 1.5, 2.5})
                points.push_back(SVModelObject::make<SVPoint>(x, 0.5));
            audio->volumeEnvelope()->setPoints(points);
            if (prepare)
                prepare(*this);
        });
        show.timeline();
        // Only a selected item lets its handles take a press. The layout that follows is made with
        // the selection already in place.
        item().setOverrideIsSelected(true);
        item().updateLayout(Mode::timeline, item().tracksExpanded(), item().scale(), false);
        settle(*show.storyboard);
        // Whatever the setup registered is dropped here. Without this, canUndo() could be true
        // before any gesture, and the checks for one step or none would mean nothing.
        show.undo().removeAllActions();
    }
    // The view is looked up from the audio object at each call, so no test keeps hold of one
    // across a change of layout.
    Item &item() const { return *show.item(audio); }
    SVEnvelope &envelope() const { return *audio->volumeEnvelope(); }
    // Copies the coordinates out of the point objects. A list taken before a drag therefore keeps
    // the old positions while the gesture moves the points themselves.
    std::vector<QPointF> points() const
    {
        std::vector<QPointF> found;
        for (const auto &point : envelope().points())
            found.emplace_back(point->x(), point->y());
        return found;
    }
    QPointF fadeHandle(bool in) const
    {
        // The centre is taken after the mapping to the root view, so it is the same spot whichever
        // way the vertical axis runs.
        return item().rootRect(in ? item().fadeinControlPointRect() : item().fadeoutControlPointRect()).center();
    }
    // Where the curve's point at the file time and volume is drawn.
    QPointF pointAt(double t, double y) const { return rootPoint(item(), {item().x(t, 100).second, y * 32}); }
    QString gestureAt(QPointF at, Qt::KeyboardModifiers keys) const
    {
        return audioitemfixtures::gestureTakingPress(*show.storyboard, at, keys);
    }
    std::vector<SVMacGesture::CursorRect> cursorRects(const QString &gesture) const
    {
        return audioitemfixtures::cursorRectsOf(item(), gesture);
    }
};

// Undoes the one step the gesture left, by its name, and tells whether that brought `restored` back.
void expectOneStep(HandleShow &board, const QString &name, const std::function<bool()> &restored)
{
    // The name is read before undoing, since afterwards the step is no longer the one to be
    // undone. A failed ASSERT leaves only this helper, and the calling test goes on.
    platform::UndoManager &undo = board.show.undo();
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), name);
    undo.undo();
    EXPECT_TRUE(restored()) << "undo restores the item";
    EXPECT_FALSE(undo.canUndo()) << "the whole gesture was one step";
}

// Dragging the fade-in handle changes its duration by dx / 100: 0.5 + 0.3 = 0.8, held between 0
// and the incoming slide's 1 s. Dragging the fade-out handle moves where the fade starts and the
// duration makes up for it: 10 points left turn 0.2 and 0.5 into 0.1 and 0.6. The offset stays
// between 0 and the old end at 0.7.
TEST(AudioFadeHandles, DragsChangeTheFadeAndKeepTheItemsEnd)
{
    struct Case {
        const char *what;
        bool fadein;
        double dx;
        // Fade-in duration, or fade-out offset and duration.
        double duration;
        double offset;
    };
    const Case cases[] = {
        {"fade-in right by 30 points", true, 30, 0.8, 0},
        {"fade-in left by 20 points", true, -20, 0.3, 0},
        {"fade-in far left stops at no fade", true, -400, 0.0, 0},
        {"fade-in far right stops at the incoming slide's duration", true, 400, 1.0, 0},
        {"fade-out left by 10 points", false, -10, 0.6, 0.1},
        {"fade-out left past its offset takes the whole span", false, -300, 0.7, 0.0},
        {"fade-out right ends at nothing at the item's end", false, 300, 0.0, 0.7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board;
        const double end = board.audio->fadeoutOffset() + board.audio->fadeoutDuration();
        const QPointF from = board.fadeHandle(c.fadein);
        // Makes sure the press will reach the handle. Otherwise the drag could start another
        // gesture and the values below would fail for a misleading reason.
        ASSERT_EQ(board.gestureAt(from, Qt::NoModifier),
                  c.fadein ? QStringLiteral("dragFadein()") : QStringLiteral("dragFadeout()"));
        dragWith(*board.show.storyboard, from, from + QPointF(c.dx, 0), Qt::NoModifier, Qt::NoModifier);
        if (c.fadein) {
            // One point is 0.01 s, so the tolerance allows for a pointer position that is off by
            // one point.
            EXPECT_NEAR(board.audio->fadeinDuration(), c.duration, 0.011);
        } else {
            EXPECT_NEAR(board.audio->fadeoutDuration(), c.duration, 0.011);
            EXPECT_NEAR(board.audio->fadeoutOffset(), c.offset, 0.011);
        }
        // The sum is held to a far tighter tolerance than its parts: however the pointer is
        // rounded, what the offset loses the duration must gain.
        EXPECT_NEAR(board.audio->fadeoutOffset() + board.audio->fadeoutDuration(), end, 1e-9)
            << "the item's end never moves";
        expectOneStep(board, c.fadein ? QStringLiteral("Fadein Duration") : QStringLiteral("Fadeout Duration"), [&] {
            return board.audio->fadeinDuration() == 0.5 && board.audio->fadeoutDuration() == 0.5 &&
                   board.audio->fadeoutOffset() == 0.2;
        });
    }
}

TEST(AudioFadeHandles, AClickOnAHandleLeavesNoStep)
{
    // A press and release on the spot changes no value, so neither handle may register an empty
    // step that the user would have to undo.
    HandleShow board;
    storyboardfixtures::click(*board.show.storyboard, board.fadeHandle(true));
    storyboardfixtures::click(*board.show.storyboard, board.fadeHandle(false));
    EXPECT_FALSE(board.show.undo().canUndo());
    EXPECT_EQ(board.audio->fadeinDuration(), 0.5);
}

TEST(AudioFadeHandles, FadesOfNoNumberOrNoSpanStayAsTheyAreOrShrinkToNothing)
{
    struct Case {
        const char *what;
        bool fadein;
        std::function<void(SVAudioObject &)> values;
        double dx;
        // The fade-in duration, or the fade-out's offset and duration, afterwards; whether there is a step.
        double duration;
        double offset;
        bool step;
    };
    // Wraps a change of the values record into a function on the audio object. The fields are
    // written back together through setValues rather than by the single setters used in
    // HandleShow. `change` is captured by copy because the function is kept in the table and
    // called later.
    const auto raw = [](auto change) {
        return [change](SVAudioObject &audio) {
            SVAudioObject::Values values = audio.values();
            change(values);
            audio.setValues(values);
        };
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"a fade-in of no number", true, raw([nan](SVAudioObject::Values &v) { v.fadeinDuration = nan; }), 30, nan, 0,
         false},
        {"a fade-out of no number", false, raw([nan](SVAudioObject::Values &v) { v.fadeoutDuration = nan; }), -30, nan,
         0.2, false},
        {"a fade-out ending before its slide starts", false, raw([](SVAudioObject::Values &v) {
             // This fade would end at -0.6 + 0.3 = -0.3 s, before its slide begins, so there is no
             // span to share out. The drag sets both offset and duration to 0, which is a change
             // and leaves a step.
             v.fadeoutOffset = -0.6;
             v.fadeoutDuration = 0.3;
         }),
         -30, 0.0, 0.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board([&](HandleShow &b) { c.values(*b.audio); });
        const QPointF from = board.fadeHandle(c.fadein);
        ASSERT_EQ(board.gestureAt(from, Qt::NoModifier),
                  c.fadein ? QStringLiteral("dragFadein()") : QStringLiteral("dragFadeout()"));
        dragWith(*board.show.storyboard, from, from + QPointF(c.dx, 0), Qt::NoModifier, Qt::NoModifier);
        const double duration = c.fadein ? board.audio->fadeinDuration() : board.audio->fadeoutDuration();
        // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not confirm
        // that the value stayed as it was.
        if (std::isnan(c.duration)) {
            EXPECT_TRUE(std::isnan(duration));
        } else {
            EXPECT_NEAR(duration, c.duration, 0.011);
        }
        if (!c.fadein) {
            EXPECT_NEAR(board.audio->fadeoutOffset(), c.offset, 0.011);
        }
        EXPECT_EQ(board.show.undo().canUndo(), c.step);
    }
}

// Each handle is judged by two things that must agree: the gesture that would take a press on it
// and the cursor shown over it. The collapsed chapters show that the two handles depend on
// different slides, the fade-in on the incoming one and the fade-out on the outgoing one.
TEST(AudioFadeHandles, HandlesReactOnlyOnASelectedUnlockedItemInTheTimelineWithAManualFade)
{
    struct Case {
        const char *what;
        std::function<void(HandleShow &)> change;
        // Whether the fade-in and the fade-out handle still take the press and show their cursor.
        bool fadein;
        bool fadeout;
    };
    const Case cases[] = {
        {"as it is", [](HandleShow &) {}, true, true},
        {"not selected", [](HandleShow &b) { b.item().setOverrideIsSelected(false); }, false, false},
        {"locked", [](HandleShow &b) { b.audio->setLocked(true); }, false, false},
        {"automatic fades",
         [](HandleShow &b) {
             b.audio->setFadeinAutomatic(true);
             b.audio->setFadeoutAutomatic(true);
         },
         false, false},
        {"its first slide in a collapsed chapter",
         [](HandleShow &b) {
             b.show.controller->addChapterObject(b.show.slide(0));
             // A chapter starting at slide 1 keeps the later slides out of the one being
             // collapsed, so only the incoming slide is hidden and the fade-out handle still
             // reacts.
             b.show.controller->addChapterObject(b.show.slide(1));
             b.show.slide(0)->chapterObject()->setExpanded(false);
         },
         false, true},
        {"its last slide in a collapsed chapter",
         [](HandleShow &b) {
             b.show.controller->addChapterObject(b.show.slide(3));
             b.show.slide(3)->chapterObject()->setExpanded(false);
         },
         true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board;
        // The changes themselves must not count as steps, and the layout has to settle before the
        // handles' positions are read, since collapsing a chapter moves them.
        board.show.undo().makeChangesWithoutUndoRegistration([&] { c.change(board); });
        settle(*board.show.storyboard);
        board.show.undo().removeAllActions();
        // Where the handles stand now; without a handle, where it would start.
        const QPointF in = board.fadeHandle(true), out = board.fadeHandle(false);
        EXPECT_EQ(board.gestureAt(in, Qt::NoModifier) == QStringLiteral("dragFadein()"), c.fadein);
        EXPECT_EQ(board.gestureAt(out, Qt::NoModifier) == QStringLiteral("dragFadeout()"), c.fadeout);
        EXPECT_EQ(board.cursorRects(QStringLiteral("dragFadein()")).size(), c.fadein ? 1u : 0u);
        EXPECT_EQ(board.cursorRects(QStringLiteral("dragFadeout()")).size(), c.fadeout ? 1u : 0u);
        if (c.fadein) {
            EXPECT_EQ(board.cursorRects(QStringLiteral("dragFadein()")).front().cursor, Qt::SizeHorCursor);
        }
    }
    // In the storyboard mode no handle is offered.
    HandleShow board;
    // The positions are read while the timeline is still shown. After the switch the same spots
    // are pressed again and must no longer offer a fade drag.
    const QPointF in = board.fadeHandle(true), out = board.fadeHandle(false);
    board.show.storyboard->setViewMode(Mode::storyboard);
    settle(*board.show.storyboard, 400);
    EXPECT_NE(board.gestureAt(in, Qt::NoModifier), QStringLiteral("dragFadein()"));
    EXPECT_NE(board.gestureAt(out, Qt::NoModifier), QStringLiteral("dragFadeout()"));
    EXPECT_TRUE(board.cursorRects(QStringLiteral("dragFadein()")).empty());
    EXPECT_TRUE(board.cursorRects(QStringLiteral("dragVolumeControlPoint()")).empty());
}

// With Ctrl held, a click on a point removes it and a click elsewhere on the item adds one where
// the pointer is, not on the curve: (1.0, 0.25) lies 8 points below the line at 0.5. The only
// point of a curve is not removed; clicking it adds a second one at the same place.
TEST(AudioVolumeHandles, CtrlClicksAddOrRemovePoints)
{
    struct Case {
        const char *what;
        // The curve's points before, where the Ctrl-click lands (file time, volume), the points after.
        std::vector<double> xs;
        QPointF at;
        std::vector<QPointF> after;
    };
    const Case cases[] = {
        {"between points adds one", {0.5, 1.5, 2.5}, {1.0, 0.25}, {{0.5, 0.5}, {1.0, 0.25}, {1.5, 0.5}, {2.5, 0.5}}},
        {"on a point removes it", {0.5, 1.5, 2.5}, {1.5, 0.5}, {{0.5, 0.5}, {2.5, 0.5}}},
        {"on the only point adds another", {1.5}, {1.5, 0.5}, {{1.5, 0.5}, {1.5, 0.5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board([&](HandleShow &b) {
            SVEnvelope::PointList points;
            for (const double x : c.xs)
                points.push_back(SVModelObject::make<SVPoint>(x, 0.5));
            b.audio->setVolumeEnvelope(SVModelObject::make<SVEnvelope>(points));
        });
        board.item().updateVolumeEnvelope();
        const std::vector<QPointF> before = board.points();
        storyboardfixtures::click(*board.show.storyboard, board.pointAt(c.at.x(), c.at.y()), Qt::ControlModifier);
        // The count is asserted first because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(board.points().size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_NEAR(board.points()[i].x(), c.after[i].x(), 0.011) << i;
            // One point of height is 1/32, about 0.031, so 0.02 allows a little over half a point.
            EXPECT_NEAR(board.points()[i].y(), c.after[i].y(), 0.02) << i;
        }
        expectOneStep(board, QStringLiteral("Volume"), [&] { return board.points() == before; });
    }
}

TEST(AudioVolumeHandles, PointsMoveBetweenTheirNeighboursWithinTheFileAndTheVolumeRange)
{
    struct Case {
        const char *what;
        double x;                   // the dragged point's file time (its volume is 0.5)
        QPointF by;                 // the pointer's way, in points (upward)
        Qt::KeyboardModifiers keys; // held while moving
        QPointF after;
    };
    const Case cases[] = {
        {"right and up", 1.5, {30, 8}, Qt::NoModifier, {1.8, 0.75}},
        {"not past the next point", 1.5, {400, 0}, Qt::NoModifier, {2.5, 0.5}},
        {"not past the previous point", 1.5, {-400, 0}, Qt::NoModifier, {0.5, 0.5}},
        {"not before the file's start", 0.5, {-400, 0}, Qt::NoModifier, {0.0, 0.5}},
        {"not past the file's end", 2.5, {400, 0}, Qt::NoModifier, {2.8, 0.5}},
        {"not above full volume", 1.5, {0, 200}, Qt::NoModifier, {1.5, 1.0}},
        {"not below silence", 1.5, {0, -200}, Qt::NoModifier, {1.5, 0.0}},
        {"Alt lets it rise", 1.5, {0, 48}, Qt::AltModifier, {1.5, 2.0}},
        {"Alt up to ten", 1.5, {0, 400}, Qt::AltModifier, {1.5, 10.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board;
        const std::vector<QPointF> before = board.points();
        const QPointF from = board.pointAt(c.x, 0.5);
        ASSERT_EQ(board.gestureAt(from, Qt::NoModifier), QStringLiteral("dragVolumeControlPoint()"));
        // The table counts upward as positive while the root view counts downward, hence the
        // minus. The keys are held only during the moves, so the press still starts the plain
        // drag.
        dragWith(*board.show.storyboard, from, from + QPointF(c.by.x(), -c.by.y()), Qt::NoModifier, c.keys);
        // The point is found by its expected time. Where it stops at a neighbour the two share
        // that time, and both have a volume of 0.5, so either one gives the same check.
        const auto moved = std::find_if(board.envelope().points().begin(), board.envelope().points().end(),
                                        [&](const auto &p) { return std::fabs(p->x() - c.after.x()) < 0.011; });
        ASSERT_NE(moved, board.envelope().points().end());
        EXPECT_NEAR((*moved)->y(), c.after.y(), 0.02);
        EXPECT_EQ(board.points().size(), 3u);
        expectOneStep(board, QStringLiteral("Volume"), [&] { return board.points() == before; });
    }
}

TEST(AudioVolumeHandles, APointAmongUnsortedPointsAndPointsOfNoNumberStaysWithinTheFile)
{
    // As a document written elsewhere may hold them.
    HandleShow board([](HandleShow &b) {
        b.audio->setVolumeEnvelope(SVModelObject::make<SVEnvelope>(
            SVEnvelope::PointList{SVModelObject::make<SVPoint>(1.5, 0.5), SVModelObject::make<SVPoint>(std::nan(""), 1),
                                  SVModelObject::make<SVPoint>(0.5, 0.5)}));
    });
    board.item().updateVolumeEnvelope();
    for (const double dx : {400.0, -400.0}) {
        SCOPED_TRACE(dx);
        // The pointer to the dragged point is kept through the drag and the undo. Reading 1.5 from
        // it at the end shows that undo restores this very object instead of putting another in
        // its place.
        const auto point = board.envelope().points().front();
        const QPointF from = board.pointAt(point->x(), point->y());
        ASSERT_EQ(board.gestureAt(from, Qt::NoModifier), QStringLiteral("dragVolumeControlPoint()"));
        dragWith(*board.show.storyboard, from, from + QPointF(dx, 0), Qt::NoModifier, Qt::NoModifier);
        // Unsorted times and a NaN give no dependable neighbours, so only the file's own range is
        // required: 1.5 + 4 and 1.5 - 4 must both end within 0 to 2.8.
        EXPECT_TRUE(point->x() >= 0.0 && point->x() <= 2.8) << point->x();
        EXPECT_EQ(point->y(), 0.5);
        EXPECT_EQ(board.show.undo().undoActionName(), QStringLiteral("Volume"));
        // Both directions use the same board, so the second drag needs the point back at 1.5.
        board.show.undo().undo();
        EXPECT_EQ(point->x(), 1.5);
        board.item().updateVolumeEnvelope();
    }
}

TEST(AudioVolumeHandles, CtrlDragPlacesTheNewPointBetweenItsNeighbours)
{
    HandleShow board;
    const QPointF from = board.pointAt(1.0, 0.25);
    // The press adds a point at 1.0 and the moves carry it on in the same gesture. 300 points
    // would take it to 4.0, but it stops at the next point, 1.5. Adding and moving together are
    // one step, so a single undo brings back three points.
    dragWith(*board.show.storyboard, from, from + QPointF(300, 0), Qt::ControlModifier, Qt::ControlModifier);
    ASSERT_EQ(board.points().size(), 4u);
    EXPECT_NEAR(board.points()[1].x(), 1.5, 1e-9) << "it stops at the next point";
    expectOneStep(board, QStringLiteral("Volume"), [&] { return board.points().size() == 3u; });
}

TEST(AudioVolumeHandles, PointHandlesReactOnlyOnASelectedUnlockedItem)
{
    struct Case {
        const char *what;
        std::function<void(HandleShow &)> change;
        bool reacts;
    };
    const Case cases[] = {
        {"as it is", [](HandleShow &) {}, true},
        {"not selected", [](HandleShow &b) { b.item().setOverrideIsSelected(false); }, false},
        {"locked", [](HandleShow &b) { b.audio->setLocked(true); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HandleShow board;
        // Both spots are worked out before the change, so the same places are tried in each case:
        // one on the middle point and one where there is none.
        const QPointF point = board.pointAt(1.5, 0.5), elsewhere = board.pointAt(1.0, 0.25);
        board.show.undo().makeChangesWithoutUndoRegistration([&] { c.change(board); });
        // Asked right after the change without settling in between, so the answer has to follow
        // the item's current state.
        EXPECT_EQ(board.gestureAt(point, Qt::NoModifier) == QStringLiteral("dragVolumeControlPoint()"), c.reacts);
        EXPECT_EQ(board.gestureAt(point, Qt::ControlModifier) == QStringLiteral("deleteVolumeControlPoint()"),
                  c.reacts);
        EXPECT_EQ(board.gestureAt(elsewhere, Qt::ControlModifier) == QStringLiteral("addVolumeControlPoint()"),
                  c.reacts);
        // Without keys held: the move cursor over each point, neither add nor delete cursor.
        const auto moves = board.cursorRects(QStringLiteral("dragVolumeControlPoint()"));
        EXPECT_EQ(moves.size(), c.reacts ? 3u : 0u);
        if (c.reacts) {
            EXPECT_TRUE(moves[1].rect.contains(point));
            EXPECT_EQ(moves[1].cursor, Qt::SizeAllCursor);
        }
        EXPECT_TRUE(board.cursorRects(QStringLiteral("addVolumeControlPoint()")).empty());
        EXPECT_TRUE(board.cursorRects(QStringLiteral("deleteVolumeControlPoint()")).empty());
    }
}

TEST(AudioVolumeHandles, APointGoneBeforeTheReleaseLeavesTheCurveAsItIs)
{
    HandleShow board;
    SVMacStoryboardRootView *root = board.show.storyboard->rootView();
    const QPointF at = board.pointAt(1.5, 0.5);
    // Press and release are handed to the root view separately, already in its own coordinates, so
    // that the curve can be changed between them.
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    root->mouseDown(press);
    ASSERT_TRUE(root->activeGesture());
    // The removal waits for the release: after the press the gesture is merely active and the
    // point is still in the curve.
    ASSERT_EQ(root->activeGesture()->name, QStringLiteral("deleteVolumeControlPoint()"));
    // Replaced meanwhile (as by a paste from the options): the point pressed is no longer the curve's.
    board.audio->volumeEnvelope()->removeObjectFromPointsAtIndex(1);
    // The new point has the same time and volume as the one pressed. The gesture must therefore go
    // by the object it was pressed on, not by the position or index, or it would delete the
    // replacement.
    board.audio->volumeEnvelope()->insertObjectInPoints(SVModelObject::make<SVPoint>(1.5, 0.5), 1);
    const std::vector<QPointF> before = board.points();
    const QMouseEvent release(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton, Qt::NoButton,
                              Qt::ControlModifier);
    root->mouseUp(release);
    EXPECT_EQ(board.points(), before);
    // Only the name is checked, not canUndo(), because the replacement above was made with undo
    // registration on.
    EXPECT_NE(board.show.undo().undoActionName(), QStringLiteral("Volume"));
}

TEST(AudioVolumeHandles, TimeLeftOfTheItemCountsBackFromItsStart)
{
    HandleShow board;
    const auto &segments = board.item().segments();
    ASSERT_FALSE(segments.empty());
    const double left = segments.front().rect.left();
    // 50 points left of the first segment at 100 points a second are 0.5 s before its first time.
    // The result is not held at the segment's start.
    EXPECT_DOUBLE_EQ(board.item().time(left - 50, 100), segments.front().tmin - 0.5);
}

} // namespace
