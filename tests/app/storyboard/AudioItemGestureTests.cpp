/*
 * Drags the left and right end of an audio item across a small show and checks its start slide,
 * lifetime and fades, and the undo step left behind. An EdgeDragShow is built afresh for each
 * case, so neither the model nor the undo list carries over. Its helpers turn a slide index and a
 * fraction into a point, play the drag and let the storyboard settle before frames or values are
 * read. The later tests go on to the selection, drops outside the show, slide timing by markers,
 * and the cursors and presses at the item's ends.
 */
#include "AudioItemFixtures.h"
#include "MenuFixtures.h"

#include "preferences/SVPrefs.h"

#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardRootView.h"

#include <cmath>

namespace {

using audioitemfixtures::SongShow;
using storyboardfixtures::drag;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;

enum class Edge { left, right };

// A point at a fraction of slide i's layout rectangle, on the item's middle line; slides past the end of the
// show stand where a longer show would put them.
QPointF slidePoint(SVMacStoryboardViewController &storyboard, qsizetype slideCount, qsizetype i, double fraction,
                   double y)
{
    // With six slides and i = 7, last is 5 and the result starts two slide widths right of slide
    // 5, so fraction 0.5 lies 2.5 widths from that slide's left edge. The show needs at least one
    // slide, or the index handed to layoutRect would be -1.
    const qsizetype last = slideCount - 1;
    const QRectF r = storyboard.layoutRect(std::min(i, last));
    const double left = r.left() + double(std::max<qsizetype>(0, i - last)) * r.width();
    return {left + fraction * r.width(), y};
}

// One point inside the frame, so that the press still lands on the item and not on whatever lies
// beside it.
QPointF edgePoint(const SVMacStoryboardAudioView &item, Edge edge)
{
    const QRectF f = item.frame();
    return {edge == Edge::left ? f.left() + 1.0 : f.right() - 1.0, f.center().y()};
}

// Six one-second slides joined by cuts; the dragged item spans slides 2 and 3 of the music track.
struct EdgeDragShow {
    SongShow show{{1, 1, 1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;

    // The blocker fills slide 0 of the same track, which leaves slide 1 as the first free one
    // before the dragged item. Nothing done here may leave an undo step, since the tests read
    // canUndo() as the trace of the drag alone.
    explicit EdgeDragShow(Mode mode, bool blocker = false)
    {
        if (blocker)
            show.addAudio(0, 0, 1);
        audio = show.addAudio(2, 0, 2);
        if (mode == Mode::timeline)
            show.timeline(1.0);
        settle(*show.storyboard);
    }
    // Looks the view up at each call instead of keeping a reference, so that a test reads the view
    // the item has now, also after a drag or an undo. The item must have a view, as the result is
    // dereferenced.
    SVMacStoryboardAudioView &item() const { return *show.item(audio); }
    qsizetype slideCount() const { return show.controller->countOfSlideObjects(); }
    // Takes six moves at the height of the grab, so the pointer also visits places between the two
    // ends. That matters where the result depends on the way there, as for a right edge pulled
    // past the item's start.
    void dragEdge(Edge edge, qsizetype toSlide, double fraction)
    {
        const QPointF from = edgePoint(item(), edge);
        const QPointF to = slidePoint(*show.storyboard, slideCount(), toSlide, fraction, from.y());
        drag(*show.storyboard, from, to, Qt::NoModifier, 6);
        settle(*show.storyboard);
    }
    // In one move, passing over no slide on the way.
    void jumpEdgeTo(Edge edge, QPointF to)
    {
        // Only the x of the target counts: the y is replaced by that of the grab, so callers may
        // pass whatever height they like.
        const QPointF from = edgePoint(item(), edge);
        drag(*show.storyboard, from, QPointF(to.x(), from.y()), Qt::NoModifier, 1);
        settle(*show.storyboard);
    }
};

TEST(AudioItemEdgeDrags, TableOfDragsChangesStartAndLifetimeAsOneUndoStep)
{
    struct Case {
        const char *what;
        Mode mode;
        Edge edge;
        qsizetype toSlide;
        double fraction;
        // Whether another item occupies slide 0 of the same track.
        bool blocker;
        // Expected: start slide and lifetime, and whether the drag left a "Lifetime" step.
        qsizetype incoming;
        // Counted in slides, not in seconds.
        qint64 lifetime;
        bool step;
    };
    // The item starts out on slides 2 and 3. A left edge keeps the end: dropped on slide 1 it
    // gives start 1 and lifetime 3. A right edge dropped on slide 4 gives 4 - 2 + 1 = 3 in the
    // storyboard, but 4 - 2 = 2 in the timeline, where the slide the item ends within is not
    // counted. That timeline drag still leaves a step, because it moves the fade-out.
    const Case cases[] = {
        {"storyboard: left edge onto an earlier slide", Mode::storyboard, Edge::left, 1, 0.5, false, 1, 3, true},
        {"storyboard: left edge onto the first slide", Mode::storyboard, Edge::left, 0, 0.5, false, 0, 4, true},
        {"storyboard: left edge stops where the track's previous item ends", Mode::storyboard, Edge::left, 0, 0.5, true,
         1, 3, true},
        {"storyboard: left edge onto the item's last slide", Mode::storyboard, Edge::left, 3, 0.5, false, 3, 1, true},
        {"storyboard: left edge past the item's end stops at its last slide", Mode::storyboard, Edge::left, 5, 0.5,
         false, 3, 1, true},
        {"storyboard: left edge back onto its own slide", Mode::storyboard, Edge::left, 2, 0.5, false, 2, 2, false},
        {"storyboard: right edge onto a later slide", Mode::storyboard, Edge::right, 4, 0.5, false, 2, 3, true},
        // On its way the pointer passes the incoming slide: the item keeps that one slide.
        {"storyboard: right edge dragged left of the incoming slide", Mode::storyboard, Edge::right, 0, 0.5, false, 2,
         1, true},
        {"timeline: left edge into an earlier slide", Mode::timeline, Edge::left, 1, 0.5, false, 1, 3, true},
        {"timeline: left edge past the right edge", Mode::timeline, Edge::left, 5, 0.25, false, 5, 1, true},
        {"timeline: right edge into a later slide", Mode::timeline, Edge::right, 4, 0.5, false, 2, 2, true},
        {"timeline: right edge two slides further", Mode::timeline, Edge::right, 5, 0.5, false, 2, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EdgeDragShow board(c.mode, c.blocker);
        // Held as the slide object and not as an index, so that undo has to bring back the very
        // same slide.
        const auto before = board.audio->incomingSlideObject();
        board.dragEdge(c.edge, c.toSlide, c.fraction);
        // An item without a start slide reads as -1, which matches no row and fails the check
        // instead of throwing.
        EXPECT_EQ(board.audio->incomingSlideIndex().value_or(-1), c.incoming);
        EXPECT_EQ(board.audio->lifetime(), c.lifetime);
        EXPECT_EQ(board.show.undo().canUndo(), c.step) << "a drag that changes nothing leaves no step";
        if (!c.step)
            continue;
        EXPECT_EQ(board.show.undo().undoActionName(), QStringLiteral("Lifetime"));
        board.show.undo().undo();
        // The views follow the model only after settling, and the last check of this loop asks for
        // the item's view.
        settle(*board.show.storyboard);
        EXPECT_EQ(board.audio->incomingSlideObject(), before) << "undo puts the item back on its slide";
        EXPECT_EQ(board.audio->lifetime(), 2);
        EXPECT_FALSE(board.show.undo().canUndo()) << "the whole drag was one step";
        ASSERT_TRUE(board.show.item(board.audio)) << "the item has its view again";
    }
}

TEST(AudioItemEdgeDrags, AnItemMovedToAnotherSlideStaysSelected)
{
    for (const Mode mode : {Mode::storyboard, Mode::timeline}) {
        SCOPED_TRACE(mode == Mode::storyboard ? "storyboard" : "timeline");
        EdgeDragShow board(mode);
        const auto selection = board.show.controller->audioObjectsController();
        // Selecting outside the undo list keeps the drag the only thing that could be undone.
        board.show.undo().makeChangesWithoutUndoRegistration([&] { selection->addSelectedObject(board.audio, false); });
        ASSERT_TRUE(board.item().isSelected());
        board.dragEdge(Edge::left, 1, 0.5);
        // Stops here if the item did not move, since a selection kept by an item that stayed in
        // place would prove nothing.
        ASSERT_EQ(board.audio->incomingSlideIndex().value_or(-1), 1);
        // The selection is kept in the controller and shown by the view, so both are asked: the
        // view could lose it while the controller still has it.
        EXPECT_TRUE(selection->isSelected(*board.audio));
        EXPECT_TRUE(board.item().isSelected());
    }
}

TEST(AudioItemEdgeDrags, TimelineReleaseSetsTheFadesWhereThePointerStops)
{
    struct Case {
        const char *what;
        Edge edge;
        // The slides last one second each, so the fraction of the slide equals the seconds in the
        // last column.
        qsizetype toSlide;
        double fraction;
        // Seconds into the slide where the item now starts (fade-in offset) or ends (fade-out end).
        double seconds;
    };
    const Case cases[] = {
        {"left edge a quarter into slide 1", Edge::left, 1, 0.25, 0.25},
        {"left edge at the very start of slide 1", Edge::left, 1, 0.0, 0.0},
        {"right edge 0.6 s into slide 4", Edge::right, 4, 0.6, 0.6},
        {"right edge at the very start of slide 4", Edge::right, 4, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EdgeDragShow board(Mode::timeline);
        // Read before the drag, because the drag sets a fade-out of its own and the old length is
        // needed for the comparison below.
        const double fade = board.audio->effectiveFadeoutDuration();
        board.dragEdge(c.edge, c.toSlide, c.fraction);
        if (c.edge == Edge::left) {
            EXPECT_FALSE(board.audio->fadeinAutomatic());
            // The tolerance leaves room for the one point between the grab and the item's true
            // edge, which is 0.01 s at 100 points a second.
            EXPECT_NEAR(board.audio->fadeinOffset(), c.seconds, 0.02);
            continue;
        }
        EXPECT_FALSE(board.audio->fadeoutAutomatic());
        EXPECT_EQ(board.audio->outgoingSlideIndex().value_or(-1), c.toSlide);
        // The fade-out keeps its length where it fits, and the item ends exactly at the pointer.
        EXPECT_NEAR(board.audio->fadeoutDuration(), std::min(c.seconds, fade), 0.02);
        // Offset and length add up to the end of the item: ending at 0.6 s, a fade of 0.2 s would
        // have to start at 0.4 s.
        EXPECT_NEAR(board.audio->fadeoutOffset() + board.audio->fadeoutDuration(), c.seconds, 0.02);
    }
}

TEST(AudioItemEdgeDrags, RightEdgePastTheEndAddsBlankSlides)
{
    for (const Mode mode : {Mode::storyboard, Mode::timeline}) {
        SCOPED_TRACE(mode == Mode::storyboard ? "storyboard" : "timeline");
        EdgeDragShow board(mode);
        // Slide 7 does not exist in a show of slides 0 to 5; slidePoint places it two widths
        // beyond the last one.
        board.dragEdge(Edge::right, 7, 0.5);
        // Counted as in the table of drags, an end on slide 7 gives 7 - 2 + 1 = 6 slides in the
        // storyboard and 7 - 2 = 5 in the timeline. The lower bound admits both.
        EXPECT_GE(board.audio->lifetime(), 5);
        EXPECT_GE(board.slideCount(), board.audio->incomingSlideIndex().value_or(0) + board.audio->lifetime())
            << "the show grew so that the item ends on a slide";
        if (mode == Mode::timeline) {
            EXPECT_EQ(board.audio->fadeoutDuration(), 0.0) << "beyond the last slide there is no slide time";
            EXPECT_EQ(board.audio->fadeoutOffset(), 0.0);
        }
        EXPECT_EQ(board.show.undo().undoActionName(), QStringLiteral("Lifetime"));
        // A single undo has to take back the lifetime and the added slides together.
        board.show.undo().undo();
        settle(*board.show.storyboard);
        EXPECT_EQ(board.slideCount(), 6) << "undo takes the blank slides away again";
        EXPECT_EQ(board.audio->lifetime(), 2);
    }
}

TEST(AudioItemEdgeDrags, ReleasedWhereNoSlideCountsChangesNothing)
{
    struct Case {
        const char *what;
        Mode mode;
        Edge edge;
        // Where the pointer jumps to: left of the first slide, else into the middle of slide 0.
        bool leftOfShow;
        // Uses the stepwise drag to slide 1 instead of a jump, so leftOfShow has no effect in such
        // a row.
        bool staleCheckpoints;
    };
    const Case cases[] = {
        {"storyboard: left edge left of the first slide", Mode::storyboard, Edge::left, true, false},
        {"timeline: left edge left of the first slide", Mode::timeline, Edge::left, true, false},
        {"storyboard: right edge left of the incoming slide", Mode::storyboard, Edge::right, false, false},
        // A show whose checkpoints stop before the slide the offset is measured in has no duration for it.
        {"timeline: the reference slide lies past the checkpoints", Mode::timeline, Edge::left, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EdgeDragShow board(c.mode);
        const QRectF frameBefore = board.item().frame();
        if (c.staleCheckpoints) {
            SVCheckpointTimes times = board.show.document->checkpointTimes();
            // Only the first two entries stay, for a show of six slides. This is done once the
            // board has been built and just before the drag, so that the drag meets the shortened
            // list.
            times.resize(2);
            board.show.document->setCheckpointTimes(times);
            board.dragEdge(c.edge, 1, 0.5);
        } else {
            const QRectF first = board.show.storyboard->layoutRect(0);
            // The jump is essential: a right edge dragged to slide 0 in several moves shortens the
            // item to one slide, as the table of drags shows, whereas a single move touches no
            // slide that counts and must change nothing.
            board.jumpEdgeTo(c.edge, c.leftOfShow ? QPointF(first.left() - 10.0, 0.0) : first.center());
        }
        EXPECT_EQ(board.audio->incomingSlideIndex().value_or(-1), 2);
        EXPECT_EQ(board.audio->lifetime(), 2);
        EXPECT_TRUE(board.audio->fadeinOffset() == 0.0);
        EXPECT_FALSE(board.show.undo().canUndo());
        if (!c.staleCheckpoints) {
            EXPECT_EQ(board.item().frame(), frameBefore) << "the item goes back to where it was";
        }
    }
}

TEST(AudioItemEdgeDrags, ShorteningAnItemTimedByItsMarkersFreesTheSlidesItLeavesWhenThePreferenceSaysSo)
{
    // The preference sits in a shared object that outlives the test, so the guard stands before
    // the first write to it.
    menufixtures::RestoredDefault restore(QStringLiteral("adjustSlideTimingForAudioMarkers"));
    using Continue = SVSlideObject::ContinueType;
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust ? "adjusting" : "not adjusting");
        SVPrefs::shared().setAdjustSlideTimingForAudioMarkers(adjust);
        EdgeDragShow board(Mode::storyboard);
        SongShow &show = board.show;
        // With lifetime 3 the item covers slides 2 to 4, which puts slide 4 at its end, ready to
        // be left.
        show.undo().makeChangesWithoutUndoRegistration([&] {
            board.audio->setLifetime(3);
            show.controller->insertAudioMarker(*board.audio, 0.5);
            // The item's first slide and the one it is about to leave wait for its markers.
            show.slide(2)->setContinueType(Continue::audioMarker);
            show.slide(4)->setContinueType(Continue::audioMarker);
        });
        // The continue types were changed directly, so the checkpoint times are worked out again
        // before the layout settles on them.
        show.document->updateCheckpointTimes();
        settle(*show.storyboard);
        // Leaves the drag as the only step, so that the one undo below reverts the drag and
        // nothing of this setup.
        show.undo().removeAllActions();
        ASSERT_TRUE(board.audio->usesAudioMarkers());
        // Dropped on its first slide: the item now ends at slide 3, and slide 4 has no sound of it left.
        board.dragEdge(Edge::right, 2, 0.5);
        ASSERT_EQ(board.audio->lifetime(), 1);
        // With the preference on, slide 4 falls back to its own duration; with it off it goes on
        // waiting for markers. After the undo both runs must agree again.
        EXPECT_EQ(show.slide(4)->continueType(), adjust ? Continue::slideDuration : Continue::audioMarker);
        show.undo().undo();
        EXPECT_EQ(show.slide(4)->continueType(), Continue::audioMarker) << "the same step undoes the timing";
    }
}

// The cursor the item's own gestures show at a point of the root view; on the timeline the slides' duration
// edges, which the item's ends meet, show theirs there too.
std::optional<Qt::CursorShape> itemCursorAt(const SVMacStoryboardAudioView &item, const QPointF &point)
{
    // Stays empty if no gesture of the item covers the point. Where rectangles overlap, the last
    // one in the order of the gestures wins. Gestures without cursor rectangles are skipped.
    std::optional<Qt::CursorShape> cursor;
    for (const SVMacGesture &gesture : item.potentialAuthoringGestures())
        if (gesture.cursorRects)
            for (const SVMacGesture::CursorRect &rect : gesture.cursorRects())
                if (rect.rect.contains(point))
                    cursor = rect.cursor;
    return cursor;
}

TEST(AudioItemEdgeDrags, EdgesShowTheResizeCursorAndTakeThePressUnlessLocked)
{
    for (const Mode mode : {Mode::storyboard, Mode::timeline}) {
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::string(mode == Mode::storyboard ? "storyboard" : "timeline") +
                         (locked ? ", locked" : ""));
            EdgeDragShow board(mode);
            board.audio->setLocked(locked);
            SVMacStoryboardRootView *root = board.show.storyboard->rootView();
            for (const Edge edge : {Edge::left, Edge::right}) {
                const std::optional<Qt::CursorShape> cursor = root->cursorAt(edgePoint(board.item(), edge));
                const QPointF at = edgePoint(board.item(), edge);
                const QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton,
                                        Qt::NoModifier);
                // Cleared before the press and again after the name is read, so that a gesture
                // from an earlier round cannot pass for the answer to this one.
                root->clearActiveGesture();
                root->setActiveGesture(press);
                const QString taken = root->activeGesture() ? root->activeGesture()->name : QString();
                root->clearActiveGesture();
                // Yields names such as "dragLeftEdgeStoryboard()" or "dragRightEdgeTimeline()".
                const QString expected = QStringLiteral("drag%1Edge%2()")
                                             .arg(edge == Edge::left ? "Left" : "Right",
                                                  mode == Mode::storyboard ? "Storyboard" : "Timeline");
                if (locked) {
                    // For a locked item the root view's cursor is checked only in the storyboard.
                    // In the timeline a slide's duration edge may show the same cursor at this
                    // very point, so there only the item's own gestures are asked.
                    EXPECT_NE(itemCursorAt(board.item(), at), std::optional<Qt::CursorShape>(Qt::SizeHorCursor));
                    if (mode == Mode::storyboard) {
                        EXPECT_NE(cursor, std::optional<Qt::CursorShape>(Qt::SizeHorCursor));
                    }
                    EXPECT_NE(taken, expected) << "a locked item takes no edge drag";
                } else {
                    EXPECT_EQ(cursor, std::optional<Qt::CursorShape>(Qt::SizeHorCursor));
                    EXPECT_EQ(taken, expected);
                }
            }
            // A quarter in: the item's middle lies on the edge between its two slides, where the slide's own
            // duration edge shows its cursor in the timeline.
            const QRectF frame = board.item().frame();
            // The item spans two slides of equal length, so a quarter of its width is the middle
            // of its first slide, away from both kinds of edge.
            const QPointF inside(frame.left() + frame.width() / 4.0, frame.center().y());
            EXPECT_NE(root->cursorAt(inside), std::optional<Qt::CursorShape>(Qt::SizeHorCursor))
                << "the inside of the item is no edge";
        }
    }
}

} // namespace
