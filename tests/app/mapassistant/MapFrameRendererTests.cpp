// The frame of the map area as the map draws it: its parts by edit mode, their sizes at every zoom, the
// parts across the 180th meridian, which tiles it reaches, its pixels, and what it asks to redraw.

#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapFrameOverlay.h"
#include "mapassistant/SVMapFrameRenderer.h"

#include "support/TestSupport.h"
#include "theme/SVColorTheme.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

// This file's own names, apart from those of the test files compiled with it.
namespace map_frame_renderer_tests {

using platform::MapRect;
using Component = SVMapFrameRenderer::Component;
using Controller = SVMacMapAssistantViewController;

namespace {

// Width of the whole map in map points. An x of 0 and an x of this value are the same meridian,
// the 180th, so frames placed at world / 2 stay far from the seam and only those starting near
// world wrap.
constexpr double world = MapRect::worldSize;

// Holds a controller, the renderer that follows it and a log of the redraws the renderer asks for.
// The callback captures this, so a Framed has to stay where it was built: after a copy or move the
// callback would still write to the old object.
struct Framed {
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    // An entry without a value means the whole world. The log is declared before the renderer and
    // so is destroyed after it, which keeps it valid for as long as this object holds the
    // renderer.
    std::vector<std::optional<MapRect>> redraws;
    std::shared_ptr<SVMapFrameRenderer> renderer;

    // Both areas are set before the renderer is made, so these first changes cannot reach the
    // callback and a test starts with an empty log.
    Framed(const MapRect &mapRect, const MapRect &stageRect)
    {
        controller->mapArea().setMapRect(mapRect);
        controller->mapArea().setStageRect(stageRect);
        renderer = SVMapFrameRenderer::make(SVMapFrameOverlay::make(controller), controller,
                                            [this](const std::optional<MapRect> &rect) { redraws.push_back(rect); });
    }
};

QPointF middle(const QRectF &rect)
{
    return rect.center();
}

// The condition turns true only after 150 ms, so spinUntil keeps going that long and an update
// held back by the throttle gets its turn before a test counts the redraws.
void waitPastThrottle()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    testsupport::spinUntil([until] { return std::chrono::steady_clock::now() >= until; });
}

} // namespace

// Tests find the parts by index, so the order of the list matters: while editing, four bands of
// veil, four outline lines, four black and four blue frame lines, then the outer and the inner
// handles. Otherwise the list starts at the black lines.
TEST(MapFrameRenderer, EditingAddsTheVeilAndTheStageOutlineAndMakesTheFrameOpaque)
{
    const MapRect m{world / 2, world / 2, 1000, 600};
    // The stage lies off centre in neither direction: 100 map points remain at its left and right
    // (1000 - 100 - 800) and 50 above and below (600 - 50 - 500).
    const MapRect s{world / 2 + 100, world / 2 + 50, 800, 500};
    const Framed framed(m, s);
    struct Case {
        const char *what;
        bool editing;
        std::size_t count;
        double blackAlpha;
        double blueAlpha;
    };
    const Case cases[] = {
        {"editing the map area", true, 4 + 4 + 4 + 4 + 4 + 4, 1.0, 1.0},
        {"editing locations or the route", false, 4 + 4 + 4 + 4, 0.15, 0.3},
    };
    for (const Case &c : cases) {
        const auto components = framed.renderer->components(1.0, c.editing);
        ASSERT_EQ(components.size(), c.count) << c.what;
        // Veil and outline take the first eight places while editing, so black starts at 8 and
        // blue at 12; otherwise they start at 0 and 4.
        const std::size_t frame = c.editing ? 8 : 0;
        EXPECT_EQ(components[frame].color.rgb(), QColor(Qt::black).rgb()) << c.what;
        EXPECT_NEAR(components[frame].color.alphaF(), c.blackAlpha, 0.01) << c.what;
        EXPECT_EQ(components[frame + 4].color.rgb(), Color::svblue().rgb()) << c.what;
        EXPECT_NEAR(components[frame + 4].color.alphaF(), c.blueAlpha, 0.01) << c.what;
        EXPECT_TRUE(components.back().oval) << c.what;
    }

    // The veil: the bands above and below the stage area the full width, those beside it its height.
    const auto editing = framed.renderer->components(1.0, true);
    // The band at the larger y comes first: 50 + 500 puts it at 550, and 100 + 800 puts the
    // right-hand band at 900. The side bands start at the stage's top, so no corner is covered
    // twice by the translucent colour.
    const QRectF veil[] = {
        {m.x, m.y + 550, 1000, 50}, {m.x, m.y, 1000, 50}, {m.x, s.y, 100, 500}, {m.x + 900, s.y, 100, 500}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(editing[i].rect, veil[i]) << i;
        EXPECT_NEAR(editing[i].color.alphaF(), 0.35, 0.01);
        // 153 of 255 is the grey of 0.6 that the pixel test below blends at 0.35.
        EXPECT_EQ(editing[i].color.red(), 153);
    }
    // The white outline of the stage area, half a point wide, centred on its edges.
    EXPECT_EQ(editing[4].rect, QRectF(s.x, s.y - 0.25, 800, 0.5));
    // Horizontal lines precede vertical ones, which makes index 4 the top edge and index 6 the
    // left one.
    EXPECT_EQ(editing[6].rect, QRectF(s.x - 0.25, s.y, 0.5, 500));
    EXPECT_EQ(editing[4].color, QColor(Qt::white));
}

