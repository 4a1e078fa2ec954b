/*
 * Sends synthetic left-button presses, moves and releases to marker views and checks what a drag
 * leaves behind in the marker list, the undo stack, the notification log and `dragged`. Apart from
 * the first and last tests, each one builds a MarkerBench, which gives one view per marker and an
 * emptied undo stack. The scale throughout is 100 points to one second, so an offset of 50 moves a
 * marker by 0.5 s. Control flows from the view to the assistant's markers, and tests that depend
 * on queued work drain the main queue or spin before checking. The last test runs a throttler
 * alone, without a view.
 */
#include "AudioMarkerViewsFixture.h"

#include "audio/SVAudioPlayer.h"

#include <gtest/gtest.h>

namespace {

using namespace markerviewfixtures;
using Operation = SVMacEditableAudiomarkerView::Operation;

// A point on the middle of the line, away from every button.
const QPointF onLine(6.5, 100.0);

TEST(AudioMarkerDragTest, TheKeysHeldAtTheStartPickTheOperation)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        Operation operation;
    };
    // The rows fix a precedence for combined keys: Ctrl wins over Alt and Meta, and Alt wins over
    // Meta. Shift has no say, so Shift alone is a plain move and Meta with Shift still moves the
    // following markers.
    const std::vector<Case> cases = {
        {Qt::NoModifier, Operation::move},
        {Qt::ShiftModifier, Operation::move},
        {Qt::ControlModifier, Operation::spread},
        {Qt::ControlModifier | Qt::AltModifier, Operation::spread},
        {Qt::ControlModifier | Qt::MetaModifier, Operation::spread},
        {Qt::AltModifier, Operation::moveAll},
        {Qt::AltModifier | Qt::MetaModifier, Operation::moveAll},
        {Qt::MetaModifier, Operation::moveFollowing},
        {Qt::MetaModifier | Qt::ShiftModifier, Operation::moveFollowing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVMacEditableAudiomarkerView::operation(c.keys), c.operation) << int(c.keys);
}

TEST(AudioMarkerDragTest, EachDragIsOneNamedStepWithOneNoticeAtItsEnd)
{
    struct Case {
        const char *what;
        Qt::KeyboardModifiers keys;
        std::vector<double> after;
        QString undoName;
        QString notification;
    };
    // Markers at 1, 2, 3 and 4 s, the first the anchor; the third is dragged 50 points (0.5 s) right.
    const std::vector<Case> cases = {
        {"plain", Qt::NoModifier, {1, 2, 3.5, 4}, "Move", "didMoveMarker"},
        {"Meta: this and the later ones", Qt::MetaModifier, {1, 2, 3.5, 4.5}, "Move All", "didMoveMarkersAfterPause"},
        {"Alt: all", Qt::AltModifier, {1.5, 2.5, 3.5, 4.5}, "Move All", "didMoveMarkers"},
        {"Ctrl: spread from the anchor", Qt::ControlModifier, {1, 2.25, 3.5, 4.75}, "Spread All", "didSpreadMarkers"},
    };
    // The spread row scales each distance from the anchor by the same ratio. The third marker goes
    // from 2 s to 2.5 s away from the anchor at 1 s, a ratio of 1.25, so the second lands at 1 + 1
    // × 1.25 = 2.25 and the fourth at 1 + 3 × 1.25 = 4.75.
    for (const auto &c : cases) {
        MarkerBench bench({{1, true}, {2, true}, {3, true}, {4, true}});
        // Set for every row although only the spread uses it: the other rows show that an anchor
        // does not hold back a move, as Alt shifts the anchor itself from 1 to 1.5.
        bench.assistant->markers().setAnchor(bench.value(0));
        NotificationLog log;
        // Many small moves, faster than the throttle lets through: the deliveries add up to the last one.
        drag(*bench.views[2], onLine, {1, 5, 12, 20, 33, 41, 50}, c.keys);
        testsupport::drainMainQueue();
        EXPECT_EQ(times(bench.assistant->markers().values()), c.after) << c.what;
        // The filters match substrings, so together they catch every move and spread name.
        // Comparing with a one-element list therefore fails on a second notice, on a wrong name
        // and on a notice for each small move.
        EXPECT_EQ(log.names.filter(QStringLiteral("didMove")) + log.names.filter(QStringLiteral("didSpread")),
                  QStringList{c.notification})
            << c.what;
        EXPECT_EQ(bench.show.undo().undoActionName(), c.undoName) << c.what;
        EXPECT_FALSE(bench.assistant->markers().dragged) << c.what;
        // The line runs 6.5 points from the view's left edge, so the view starts that far left of
        // its time's position: 3.5 × 100 - 6.5 = 343.5, which lround takes to 344.
        EXPECT_EQ(bench.views[2]->x(), int(std::lround(c.after[2] * 100.0 - 6.5))) << c.what;

        bench.show.undo().undo();
        EXPECT_EQ(times(bench.assistant->markers().values()), (std::vector<double>{1, 2, 3, 4})) << c.what;
        EXPECT_FALSE(bench.show.undo().canUndo()) << c.what << ": one undo takes back the whole drag";
    }
}

