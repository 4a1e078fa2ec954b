/*
 * Checks the marker lines of a selected audio item: where they are drawn, when they can be seen,
 * and how a press or drag on one changes the marker's time. Tests start from a MarkerShow, which
 * fills the model without undo registration, lays it out in the timeline, forces the selection and
 * empties the undo stack, so a step found later comes from the test itself. Line positions are
 * read from the layers' frames in item coordinates; markerPoint converts them to root coordinates
 * for presses. After changing the model, tests settle the storyboard or call updateAudioMarkers
 * before reading layers again.
 */
#include "AudioItemFixtures.h"

#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVAudioMarkerLayer.h"
#include "storyboard/SVMacStoryboardAudioView.h"

#include "platform/widgets/Layer.h"

#include <cmath>

namespace {

using audioitemfixtures::SongShow;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;
using Item = SVMacStoryboardAudioView;

// An aggregate, so {0.5} in a case table is an active marker at 0.5 s and {0.5, false} an inactive
// one.
struct Marker {
    double time;
    bool active = true;
};
using Markers = std::vector<Marker>;

// A selected item over the first three of four one-second slides in the timeline at 100 points a second, so
// 300 points long; its file of 2.8 s plays from 0 to 10 s unless the case says otherwise, and file time t
// stands at 100 t points.
struct MarkerShow {
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;

