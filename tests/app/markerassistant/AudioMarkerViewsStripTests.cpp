/*
 * Checks which time codes and markers a strip shows for a range of x, and how its views follow
 * scrolling, zooming, list changes and drags. A bare strip over a MarkerBench answers the plain
 * range questions; ScrolledStrip puts one into a scroll area, where the visible part decides which
 * views exist. At the scale of 100 points a second that the tests start from, x is time × 100.
 * Scrolls and zooms are followed by a drain of the main queue before the views are read.
 */
#include "AudioMarkerViewsFixture.h"

#include "controls/SVTimeCodeView.h"
#include "markerassistant/SVMacAudiomarkerAssistantMarkersView.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace markerviewfixtures;
using Strip = SVMacAudiomarkerAssistantMarkersView;

std::vector<double> shownSeconds(const Strip &strip)
{
    std::vector<double> result;
    for (auto *view : strip.timeCodeViews())
        result.push_back(view->time());
    return result;
}

// Reads the time of the marker behind each view, not where the view stands, so positions need a
// check of their own.
std::vector<double> shownMarkers(const Strip &strip)
{
    std::vector<double> result;
    for (auto *view : strip.markerViews())
        result.push_back(view->value()->time());
    return result;
}

// The strip on a waveform-wide content in a scroll area 300 points wide.
struct ScrolledStrip {
    // The order of the members matters: the assistant is opened from the show, and on destruction
    // the area, with the strip inside it, goes before the assistant.
    AssistantShow show;
    std::shared_ptr<Assistant> assistant;
    QScrollArea area;
    // Owned by the content widget, which the scroll area owns in turn.
    Strip *strip = nullptr;

    explicit ScrolledStrip(const std::vector<Marker> &markers, double seconds = 12.0)
        : show(4, 0, 3, markers, 120.0, seconds), assistant(show.open())
    {
        EXPECT_TRUE(assistant);
        testsupport::drainMainQueue();
        auto *content = new QWidget;
        content->resize(int(seconds * 100.0), 160);
        strip = new Strip(assistant, content);
        strip->resize(content->size());
        area.setWidget(content);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A fixed viewport makes the visible range exact; the scroll bar's height is added to the
        // outer size so that the bar takes nothing from the 160 points.
        area.viewport()->setFixedSize(300, 160);
        area.resize(300, 160 + area.horizontalScrollBar()->sizeHint().height());
        area.show();
        testsupport::drainMainQueue();
    }
    // The body runs while the members still live, so work queued by cancelling finds the strip and
    // the area in place.
    ~ScrolledStrip()
    {
        assistant->cancel();
        testsupport::drainMainQueue();
    }
    // The scroll bar clamps x: 12 seconds are 1200 points, less the 300 visible, so 900 is the
    // farthest position.
    void scrollTo(int x)
    {
        area.horizontalScrollBar()->setValue(x);
        testsupport::drainMainQueue();
    }
};

TEST(AudioMarkerStripTest, WholeSecondsOfTheVisibleRangeLeaveOutTheEnd)
{
    MarkerBench bench({});
    Strip strip(bench.assistant);
    struct Case {
        double rate;
        double minX, maxX;
        std::vector<double> expected;
    };
    // The results fit floor(minX / rate) up to, but not including, ceil(maxX / rate): 250 to 430
    // at 100 is 2.5 to 4.3, so 2, 3 and 4. An empty range on a whole second gives nothing, while
    // one at 3.01 still gives the second it lies in.
    const std::vector<Case> cases = {
        {100, 0, 300, {0, 1, 2}}, {100, 250, 430, {2, 3, 4}}, {100, 300, 300, {}},
        {100, 301, 301, {3}},     {200, 100, 500, {0, 1, 2}}, {100, -50, 120, {-1, 0, 1}},
    };
    for (const auto &c : cases) {
        bench.assistant->general().setSampleRate(c.rate);
        EXPECT_EQ(strip.seconds(QRectF(c.minX, 0, c.maxX - c.minX, 10)), c.expected)
            << c.rate << " " << c.minX << ".." << c.maxX;
    }
}