// Components are in map points, so a length in screen points is divided by the zoom scale: the
// black line of 5 becomes 5 / 0.5 = 10 when zoomed out and 5 / 4 = 1.25 when zoomed in. The blue
// line (4) and the handles (15 and 14) follow the same rule.
TEST(MapFrameRenderer, EveryLengthIsInScreenPointsWhateverTheZoom)
{
    const MapRect m{world / 2, world / 2, 1000, 600};
    const Framed framed(m, m);
    struct Case {
        double zoomScale;
        double black;
        double blue;
        double outerHandle;
        double innerHandle;
    };
    const Case cases[] = {{1.0, 5, 4, 15, 14}, {0.5, 10, 8, 30, 28}, {4.0, 1.25, 1, 3.75, 3.5}};
    for (const Case &c : cases) {
        const auto components = framed.renderer->components(c.zoomScale, false);
        ASSERT_EQ(components.size(), 16u);
        EXPECT_DOUBLE_EQ(components[0].rect.height(), c.black) << c.zoomScale;
        EXPECT_DOUBLE_EQ(components[4].rect.height(), c.blue) << c.zoomScale;
        EXPECT_DOUBLE_EQ(components[8].rect.width(), c.outerHandle) << c.zoomScale;
        EXPECT_DOUBLE_EQ(components[12].rect.width(), c.innerHandle) << c.zoomScale;
        // Centred on the corner.
        EXPECT_EQ(middle(components[8].rect), QPointF(m.x, m.y)) << c.zoomScale;
    }
    // A stage area as large as the map area leaves no veil to see.
    const auto editing = framed.renderer->components(1.0, true);
    // The bands keep their places in the list even when empty. Those above and below have no
    // height and those at the sides no width, hence the check for either.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(editing[i].rect.width() == 0 || editing[i].rect.height() == 0) << i;
}