TEST(AudioMarkerDragTest, ADragIsAStepApartFromAChangeOfThePressesTurn)
{
    // The first marker is toggled and the third dragged, so the two changes touch different
    // markers and can be told apart after one undo.
    MarkerBench bench({{1, true}, {2, true}, {3, true}});
    // As in the program: a toggle that the turn of the press still groups, then the whole drag within that turn.
    bench.show.undo().setGroupsByEvent(true);
    bench.assistant->toggleActive(bench.value(0));
    drag(*bench.views[2], onLine, {50});
    testsupport::drainMainQueue();
    EXPECT_EQ(bench.show.undo().undoActionName(), QStringLiteral("Move"));
    // Must take back the drag alone. If the drag had joined the group still open from the toggle,
    // this one undo would also have switched the first marker on again.
    bench.show.undo().undo();
    EXPECT_EQ(times(bench.assistant->markers().values()), (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(bench.value(0)->active()) << "the toggle is a step of its own";
    EXPECT_TRUE(bench.show.undo().canUndo());
}

TEST(AudioMarkerDragTest, TheSheetCancelledMidDragLeavesNoGroupOpenAndNoStep)
{
    MarkerBench bench({{1, true}, {2, true}, {3, true}});
    auto &view = *bench.views[1];
    mouse(view, QEvent::MouseButtonPress, onLine);
    mouse(view, QEvent::MouseMove, onLine + QPointF(30, 0));
    // Read straight after a single move without draining the queue: the first movement is passed
    // on at once. Without this guard the test could pass with no drag running when the cancel
    // comes.
    ASSERT_NE(times(bench.assistant->markers().values()), (std::vector<double>{1, 2, 3})) << "the drag runs";
    bench.assistant->cancel();
    // Checked before the release, so it is the cancel that has to close the drag's undo group,
    // without waiting for the button.
    EXPECT_EQ(bench.show.undo().groupingLevel(), 0);
    // The late release still reaches the view after the cancel. It must neither unbalance the
    // grouping level nor add a step.
    mouse(view, QEvent::MouseButtonRelease, onLine + QPointF(30, 0));
    testsupport::drainMainQueue();
    EXPECT_EQ(bench.show.undo().groupingLevel(), 0);
    EXPECT_FALSE(bench.show.undo().canUndo());
}

TEST(AudioMarkerDragTest, KeysPressedOrReleasedDuringADragChangeNothing)
{
    MarkerBench bench({{1, true}, {2, true}, {3, true}});
    NotificationLog log;
    // Alt is down for the press and the first move, and no key for the later moves and the
    // release. Had the operation been picked afresh on each move, the first and third markers
    // would have stopped following after 10 points.
    drag(*bench.views[1], onLine, {10, 20, 30}, Qt::AltModifier, Qt::NoModifier);
    // Nothing is drained here, so the release itself has to hand on whatever movement was still
    // held back. The full 30 points give 1.3, 2.3 and 3.3.
    const auto moved = times(bench.assistant->markers().values());
    ASSERT_EQ(moved.size(), 3u);
    // Compared with a tolerance because the final times may be sums of several partial shifts,
    // which need not be exact in floating point.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i], 1.3 + double(i), 1e-9);
    EXPECT_TRUE(log.names.contains(QStringLiteral("didMoveMarkers")));
}

TEST(AudioMarkerDragTest, ASpreadThatCannotSpreadChangesNothingButStillEnds)
{
    struct Case {
        const char *what;
        std::optional<size_t> anchor;
    };
    // A spread needs a ratio of distances from the anchor. With no anchor there is nothing to
    // measure from, and when the anchor is the dragged marker its own distance is zero, so in both
    // rows the times have to stay put.
    for (const Case &c : {Case{"no anchor", std::nullopt}, Case{"the anchor dragged", 1}}) {
        MarkerBench bench({{1, true}, {2, true}, {3, true}});
        if (c.anchor)
            bench.assistant->markers().setAnchor(bench.value(*c.anchor));
        NotificationLog log;
        drag(*bench.views[1], onLine, {40}, Qt::ControlModifier);
        testsupport::drainMainQueue();
        EXPECT_EQ(times(bench.assistant->markers().values()), (std::vector<double>{1, 2, 3})) << c.what;
        EXPECT_FALSE(bench.show.undo().canUndo()) << c.what;
        // The end is announced although nothing changed, so an observer waiting for the drag to
        // finish is not left hanging.
        EXPECT_TRUE(log.names.contains(QStringLiteral("didSpreadMarkers"))) << c.what;
        EXPECT_FALSE(bench.assistant->markers().dragged) << c.what;
    }
}

TEST(AudioMarkerDragTest, ADragThatGoesNowhereLeavesNoStepAndRepeatsTheLastNotice)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &view = *bench.views[0];
    NotificationLog log;
    // Straight down: a drag, but no horizontal distance.
    mouse(view, QEvent::MouseButtonPress, onLine);
    mouse(view, QEvent::MouseButtonRelease, onLine + QPointF(0, 0));
    mouse(view, QEvent::MouseButtonPress, onLine);
    mouse(view, QEvent::MouseButtonRelease, onLine);
    EXPECT_TRUE(log.names.filter(QStringLiteral("didMove")).isEmpty()) << "a click is no drag";

    // Moving 20 points down is far enough to count as a drag, while its horizontal distance is 0.
    // The drag therefore ends with a notice but leaves nothing to undo.
    mouse(view, QEvent::MouseButtonPress, onLine);
    mouse(view, QEvent::MouseMove, onLine + QPointF(0, 20));
    mouse(view, QEvent::MouseButtonRelease, onLine + QPointF(0, 20));
    testsupport::drainMainQueue();
    EXPECT_FALSE(bench.show.undo().canUndo());
    EXPECT_EQ(log.names.filter(QStringLiteral("didMove")), QStringList{"didMoveMarker"});

    // Makes a move of all markers the last real change. The vertical drag that follows holds no
    // key, yet its notice is expected to be `didMoveMarkers`, the name left by this one, and not
    // `didMoveMarker`.
    drag(view, onLine, {30}, Qt::AltModifier);
    // Drops the notice of the drag just made, so the final check sees only what the vertical drag
    // sends.
    log.names.clear();
    mouse(view, QEvent::MouseButtonPress, onLine);
    mouse(view, QEvent::MouseMove, onLine + QPointF(0, 20));
    mouse(view, QEvent::MouseButtonRelease, onLine + QPointF(0, 20));
    EXPECT_EQ(log.names.filter(QStringLiteral("didMove")), QStringList{"didMoveMarkers"});
}

TEST(AudioMarkerDragTest, AClickReachesTheButtonsAndADragFromAButtonDrags)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &view = *bench.views[0];
    // The buttons take clicks only while the marker is hovered.
    view.hover(true);
    const QPointF deleteButton(6.5, 22.5);
    // Less than a point of movement is still a click.
    mouse(view, QEvent::MouseButtonPress, deleteButton);
    mouse(view, QEvent::MouseMove, deleteButton + QPointF(0.6, 0.6));
    mouse(view, QEvent::MouseButtonRelease, deleteButton + QPointF(0.6, 0.6));
    EXPECT_EQ(bench.assistant->markers().values().size(), 1u);

    auto &other = *bench.views[1];
    other.hover(true);
    // Starts at the very point that deleted the first marker, so the distance moved is the only
    // difference between the two gestures.
    drag(other, deleteButton, {20});
    ASSERT_EQ(bench.assistant->markers().values().size(), 1u) << "a drag from the button deletes nothing";
    // After the deletion index 0 is the marker that was second, and 20 points take it from 2 s to
    // 2.2 s.
    EXPECT_DOUBLE_EQ(bench.value(0)->time(), 2.2);
}