TEST(AudioMarkerStripTest, MarkersOfTheVisibleRangeIncludeBothEndsInListOrder)
{
    // The range asked for is 2.5 to 4.3 seconds: 2.4999 and 4.3001 just miss it, and 3.0 stays
    // ahead of 2.5 because nothing is sorted.
    MarkerBench bench({{3.0, true}, {2.5, true}, {2.4999, true}, {4.3, false}, {4.3001, true}, {1.0, true}});
    Strip strip(bench.assistant);
    const auto found = strip.markers(QRectF(250, 0, 180, 10));
    EXPECT_EQ(times(found), (std::vector<double>{3.0, 2.5, 4.3}))
        << "a marker just left of the range has no view although half its width reaches in";
    // A time that is no number lies in no range.
    bench.assistant->markers().setValues({std::make_shared<Value>(std::nan(""), true),
                                          std::make_shared<Value>(-std::numeric_limits<double>::infinity(), true)});
    // NaN compares false with both ends and minus infinity lies below them, so even 2e9 points
    // find neither.
    EXPECT_TRUE(strip.markers(QRectF(-1e9, 0, 2e9, 10)).empty());
    bench.assistant->markers().setValues({});
    EXPECT_TRUE(strip.markers(QRectF(0, 0, 1000, 10)).empty());
}