TEST(MapFrameRenderer, AcrossThe180thMeridianTheSidesAndHandlesSitOnTheFramesRealEdges)
{
    // From 1,000 map points west of the meridian to 2,000 east of it.
    const MapRect m{world - 1000, world / 2, 3000, 600};
    const Framed framed(m, m);
    // The frame ends at world + 2000, which wraps to x = 2000. Each colour then needs six lines,
    // two horizontals for each of the two parts and two sides for the whole. The meridian adds no
    // corner, so each set of handles stays at four.
    const auto components = framed.renderer->components(1.0, false);
    // Black: top and bottom of both parts, then the two sides; the same in blue; then the handles.
    ASSERT_EQ(components.size(), 6u + 6u + 4u + 4u);
    const QRectF remainder(0, m.y, 2000, 600);
    const QRectF inside(world - 1000, m.y, 1000, 600);
    // The wrapped part precedes the part inside the world, so the middle of the first line is at x
    // = 1000 and that of the third at world - 500.
    EXPECT_EQ(middle(components[0].rect), QPointF(middle(remainder).x(), m.y)) << "top of the wrapped part";
    EXPECT_EQ(middle(components[2].rect), QPointF(middle(inside).x(), m.y)) << "top of the part inside";
    EXPECT_EQ(middle(components[4].rect).x(), world - 1000) << "the west side, not on the meridian";
    EXPECT_EQ(middle(components[5].rect).x(), 2000.0) << "the east side, not on the meridian";
    // Both west corners come first, then both east ones, top before bottom. After 6 + 6 lines the
    // outer handles start at 12 and the inner ones at 16, on the same centres.
    const QPointF handles[] = {{world - 1000, m.y}, {world - 1000, m.y + 600}, {2000, m.y}, {2000, m.y + 600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(middle(components[12 + i].rect), handles[i]) << i;
        EXPECT_EQ(middle(components[16 + i].rect), handles[i]) << i;
    }
    // The veil is split the same way.
    EXPECT_EQ(SVMapFrameRenderer::maskComponents(m, Qt::gray).size(), 2u);
}

// An outer handle is 15 screen points wide and centred on its corner, so it reaches 7.5 beyond the
// frame. That distance divided by the zoom decides whether a tile outside the frame is still
// drawn.
TEST(MapFrameRenderer, DrawsOnlyOnTilesWithinTheHandlesReachOfTheFrame)
{
    const MapRect m{world / 2, world / 2, 1000, 600};
    const Framed framed(m, m);
    struct Case {
        const char *what;
        MapRect tile;
        double zoomScale;
        bool draws;
    };
    // The tile at m.x - 261 ends 5 points from the frame, within reach, and the one at m.x - 266
    // ends 10 away. At zoom 0.5 the tile at m.y - 268 ends 12 map points north, which is 6 on
    // screen; m.y - 274 gives 18, or 9 on screen. A tile wholly inside counts too, although no
    // edge crosses it.
    const Case cases[] = {
        {"over the frame", {m.x + 100, m.y + 100, 256, 256}, 1.0, true},
        {"inside the frame", {m.x + 300, m.y + 200, 50, 50}, 1.0, true},
        {"5 screen points west: a handle reaches it", {m.x - 261, m.y, 256, 256}, 1.0, true},
        {"10 screen points west", {m.x - 266, m.y, 256, 256}, 1.0, false},
        {"6 screen points north at zoom 0.5", {m.x, m.y - 268, 256, 256}, 0.5, true},
        {"9 screen points north at zoom 0.5", {m.x, m.y - 274, 256, 256}, 0.5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(framed.renderer->canDraw(c.tile, c.zoomScale), c.draws) << c.what;

    // A test against the unsplit rectangle, which runs to world + 2000, would miss the tile at x =
    // 0. The tile at world / 2 is far from both parts.
    const Framed across(MapRect{world - 1000, world / 2, 3000, 600}, MapRect{world - 1000, world / 2, 3000, 600});
    EXPECT_TRUE(across.renderer->canDraw(MapRect{0, world / 2, 256, 256}, 1.0)) << "the wrapped part";
    EXPECT_FALSE(across.renderer->canDraw(MapRect{world / 2, world / 2, 256, 256}, 1.0));

    // A zoom that is not a positive number draws nothing at all.
    for (const double zoom : {0.0, -1.0, std::nan("")}) {
        // NaN makes every ordered comparison false, so a guard written as zoom <= 0 would let it
        // through; the condition has to ask whether the zoom is greater than zero.
        EXPECT_FALSE(framed.renderer->canDraw(MapRect::world(), zoom)) << zoom;
        EXPECT_TRUE(framed.renderer->components(zoom, true).empty()) << zoom;
    }
}

TEST(MapFrameRenderer, PaintsHandlesVeilAndStageOutlineOnTheirPixels)
{
    // The map area at view points (50, 50) to (350, 250), the stage area (100, 80) to (300, 220), on a
    // grey map, four pixels to the point so that the half-point outline covers whole pixels.
    const MapRect m{world / 2, world / 2, 300, 200};
    const MapRect s{m.x + 50, m.y + 30, 200, 140};
    // The map point that falls on view point (0, 0). At zoom 1 this puts the frame's corner at
    // (50, 50).
    const platform::MapPoint origin{m.x - 50, m.y - 50};
    Framed framed(m, s);
    // The edit mode is set on the controller because draw() takes none. Each call paints a new
    // image, so the two modes do not mix.
    const auto paint = [&](Controller::EditMode mode) {
        framed.controller->setEditMode(mode);
        // 1600 by 1200 pixels at a ratio of 4 make a view of 400 by 300 points. The ratio is set
        // before the painter begins, so the painter already works in points.
        QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4.0);
        // A new QImage has undefined pixels, so the grey map has to be filled in before anything
        // translucent is blended over it.
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        framed.renderer->draw(painter, 1.0, origin);
        // The image is returned while the painter object still exists, so painting has to be ended
        // by hand first.
        painter.end();
        return image;
    };
    // Takes view points and truncates to a pixel: y = 80.1 becomes row 320, which the outline from
    // 79.75 to 80.25 covers completely.
    const auto at = [](const QImage &image, double x, double y) { return image.pixelColor(int(x * 4), int(y * 4)); };
    const auto near = [](const QColor &actual, const QColor &expected) {
        return std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3 &&
               std::abs(actual.blue() - expected.blue()) <= 3;
    };
    const QColor grey(128, 128, 128);
    // Worked out in bytes: 153 * 0.35 + 128 * 0.65 = 136.75, rounded to 137.
    const QColor veiled(137, 137, 137); // 0.6 at 0.35 over 0.5
    const QColor blue = Color::svblue();

    const QImage editing = paint(Controller::EditMode::map);
    struct Case {
        const char *what;
        double x;
        double y;
        QColor colour;
    };
    // (46, 46) is about 5.7 points from the corner, inside the inner handle's radius of 7 but
    // clear of the edge lines, which reach 2.5 outwards. Black covers 47.5 to 52.5 across the top
    // edge and blue 48 to 52, so y = 47.6 falls in the half point of black left showing.
    const Case editingCases[] = {
        {"the handle at the top left corner, beside the edges", 46, 46, blue},
        {"the handle at the bottom right corner", 350, 250, blue},
        {"the blue line of the top edge", 200, 50.5, blue},
        {"the black rim of the top edge", 200, 47.6, Qt::black},
        {"outside the frame", 200, 40, grey},
        {"the veil above the stage area", 200, 65, veiled},
        {"the veil left of the stage area", 75, 150, veiled},
        {"the stage outline", 200, 80.1, Qt::white},
        {"inside the stage area", 200, 150, grey},
    };
    for (const Case &c : editingCases)
        EXPECT_TRUE(near(at(editing, c.x, c.y), c.colour))
            << c.what << ": " << at(editing, c.x, c.y).name().toStdString();

    const QImage faint = paint(Controller::EditMode::route);
    EXPECT_TRUE(near(at(faint, 200, 65), grey)) << "no veil";
    EXPECT_TRUE(near(at(faint, 200, 80.1), grey)) << "no stage outline";
    // Blue at 0.3 over black at 0.15 over the grey.
    const QColor black15(int(128 * 0.85), int(128 * 0.85), int(128 * 0.85));
    // The inner handle lies on the black outer one, so both colours show through here. The grey of
    // 128 darkens to 108 under the black, and each channel then takes 0.3 of the blue and 0.7 of
    // 108.
    const QColor faintBlue(int(0.3 * blue.red() + 0.7 * black15.red()), int(0.3 * blue.green() + 0.7 * black15.green()),
                           int(0.3 * blue.blue() + 0.7 * black15.blue()));
    EXPECT_TRUE(near(at(faint, 46, 46), faintBlue)) << at(faint, 46, 46).name().toStdString();
}

TEST(MapFrameRenderer, RedrawsEverythingOnAModeChangeAndTheOldAndNewFrameOnAnAreaChange)
{
    const MapRect first{world / 2, world / 2, 1000, 600};
    Framed framed(first, first);
    framed.controller->setEditMode(Controller::EditMode::route);
    framed.controller->setEditMode(Controller::EditMode::map);
    // Nothing is spun between the mode changes and this count, so a mode change has to ask for its
    // redraw at once, one request for each change.
    ASSERT_EQ(framed.redraws.size(), 2u);
    EXPECT_FALSE(framed.redraws[0].has_value());
    EXPECT_FALSE(framed.redraws[1].has_value());

    // A burst of changes within the throttle's interval: the old frame and the last one.
    framed.redraws.clear();
    const MapRect last{world / 4, world / 4, 2000, 1200};
    // The steps grow from 400 by 240 to 2000 by 1200, so the fifth equals last exactly and the
    // earlier ones are sizes the throttle may skip.
    for (int step = 1; step <= 5; ++step)
        framed.controller->mapArea().setMapRect(MapRect{world / 4, world / 4, 400.0 * step, 240.0 * step});
    framed.controller->mapArea().setStageRect(last);
    EXPECT_TRUE(testsupport::spinUntil([&framed, &last] { return framed.renderer->mapRect() == last; },
                                       std::chrono::seconds(20)));
    // The renderer can hold the last area while a further update is still waiting. Waiting on lets
    // that one arrive, so it counts towards the limit checked below.
    waitPastThrottle();
    ASSERT_FALSE(framed.redraws.empty());
    EXPECT_EQ(framed.renderer->mapRect(), last) << "the latest area is loaded";
    EXPECT_EQ(framed.redraws.back(), std::optional<MapRect>(last));
    for (const auto &rect : framed.redraws)
        EXPECT_TRUE(rect.has_value()) << "never the whole world";
    // An update reports the frame it leaves and the one it moves to. One update at the start of
    // the burst and one after the interval make 2 * 2 = 4.
    EXPECT_LE(framed.redraws.size(), 4u) << "at most two updates of two rectangles each";
    EXPECT_EQ(framed.redraws.front(), std::optional<MapRect>(first)) << "the old frame first";

    // A renderer that is gone hears nothing.
    const std::weak_ptr<SVMapFrameRenderer> weak = framed.renderer;
    // The test held the only lasting reference, so the renderer must expire here. If the
    // controller or the overlay kept it alive, weak would still be valid.
    framed.renderer.reset();
    EXPECT_TRUE(weak.expired());
    // The change has to pass without reaching the destroyed renderer, so whatever ties the
    // renderer to the controller must end with it.
    framed.controller->setEditMode(Controller::EditMode::locations);
}

} // namespace map_frame_renderer_tests