TEST(AudioMarkerDragTest, DraggingPastANeighbourKeepsTheListOrder)
{
    MarkerBench bench({{1, true}, {2, false}, {3, true}});
    const auto before = bench.assistant->markers().values();
    drag(*bench.views[0], onLine, {250});
    // Compares the entries themselves, not their times: 250 points carry the first marker from 1 s
    // to 3.5 s, past both others, and the list must not be sorted again.
    EXPECT_EQ(bench.assistant->markers().values(), before);
    EXPECT_EQ(times(bench.assistant->markers().values()), (std::vector<double>{3.5, 2, 3}));
    // Numbers follow the list: the first is still slide 2 although it now lies last in time.
    EXPECT_EQ(bench.value(0)->index(), 2);
    // The inactive marker between them takes no number, so the third entry follows directly on 2.
    EXPECT_EQ(bench.value(2)->index(), 3);
}

TEST(AudioMarkerDragTest, HoverShowsTheButtonsAndNoOtherMarkerHoversDuringADrag)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &a = *bench.views[0];
    auto &b = *bench.views[1];
    NotificationLog log;
    QEnterEvent enter(QPointF(6, 6), QPointF(6, 6), a.mapToGlobal(QPointF(6, 6)));
    QApplication::sendEvent(&a, &enter);
    EXPECT_TRUE(a.isHovering());
    EXPECT_TRUE(a.showsControls());
    EXPECT_EQ(log.names, QStringList{"didHoverMarker"});

    mouse(a, QEvent::MouseButtonPress, onLine);
    mouse(a, QEvent::MouseMove, onLine + QPointF(30, 0));
    ASSERT_EQ(bench.assistant->markers().dragged, bench.value(0));
    EXPECT_TRUE(b.isDragged() == false);
    // Calls hover directly instead of sending an event, since the rule under test belongs to the
    // view's own hover handling.
    b.hover(true);
    EXPECT_FALSE(b.isHovering()) << "another marker ignores the pointer while one is dragged";
    a.hover(false);
    EXPECT_TRUE(a.isHovering()) << "hovering keeps its value during the drag";
    EXPECT_TRUE(a.showsControls());
    mouse(a, QEvent::MouseButtonRelease, onLine + QPointF(30, 0));
    // The call that was ignored during the drag takes effect once the button is released.
    a.hover(false);
    EXPECT_FALSE(a.showsControls());
}