    // prepare runs last inside the block without undo registration, after the file duration and
    // the markers are set, so it can trim, loop or rearrange the show before the first layout.
    explicit MarkerShow(const std::vector<Marker> &markers, const std::function<void(MarkerShow &)> &prepare = {})
    {
        audio = show.addAudio(0, 0, 3);
        show.undo().makeChangesWithoutUndoRegistration([&] {
            // Shorter than the item's 3 s, so the file's end lies inside the item at 280 of 300
            // points and a drag can reach past it.
            audio->setExternalDurationValue(2.8);
            // Inserting at the current count appends, so the model holds the markers in the order
            // the case lists them.
            for (const Marker &marker : markers)
                audio->insertObjectInAudioMarkersAtIndex(SVModelObject::make<SVAudioMarker>(marker.time, marker.active),
                                                         audio->countOfAudioMarkers());
            if (prepare)
                prepare(*this);
        });
        show.timeline();
        item().setOverrideIsSelected(true);
        settle(*show.storyboard);
        item().updateAudioMarkers();
        show.undo().removeAllActions();
    }
    // Looks the view up on each call and dereferences it, so it may only be used once the timeline
    // has a view for the item.
    Item &item() const { return *show.item(audio); }
    // Centres, not left edges: a line is one point wide, so a marker at 0.5 s has its centre at 50
    // and its frame from 49.5 to 50.5.
    std::vector<double> xs() const
    {
        std::vector<double> found;
        for (const SVAudioMarkerLayer *layer : item().audioMarkerLayers())
            found.push_back(layer->frame().center().x());
        return found;
    }
    // The index counts drawn lines, not the model's markers: the two differ as soon as a marker is
    // left out or a loop repeats one.
    QPointF markerPoint(size_t index) const
    {
        return item().rootRect(item().audioMarkerLayers().at(index)->frame()).center();
    }
    QString gestureAt(QPointF at) const { return audioitemfixtures::gestureTakingPress(*show.storyboard, at); }
    std::vector<SVMacGesture::CursorRect> markerCursorRects() const
    {
        return audioitemfixtures::cursorRectsOf(item(), QStringLiteral("dragAudioMarker()"));
    }
};

// Trims the item as a document written elsewhere may hold it, past what the setters allow.
std::function<void(MarkerShow &)> trimmed(double in, double out, bool loops = false)
{
    // Captures by value, since the function runs after trimmed has returned. Reading the whole set
    // of values and writing it back keeps the other values and lets an in point of 1.5 go with an
    // out point of 0.5.
    return [in, out, loops](MarkerShow &board) {
        SVAudioObject::Values values = board.audio->values();
        values.inPoint = in;
        values.outPoint = out;
        board.audio->setValues(values);
        board.audio->setLoops(loops);
    };
}

TEST(AudioMarkers, DrawnOnceInsideThePlayedRangeAndOncePerLoopPass)
{
    struct Case {
        const char *what;
        std::vector<Marker> markers;
        std::function<void(MarkerShow &)> prepare;
        // The lines' centres and their opacities.
        std::vector<double> xs;
        std::vector<double> opacities;
    };
    // Ordered comparisons with NaN are false, so a check that only rejects times below the start
    // or above the end would let this one through.
    const double nan = std::nan("");
    // Positions count from the in point: with 0.2 as in point, 0.7 s stands at 50. A loop of 0.8 s
    // is 80 points long, giving 50, 130, 210 and 290; the next, 370, is past the item's 300. A
    // marker at 0.203 s would be centred at 0.3 with its left edge at -0.2, outside the item; it
    // is skipped, and the search must go on to the marker after it.
    const Case cases[] = {
        {"one inside", {{0.5}}, {}, {50}, {1}},
        {"not at the in point or the out point", {{0.2}, {0.7}, {2.0}}, trimmed(0.2, 2.0), {50}, {1}},
        {"an inactive one dimmed", {{0.5, false}, {1.5}}, {}, {50, 150}, {0.2, 1}},
        {"past the item's end left out", {{2.5}, {3.5}}, {}, {250}, {1}},
        {"a looping item once per pass up to its end",
         {{0.5}},
         trimmed(0.0, 0.8, true),
         {50, 130, 210, 290},
         {1, 1, 1, 1}},
        {"an in point after the out point: none", {{1.0}}, trimmed(1.5, 0.5), {}, {}},
        {"an in point after the out point of a looping item: none", {{1.0}}, trimmed(1.5, 0.5, true), {}, {}},
        {"a time of no number left out", {{nan}, {0.5}}, {}, {50}, {1}},
        {"one on the item's left end hides none after it", {{0.203}, {0.7}}, trimmed(0.2, 2.0), {50}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MarkerShow board(c.markers, c.prepare);
        // Compares the number of lines as well as their places, so a missing or doubled line fails
        // too.
        EXPECT_EQ(board.xs(), c.xs);
        std::vector<double> opacities;
        for (const SVAudioMarkerLayer *layer : board.item().audioMarkerLayers()) {
            // Inactive markers are dimmed through the layer's opacity while the colour stays full
            // red. A collapsed chapter dims through the colour's alpha instead, which is why that
            // test reads backgroundColor.
            opacities.push_back(layer->opacity());
            // A one-point line across the item.
            EXPECT_EQ(layer->frame().width(), 1.0);
            EXPECT_EQ(layer->frame().height(), board.item().boundingRect().height());
            EXPECT_EQ(layer->backgroundColor(), QColor::fromRgbF(1, 0, 0, 1));
        }
        EXPECT_EQ(opacities, c.opacities);
    }
}

TEST(AudioMarkers, AnInPointMovedPastTheOutPointTakesTheLinesAway)
{
    MarkerShow board(Markers{{0.5}, {1.5}});
    ASSERT_EQ(board.xs().size(), 2u);
    trimmed(2.0, 1.0)(board);
    board.item().updateAudioMarkers();
    EXPECT_TRUE(board.item().audioMarkerLayers().empty());
    // The parent layer is checked besides the item's own list, because a layer dropped from the
    // list but left as a sublayer would still be drawn.
    EXPECT_TRUE(board.item().markersLayer()->sublayers().empty());
}

TEST(AudioMarkers, MarkersInACollapsedChapterAreFaint)
{
    MarkerShow board(Markers{{0.5}, {1.5}}, [](MarkerShow &b) {
        b.show.controller->addChapterObject(b.show.slide(1));
        b.show.slide(1)->chapterObject()->setExpanded(false);
    });
    // The chapter starts at slide 1, so the marker at 0.5 s lies before it and keeps full alpha,
    // while the one at 1.5 s lies in it.
    const auto layers = board.item().audioMarkerLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->backgroundColor().alphaF(), 1.0f);
    EXPECT_NEAR(layers[1]->backgroundColor().alphaF(), 0.2f, 0.01f);
}

TEST(AudioMarkers, LinesAreReusedAndFollowTheirMarker)
{
    MarkerShow board(Markers{{0.5}, {1.5}});
    const auto before = board.item().audioMarkerLayers();
    ASSERT_EQ(before.size(), 2u);
    board.audio->audioMarkers()[0]->setTime(0.8);
    settle(*board.show.storyboard);
    EXPECT_EQ(board.item().audioMarkerLayers(), before) << "the same layers, moved";
    EXPECT_EQ(board.xs(), (std::vector<double>{80, 150}));

    // A first layer of another kind is not taken and stays first.
    std::vector<std::shared_ptr<platform::Layer>> pool{std::make_shared<platform::Layer>(),
                                                       std::make_shared<SVAudioMarkerLayer>()};
    const auto first = pool.front();
    int made = 0;
    // Only the front of the pool is looked at: the marker layer behind the plain one is not
    // searched for, so the factory runs once and the pool keeps both entries.
    const auto layer = Item::nextLayer<SVAudioMarkerLayer>(pool, [&made] {
        ++made;
        return std::make_shared<SVAudioMarkerLayer>();
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool.front(), first);
    pool.erase(pool.begin());
    // Now the marker layer is at the front. Handing it out also removes it from the pool, so one
    // layer cannot serve two markers.
    const auto reused =
        Item::nextLayer<SVAudioMarkerLayer>(pool, [] { return std::make_shared<SVAudioMarkerLayer>(); });
    EXPECT_TRUE(pool.empty());
    EXPECT_NE(reused, layer);
}

TEST(AudioMarkers, SeenOnlyWhileSelectedInTheTimeline)
{
    MarkerShow board(Markers{{0.5}});
    board.item().updateMarkersAlpha();
    EXPECT_EQ(board.item().markersLayer()->opacity(), 1.0);
    EXPECT_EQ(board.markerCursorRects().size(), 1u);
    board.item().setOverrideIsSelected(false);
    board.item().updateMarkersAlpha();
    EXPECT_EQ(board.item().markersLayer()->opacity(), 0.0);
    EXPECT_TRUE(board.markerCursorRects().empty());
    // Selected again, so that the view mode alone has to hide the line. The longer settle lets the
    // change of mode finish.
    board.item().setOverrideIsSelected(true);
    board.show.storyboard->setViewMode(Mode::storyboard);
    settle(*board.show.storyboard, 400);
    board.item().updateMarkersAlpha();
    EXPECT_EQ(board.item().markersLayer()->opacity(), 0.0);
    EXPECT_TRUE(board.markerCursorRects().empty());
}

TEST(AudioMarkers, PositionsSkipSegmentsThatShowNoTime)
{
    MarkerShow board(Markers{});
    Item &item = board.item();
    using Segment = Item::Segment;
    // Both segments start at 1.0 s, but the first has no length and would give a division by zero.
    // The second maps 1.0 to 2.0 s onto 100 points: 1.5 s is at 50. The flag is true for times
    // outside, whose positions continue at the same rate, to -50 and 150.
    item.setSegments(
        {Segment{0, true, QRectF(0, 0, 0, 32), 1.0, 1.0}, Segment{1, false, QRectF(0, 0, 100, 32), 1.0, 2.0}});
    EXPECT_EQ(item.x(1.5, 100), std::pair(false, 50.0)) << "the empty first segment holds no time";
    EXPECT_EQ(item.x(0.5, 100), std::pair(true, -50.0));
    EXPECT_EQ(item.x(2.5, 100), std::pair(true, 150.0));
    // The flag is false here as it is for a time inside a segment, so false alone does not promise
    // a usable position.
    for (const double t : std::vector<double>{std::nan(""), INFINITY, -INFINITY})
        EXPECT_FALSE(item.x(t, 100).first) << t;
}

TEST(AudioMarkerDrag, MovesTheMarkerWithinTheFileAsOneStep)
{
    struct Case {
        const char *what;
        double dx;
        double time;
    };
    // At 100 points a second, 50 points add 0.5 s to 1.2. The far drags would reach -2.8 and 5.2 s
    // and are held at 0 and the file's 2.8.
    const Case cases[] = {
        {"right by 50 points", 50, 1.7},
        {"left by 30 points", -30, 0.9},
        {"far left stops at the file's start", -400, 0.0},
        {"far right stops at the file's end", 400, 2.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MarkerShow board(Markers{{1.2}});
        const QPointF from = board.markerPoint(0);
        ASSERT_EQ(board.gestureAt(from), QStringLiteral("dragAudioMarker()"));
        storyboardfixtures::drag(*board.show.storyboard, from, from + QPointF(c.dx, 0));
        const auto &marker = board.audio->audioMarkers().front();
        // One point is 0.01 s, so the tolerance allows a rounding of one point.
        EXPECT_NEAR(marker->time(), c.time, 0.011);
        EXPECT_EQ(board.show.storyboard->scene().layoutScheduling(),
                  SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0));
        platform::UndoManager &undo = board.show.undo();
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Audio Marker Time"));
        undo.undo();
        // Compared exactly: undo has to bring back the stored time, not one worked out from a
        // position.
        EXPECT_EQ(marker->time(), 1.2);
        EXPECT_FALSE(undo.canUndo()) << "the whole drag was one step";
    }
}

TEST(AudioMarkerDrag, AClickOnAMarkerLeavesNoStep)
{
    MarkerShow board(Markers{{1.2}});
    storyboardfixtures::click(*board.show.storyboard, board.markerPoint(0));
    // Exact as well: the time must not be rewritten from the pressed point, even by a rounding
    // error.
    EXPECT_EQ(board.audio->audioMarkers().front()->time(), 1.2);
    EXPECT_FALSE(board.show.undo().canUndo());
}

TEST(AudioMarkerDrag, TakenOnlyOnAnActiveMarkerOfASelectedUnlockedItem)
{
    struct Case {
        const char *what;
        std::function<void(MarkerShow &)> change;
        bool taken;
    };
    const Case cases[] = {
        {"as it is", [](MarkerShow &) {}, true},
        {"an inactive marker", [](MarkerShow &b) { b.audio->audioMarkers().front()->setActive(false); }, false},
        {"not selected", [](MarkerShow &b) { b.item().setOverrideIsSelected(false); }, false},
        {"locked", [](MarkerShow &b) { b.audio->setLocked(true); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MarkerShow board(Markers{{1.2}});
        // Taken before the change, so each case presses the same place whatever the change does to
        // the lines.
        const QPointF at = board.markerPoint(0);
        board.show.undo().makeChangesWithoutUndoRegistration([&] { c.change(board); });
        settle(*board.show.storyboard);
        EXPECT_EQ(board.gestureAt(at) == QStringLiteral("dragAudioMarker()"), c.taken);
        const auto rects = board.markerCursorRects();
        // The cursor has to agree with the press: a resize cursor appears exactly where a drag
        // would be taken.
        EXPECT_EQ(rects.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_TRUE(rects.front().rect.contains(at));
            EXPECT_EQ(rects.front().cursor, Qt::SizeHorCursor);
        }
        // A press the marker does not take goes on to the gestures after it.
        storyboardfixtures::drag(*board.show.storyboard, at, at + QPointF(30, 0));
        // Taken by the marker, 30 points would move it to about 1.5 s, so any time other than 1.2
        // shows that it took the drag.
        EXPECT_EQ(board.audio->audioMarkers().front()->time() != 1.2, c.taken);
    }
}

} // namespace
