/*
 * Checks how a marker view looks and answers to taps: where its parts stand, which control lies
 * under a point, what numbers and buttons show, and how the line is painted. The layout and line
 * tests need no assistant, as they call a static function and paint into an image. The others
 * build a MarkerBench whose views are 200 points tall, so the coordinates worked out in the layout
 * test are also the points tapped later. Hovering and being the anchor decide which controls
 * exist, so tests set these states before they tap.
 */
#include "AudioMarkerViewsFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace markerviewfixtures;
using Layout = SVMacAudiomarkerView::Layout;

// Stands for a part that is absent in a state, as opposed to one that is present with an empty
// rectangle.
std::optional<QRectF> none = std::nullopt;

TEST(AudioMarkerViewTest, PartsStackFromTheTopAndTheBottomForEachState)
{
    struct Case {
        const char *what;
        bool controls;
        bool anchor;
        Layout expected;
    };
    // The parts fill the height without gaps. Hovered, they end at 16, 29, 153, 163, 171, 184 and
    // 200, so everything but the middle line takes 76 points and the middle line gets 200 - 76 =
    // 124. At a height of 30 that difference would be negative, which is the case checked at the
    // end. The vertical lines, buttons and diamond share the centre x = 6.5.
    const QRectF top(6, 0, 1, 16), number(11, 0, 100, 16);
    const Layout hovered{top,
                         number,
                         QRectF(0, 16, 13, 13),
                         QRectF(6, 29, 1, 124),
                         QRectF(1.5, 153, 10, 10),
                         QRectF(0, 171, 13, 13),
                         {QRectF(6, 163, 1, 8), QRectF(6, 184, 1, 16)}};
    // Unhovered, the space of the missing buttons goes to the lines: a plain marker has one line
    // of 184 points below the top piece, and the anchor's is cut by its diamond into 137 above and
    // 37 below.
    const std::vector<Case> cases = {
        {"plain", false, false, {top, number, none, QRectF(6, 16, 1, 184), none, none, {}}},
        {"the anchor",
         false,
         true,
         {top, number, none, QRectF(6, 16, 1, 137), QRectF(1.5, 153, 10, 10), none, {QRectF(6, 163, 1, 37)}}},
        {"hovered", true, false, hovered},
        // Hovered, the anchor only fills its diamond: the parts stand where they stand for any marker.
        {"hovered anchor", true, true, hovered},
    };
    // Compares part by part, so a failure names the rectangle that is off along with the state.
    for (const auto &c : cases) {
        const Layout got = SVMacAudiomarkerView::layout(200.0, c.controls, c.anchor);
        EXPECT_EQ(got.topLine, c.expected.topLine) << c.what;
        EXPECT_EQ(got.number, c.expected.number) << c.what;
        EXPECT_EQ(got.deleteButton, c.expected.deleteButton) << c.what;
        EXPECT_EQ(got.middleLine, c.expected.middleLine) << c.what;
        EXPECT_EQ(got.anchor, c.expected.anchor) << c.what;
        EXPECT_EQ(got.activeButton, c.expected.activeButton) << c.what;
        EXPECT_EQ(got.bottomLines, c.expected.bottomLines) << c.what;
    }
    // Too short for its parts, the marker's middle line shrinks to nothing instead of turning over.
    EXPECT_EQ(SVMacAudiomarkerView::layout(30.0, true, false).middleLine.height(), 0.0);
}

TEST(AudioMarkerViewTest, TapsHitTheCirclesAndTheTurnedSquare)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &view = *bench.views[0];
    struct Case {
        QPointF point;
        bool hovered;
        bool anchor;
        Control expected;
    };
    // The near misses follow from the shapes. The point (0.6, 16.6) lies about 8.3 from the
    // button's centre, beyond its radius of 6.5. The diamond is a 10 point square turned by 45
    // degrees around (6.5, 158), so its tips reach about 7.07 from the centre: 151.2 is 6.8 above
    // and hits, while (1.7, 153.2) is off by 4.8 both ways, 9.6 in sum, and misses.
    const std::vector<Case> cases = {
        {{6.5, 22.5}, true, false, Control::deleteButton},
        {{0.6, 16.6}, true, false, Control::none}, // corner of the button's square, outside its circle
        {{6.5, 177.5}, true, false, Control::activeButton},
        {{6.5, 158}, true, false, Control::anchor},
        {{6.5, 151.2}, true, false, Control::anchor}, // the diamond's tip, above the unturned square
        {{1.7, 153.2}, true, false, Control::none},   // the unturned square's corner
        {{6.5, 100}, true, false, Control::none},
        {{6.5, 22.5}, false, false, Control::none}, // no buttons while not hovered
        {{6.5, 158}, false, false, Control::none},
        {{6.5, 158}, false, true, Control::anchor}, // the anchor keeps its diamond
    };
    // One view serves all rows, so both states are set afresh each time; a null anchor clears the
    // one left by an earlier row.
    for (const auto &c : cases) {
        view.hover(c.hovered);
        bench.assistant->markers().setAnchor(c.anchor ? bench.value(0) : nullptr);
        EXPECT_EQ(view.controlAt(c.point), c.expected)
            << c.point.x() << "," << c.point.y() << " hovered " << c.hovered << " anchor " << c.anchor;
    }
}