TEST(AudioMarkerDragTest, WhileTheAudioPlaysMarkersIgnoreThePointer)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &a = *bench.views[0];
    auto &b = *bench.views[1];
    a.hover(true);
    bench.assistant->playPause();
    // Waits until the view itself reports playing. Otherwise the checks below could run against an
    // idle marker and prove nothing.
    ASSERT_TRUE(testsupport::spinUntil([&] { return b.isPlaying(); }));

    b.hover(true);
    EXPECT_FALSE(b.showsControls());
    a.hover(false);
    EXPECT_TRUE(a.showsControls()) << "a marker hovered before playing keeps its buttons";
    drag(b, onLine, {40});
    EXPECT_EQ(times(bench.assistant->markers().values()), (std::vector<double>{1, 2}));
    EXPECT_FALSE(bench.assistant->markers().dragged);

    bench.assistant->playPause();
    // Waits for the stop in the same way, because hovering is frozen until the view sees that
    // playing has ended.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !b.isPlaying(); }));
    a.hover(false);
    EXPECT_FALSE(a.showsControls());
}

TEST(AudioMarkerDragTest, PlayingFromTheMiddleOfADragStopsItsChangesButNotItsEnd)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &a = *bench.views[0];
    NotificationLog log;
    mouse(a, QEvent::MouseButtonPress, onLine);
    mouse(a, QEvent::MouseMove, onLine + QPointF(10, 0));
    bench.assistant->playPause();
    ASSERT_TRUE(testsupport::spinUntil([&] { return a.isPlaying(); }));
    // Arrives while the audio plays, so it must not count. The time stays at the 1.1 s reached by
    // the first 10 points; had this move been taken, it would be 1.8 s.
    mouse(a, QEvent::MouseMove, onLine + QPointF(80, 0));
    // The release is still honoured during playback: it clears `dragged`, sends the one notice and
    // closes the undo step.
    mouse(a, QEvent::MouseButtonRelease, onLine + QPointF(80, 0));
    bench.assistant->playPause();
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(bench.value(0)->time(), 1.1);
    EXPECT_FALSE(bench.assistant->markers().dragged);
    EXPECT_EQ(log.names.filter(QStringLiteral("didMove")), QStringList{"didMoveMarker"});
    EXPECT_EQ(bench.show.undo().undoActionName(), QStringLiteral("Move"));
}

TEST(AudioMarkerDragTest, TheThrottlerHandsOnGrowthAtMostOncePerIntervalAndEndsOnce)
{
    QStringList calls;
    double total = 0.0;
    platform::HVValueThrottler<double> throttler(
        std::chrono::milliseconds(50), [&] { calls << "began"; },
        [&](double dx) {
            calls << QString::number(dx);
            total += dx;
        },
        [&] { calls << "ended"; });
    // Callers send running totals and the callback receives the difference from the last total
    // handed on. The first 2 goes out at once, 5 is replaced by 9 while waiting, and the interval
    // then delivers 9 - 2 = 7.
    throttler.send(2.0);
    throttler.send(5.0);
    throttler.send(9.0);
    EXPECT_EQ(calls, (QStringList{"began", "2"})) << "the rest waits for the interval";
    ASSERT_TRUE(testsupport::spinUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls.last(), QStringLiteral("7"));
    // An unchanged total leaves no entry in the log, and a smaller one gives a negative
    // difference: 4 - 9 = -5.
    throttler.send(9.0);
    throttler.send(4.0);
    // Finishing flushes the total still held back before it reports the end. The later send and
    // the second finish must add nothing, which is why the log closes with a single `ended`.
    throttler.finish();
    throttler.send(100.0);
    throttler.finish();
    EXPECT_EQ(calls, (QStringList{"began", "2", "7", "-5", "ended"}));
    // The differences add up to the last total sent before the end: 2 + 7 - 5 = 4.
    EXPECT_DOUBLE_EQ(total, 4.0);
}

} // namespace