TEST(AudioMarkerStripTest, ViewsFollowTheScrollPosition)
{
    ScrolledStrip s({{0.5, true}, {2.0, true}, {2.9, false}, {3.2, true}, {6.0, true}});
    EXPECT_EQ(s.strip->visibleRect(), QRectF(0, 0, 300, 160));
    EXPECT_EQ(shownSeconds(*s.strip), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(shownMarkers(*s.strip), (std::vector<double>{0.5, 2.0, 2.9}));

    s.scrollTo(250);
    EXPECT_EQ(s.strip->visibleRect(), QRectF(250, 0, 300, 160));
    // 250 to 550 is 2.5 to 5.5 seconds: second 2 begins left of the view and is still shown, while
    // the marker at 2.0 has gone.
    EXPECT_EQ(shownSeconds(*s.strip), (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(shownMarkers(*s.strip), (std::vector<double>{2.9, 3.2}));

    // Each marker stands at time × scale, its line in the middle of its 13 points.
    for (auto *view : s.strip->markerViews()) {
        // For 3.2 seconds this is 320 − 6.5 = 313.5, which lround takes to 314.
        EXPECT_EQ(view->x(), int(std::lround(view->value()->time() * 100.0 - 6.5)));
        EXPECT_EQ(view->height(), 160);
    }
    // Time codes lie under the markers, and let the pointer through to the waveform.
    for (auto *code : s.strip->timeCodeViews())
        EXPECT_TRUE(code->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Qt paints later children above earlier ones, so the index in this list stands for the
    // stacking order.
    const auto children = s.strip->children();
    const auto position = [&](QObject *o) { return children.indexOf(o); };
    EXPECT_LT(position(s.strip->timeCodeViews().back()), position(s.strip->markerViews().front()));
}

TEST(AudioMarkerStripTest, WithoutMarkersOnlyTimeCodesShow)
{
    ScrolledStrip s({});
    EXPECT_EQ(shownSeconds(*s.strip), (std::vector<double>{0, 1, 2}));
    EXPECT_TRUE(s.strip->markerViews().empty());
}

TEST(AudioMarkerStripTest, ANewScaleMovesTimeCodesAndMarkersTogether)
{
    ScrolledStrip s({{1.0, true}, {2.5, true}});
    s.assistant->general().setSampleRate(200.0);
    testsupport::drainMainQueue();
    // The 300 visible points now span only 1.5 seconds, which leaves the marker at 2.5 outside.
    EXPECT_EQ(shownSeconds(*s.strip), (std::vector<double>{0, 1}));
    EXPECT_EQ(shownMarkers(*s.strip), (std::vector<double>{1.0}));
    for (auto *code : s.strip->timeCodeViews())
        EXPECT_EQ(code->offset(), code->time() * 200.0);
    EXPECT_EQ(s.strip->markerViews().front()->x(), int(std::lround(200.0 - 6.5)));
}

TEST(AudioMarkerStripTest, ListChangesRebuildAndADeletedMarkerGoesSafely)
{
    ScrolledStrip s({{1.0, true}, {2.0, true}});
    s.assistant->addMarker(std::make_shared<Value>(1.5, true));
    // Read without draining the queue: a change of the list has to rebuild the views at once.
    EXPECT_EQ(shownMarkers(*s.strip), (std::vector<double>{1.0, 2.0, 1.5}));
    // A later marker of the list lies over an earlier one.
    const auto views = s.strip->markerViews();
    const auto children = s.strip->children();
    EXPECT_LT(children.indexOf(views[1]), children.indexOf(views[2]));

    auto *first = views[0];
    first->hover(true);
    mouse(*first, QEvent::MouseButtonPress, QPointF(6.5, 22.5));
    mouse(*first, QEvent::MouseButtonRelease, QPointF(6.5, 22.5));
    EXPECT_EQ(shownMarkers(*s.strip), (std::vector<double>{2.0, 1.5}));
    // The tapped view goes once the event loop is back, not from under its own handler.
    int shown = 0, made = 0;
    for (auto *child : s.strip->children()) {
        if (auto *marker = dynamic_cast<SVMacEditableAudiomarkerView *>(child)) {
            ++made;
            shown += marker->isHidden() ? 0 : 1;
        }
    }
    EXPECT_EQ(shown, 2);
    // The third is the tapped view, hidden but still a child of the strip.
    EXPECT_EQ(made, 3);
}

TEST(AudioMarkerStripTest, TheDraggedMarkerKeepsItsViewWhenScrolledOutOfSight)
{
    ScrolledStrip s({{1.0, true}, {2.0, true}});
    auto *view = s.strip->markerViews().front();
    // Kept in global coordinates, because the view itself moves during the drag and the scroll.
    const QPointF start = view->mapToGlobal(QPointF(6.5, 80));
    mouse(*view, QEvent::MouseButtonPress, QPointF(6.5, 80));
    mouse(*view, QEvent::MouseMove, pointerAt(*view, start, 10));
    s.scrollTo(600);
    // 600 to 900 holds neither marker, so the one view left is there only because it is being
    // dragged.
    ASSERT_EQ(s.strip->markerViews().size(), 1u);
    EXPECT_EQ(s.strip->markerViews().front(), view);
    mouse(*view, QEvent::MouseMove, pointerAt(*view, start, 20));
    mouse(*view, QEvent::MouseButtonRelease, pointerAt(*view, start, 20));
    // 20 points from the press are 0.2 seconds; the scroll in between adds nothing.
    EXPECT_DOUBLE_EQ(s.assistant->markers().values()[0]->time(), 1.2);
    EXPECT_EQ(s.show.undo().undoActionName(), QStringLiteral("Move"));
    s.strip->rebuild();
    EXPECT_TRUE(s.strip->markerViews().empty());
}

TEST(AudioMarkerStripTest, TenThousandMarkersMakeOnlyTheVisibleViews)
{
    std::vector<Marker> many;
    for (int i = 0; i < 10000; ++i)
        many.push_back({i * 0.06, i % 4 == 0});
    ScrolledStrip s(many);
    // Markers stand 6 points apart, so 0 to 300 with both ends holds 51.
    EXPECT_EQ(s.strip->markerViews().size(), 51u);
    s.scrollTo(900);
    EXPECT_EQ(s.strip->visibleRect().left(), 900.0);
    // 900 and 1200 both fall on a marker, but i * 0.06 may round to just outside an end, hence 50
    // or 51.
    EXPECT_LE(s.strip->markerViews().size(), 51u);
    EXPECT_GE(s.strip->markerViews().size(), 50u);
    EXPECT_EQ(s.strip->timeCodeViews().size(), 3u);
    EXPECT_LE(s.strip->findChildren<QWidget *>().size(), 300);
}

} // namespace