TEST(AudioMarkerViewTest, AnInactiveMarkerShowsNoNumberAndAnEmptyActivateButton)
{
    MarkerBench bench({{1, true}, {2, false}, {3, true}});
    // The show's song comes in with slide 0: its first active marker starts slide 2.
    EXPECT_EQ(bench.views[0]->numberText(), QStringLiteral("2"));
    // An inactive marker starts no slide, so it has no number and the next active marker carries
    // on with 3.
    EXPECT_EQ(bench.views[1]->numberText(), QString());
    EXPECT_EQ(bench.views[2]->numberText(), QStringLiteral("3"));
    EXPECT_EQ(bench.views[1]->activeButton().label, QString());
    EXPECT_EQ(bench.views[0]->activeButton().label, QStringLiteral("\u2713"));
    // The inactive state also fades the delete button to half opacity, whereas the active marker's
    // button is opaque.
    EXPECT_NEAR(bench.views[1]->deleteButton().color.alphaF(), 0.5, 0.01);
    EXPECT_NEAR(bench.views[0]->deleteButton().color.alphaF(), 1.0, 0.01);

    // Stops the test here if there is no label, since the next lines dereference it.
    ASSERT_TRUE(bench.views[0]->numberLabel());
    EXPECT_TRUE(bench.views[0]->numberLabel()->isVisible());
    EXPECT_FALSE(bench.views[1]->numberLabel()->isVisible());
    // The number sits right of the line and lets the pointer through.
    EXPECT_EQ(bench.views[0]->numberLabel()->x(), bench.views[0]->x() + 11);
    EXPECT_TRUE(bench.views[0]->numberLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(AudioMarkerViewTest, TheButtonsDeleteAndSwitchUnderTheirNames)
{
    struct Case {
        const char *what;
        QPointF point;
        std::vector<std::pair<double, bool>> after;
        QStringList numbers;
        QString undoName;
        QString notification;
    };
    // Numbers are handed out anew after each change. The three markers start as 2, 3 and 4;
    // switching off or deleting the first makes the second marker 2 and the third 3.
    const std::vector<Case> cases = {
        {"activate turns the first off",
         {6.5, 177.5},
         {{1, false}, {2, true}, {3, true}},
         {"", "2", "3"},
         "Active",
         "didSetActive"},
        {"delete", {6.5, 22.5}, {{2, true}, {3, true}}, {"2", "3"}, "Delete", "didDeleteMarker"},
    };
    for (const auto &c : cases) {
        MarkerBench bench({{1, true}, {2, true}, {3, true}});
        auto &view = *bench.views[0];
        // Without hovering the same points hit no control, and the click would do nothing.
        view.hover(true);
        NotificationLog log;
        mouse(view, QEvent::MouseButtonPress, c.point);
        mouse(view, QEvent::MouseButtonRelease, c.point);
        testsupport::drainMainQueue();
        std::vector<std::pair<double, bool>> after;
        QStringList numbers;
        for (const auto &value : bench.assistant->markers().values())
            after.emplace_back(value->time(), value->active());
        // The bench keeps its list of views from the start, including the one whose marker was
        // deleted. Only views whose value is still in the marker list count towards the numbers.
        for (auto *shown : bench.views)
            if (std::find(bench.assistant->markers().values().begin(), bench.assistant->markers().values().end(),
                          shown->value()) != bench.assistant->markers().values().end())
                numbers << shown->numberText();
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(numbers, c.numbers) << c.what;
        EXPECT_EQ(bench.show.undo().undoActionName(), c.undoName) << c.what;
        EXPECT_TRUE(log.names.contains(c.notification)) << c.what;
        bench.show.undo().undo();
        EXPECT_EQ(bench.assistant->markers().values().size(), 3u) << c.what;
        EXPECT_TRUE(bench.value(0)->active() || bench.value(2)->active()) << c.what;
    }
}

TEST(AudioMarkerViewTest, TheDiamondMovesTheOneAnchorWithoutUndoOrNotice)
{
    MarkerBench bench({{1, true}, {2, true}});
    auto &a = *bench.views[0];
    auto &b = *bench.views[1];
    const QPointF diamond(6.5, 158);
    // Hovers first because a marker that is not the anchor offers its diamond only while hovered.
    // The hover stays on afterwards, so callers end it themselves when they want to see the
    // unhovered state.
    const auto tapDiamond = [&](SVMacEditableAudiomarkerView &view) {
        view.hover(true);
        mouse(view, QEvent::MouseButtonPress, diamond);
        mouse(view, QEvent::MouseButtonRelease, diamond);
    };
    NotificationLog log;

    tapDiamond(a);
    EXPECT_EQ(bench.assistant->markers().anchor(), bench.value(0));
    EXPECT_TRUE(bench.value(0)->isAnchor());
    a.hover(false);
    EXPECT_EQ(a.controlAt(diamond), Control::anchor) << "the anchor shows its diamond unhovered";

    // Again on the anchor: nothing changes.
    tapDiamond(a);
    EXPECT_EQ(bench.assistant->markers().anchor(), bench.value(0));
    EXPECT_TRUE(bench.value(0)->isAnchor());
    a.hover(false);

    tapDiamond(b);
    b.hover(false);
    // Both the list's anchor and the flags of the two values are checked, since moving the anchor
    // has to clear the old flag as well as set the new one.
    EXPECT_EQ(bench.assistant->markers().anchor(), bench.value(1));
    EXPECT_FALSE(bench.value(0)->isAnchor());
    EXPECT_TRUE(bench.value(1)->isAnchor());
    EXPECT_EQ(a.controlAt(diamond), Control::none) << "the old anchor shows no diamond";
    EXPECT_EQ(b.controlAt(diamond), Control::anchor);

    EXPECT_FALSE(bench.show.undo().canUndo());
    EXPECT_TRUE(log.names.filter(QStringLiteral("Anchor")).isEmpty());
    // Hovering in `tapDiamond` sends notices of its own. With those removed, anything that remains
    // would have come from changing the anchor, and nothing may.
    QStringList hoverless = log.names;
    hoverless.removeAll(QStringLiteral("didHoverMarker"));
    EXPECT_TRUE(hoverless.isEmpty()) << hoverless.join(",").toStdString();
}

TEST(AudioMarkerViewTest, TheControlsCarryTheirIdentifiersWhileShown)
{
    MarkerBench bench({{1, true}});
    auto &view = *bench.views[0];
    EXPECT_EQ(view.objectName(), QStringLiteral("SVMacAudiomarkerAssistant.marker"));
    // A control that does not exist and one that is hidden both count as not shown, so the test
    // holds whether the children are made early or on first hover.
    const auto shown = [&](const QString &name) {
        auto *child = view.findChild<QWidget *>(name);
        return child && child->isVisible();
    };
    EXPECT_FALSE(shown(QStringLiteral("SVMacAudiomarkerAssistant.marker.delete")));
    EXPECT_FALSE(shown(QStringLiteral("SVMacAudiomarkerAssistant.marker.active")));
    view.hover(true);
    EXPECT_TRUE(shown(QStringLiteral("SVMacAudiomarkerAssistant.marker.delete")));
    EXPECT_TRUE(shown(QStringLiteral("SVMacAudiomarkerAssistant.marker.active")));
    // The child widget has to cover the same rectangle that the layout gives the active button at
    // a height of 200; otherwise the named control and the area that takes taps would drift apart.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("SVMacAudiomarkerAssistant.marker.active"))->geometry(),
              QRect(0, 171, 13, 13));
}

} // namespace

namespace {

// The line's piece in the middle column of its frame: full red while active, red at 30 % otherwise, on
// screens of one and of two pixels per point, with nothing beside it.
TEST(AudioMarkerViewTest, TheLineIsOnePointOfRedAtTheOpacityOfItsState)
{
    struct Row {
        bool active;
        qreal ratio;
        int alpha;
    };
    // The alpha of 77 is 30 % of 255, or 76.5, rounded; the comparison below allows a difference
    // of 1 for rounding while painting.
    for (const Row row : {Row{true, 1.0, 255}, Row{false, 1.0, 77}, Row{true, 2.0, 255}, Row{false, 2.0, 77}}) {
        SCOPED_TRACE(std::string(row.active ? "active" : "inactive") + " at " + std::to_string(row.ratio));
        // The size is in pixels, while painting is in points once the ratio is set. At a ratio of
        // 2 the image has 26 by 80 pixels and still shows 13 by 40 points.
        QImage image(QSize(13, 40) * row.ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(row.ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SVMacAudiomarkerLine{row.active}.paint(painter, QRectF(0, 10, 13, 20));
        // Ends the painting before any pixel is read.
        painter.end();
        for (int x = 0; x < image.width(); ++x) {
            // Turns the expected area into pixels. At a ratio of 1 the line is column 6 and rows
            // 10 to 29; at 2 it is columns 12 and 13 and rows 20 to 59. A line blurred over
            // neighbouring columns would leave some alpha outside and fail.
            const bool onLine = x >= int(6 * row.ratio) && x < int(7 * row.ratio);
            for (int y = 0; y < image.height(); ++y) {
                const bool inFrame = y >= int(10 * row.ratio) && y < int(30 * row.ratio);
                const QColor pixel = image.pixelColor(x, y);
                // Outside the line only the alpha matters, as a fully transparent pixel has no
                // visible colour.
                if (!onLine || !inFrame) {
                    ASSERT_EQ(pixel.alpha(), 0) << x << ", " << y;
                    continue;
                }
                ASSERT_NEAR(pixel.alpha(), row.alpha, 1) << x << ", " << y;
                // The image format does not premultiply its colours, so red reads 255 at 30 %
                // opacity too, and the fading shows in the alpha alone.
                ASSERT_EQ(pixel.red(), 255);
                ASSERT_EQ(pixel.green(), 0);
                ASSERT_EQ(pixel.blue(), 0);
            }
        }
    }
}

} // namespace
