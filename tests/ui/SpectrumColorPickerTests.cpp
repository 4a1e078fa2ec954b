/*
 * Tests the grey strip and the hue field that together edit one set of colours. The static mapping
 * functions are checked first, from a point to a colour; the indicator tests then go the opposite
 * way, from a colour to its mark. Pickers puts both views over the same binding and callbacks, so
 * mouse events sent to either one change the shared edited colours, the write count and the undo
 * stack. The remaining tests grab the widgets into images and compare pixels.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/HVColorIndicatorView.h"
#include "optionsviews/HVMultiValueSpectrumColorPickerView.h"

#include "model/SVColor.h"
#include "platform/foundation/UndoManager.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using Grayscale = HVMultiValueGrayscaleColorPickerView;
using Spectrum = HVMultiValueSpectrumColorPickerView;
using RGB = std::array<double, 3>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<SVColor> colour(double r, double g, double b, double a = 1.0)
{
    return std::make_shared<SVColor>(r, g, b, a);
}

void expectRGB(const RGB &got, const RGB &want)
{
    // The tolerance absorbs the rounding of the hue and lightness arithmetic, where exact equality
    // could fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "channel " << i;
}

// Both pickers side by side as the spectrum style shows them, over the panel's edited colours.
struct Pickers : uitests::ColourControlPanel {
    Grayscale *strip = nullptr;
    Spectrum *field = nullptr;
    // Counts the values written through either picker; a test that assigns edited directly
    // bypasses the binding and leaves this unchanged.
    int writes = 0;

    Pickers()
    {
        // Wraps the panel's binding so that reads pass straight through and writes are counted
        // first. The wrapper captures this, so the fixture must stay where it was built for as
        // long as the views can write.
        auto counted = [this] {
            auto inner = binding();
            return platform::Binding<Values>([inner] { return inner.value(); },
                                             [this, inner](const Values &values) {
                                                 ++writes;
                                                 inner.setValue(values);
                                             });
        };
        auto *row = new QWidget;
        strip = new Grayscale(counted(), Grayscale::defaultSize, onBegan(), onEnded(), row);
        field = new Spectrum(counted(), Spectrum::defaultSize, onBegan(), onEnded(), row);
        // The positions expected in the tests follow from these sizes: the strip's centre line is
        // at x = 5.5, and a third of the field's width is 40.
        strip->setGeometry(0, 0, 11, 80);
        field->setGeometry(20, 0, 120, 80);
        place(row, QSize(140, 80));
    }

    // Sends a press at the first point, a move to each later one and a release at the last point
    // again, so the release brings no new position. The path needs at least one point, since the
    // first is dereferenced unchecked.
    static void drag(QWidget *view, std::initializer_list<QPointF> path)
    {
        auto at = path.begin();
        uitests::sendMouse(view, QEvent::MouseButtonPress, *at);
        for (++at; at != path.end(); ++at)
            uitests::sendMouse(view, QEvent::MouseMove, *at);
        uitests::sendMouse(view, QEvent::MouseButtonRelease, *(path.end() - 1));
    }
};

TEST(SpectrumColorPicker, TheGreyStripMapsHeightToLightness)
{
    struct Case {
        const char *what;
        QPointF at;
        QSizeF geometry;
        double grey;
    };
    // The grey is 1 - y / height held to 0 … 1, and x plays no part: y = 20 of 80 gives 0.75 even
    // at x = 90. With no height, y = 0.5 gives 0.5, as if the height were 1. A y that is not a
    // number has to end as white, not as a colour with undefined channels.
    for (const Case &c :
         {Case{"top edge", {4, 0}, {8, 80}, 1.0}, Case{"bottom edge", {4, 80}, {8, 80}, 0.0},
          Case{"middle", {4, 40}, {8, 80}, 0.5}, Case{"above the strip", {4, -30}, {8, 80}, 1.0},
          Case{"below the strip", {4, 200}, {8, 80}, 0.0}, Case{"beside the strip", {90, 20}, {8, 80}, 0.75},
          Case{"a strip of no height", {4, 0.5}, {8, 0}, 0.5},
          Case{"a location that is no number", {4, nan}, {8, 80}, 1.0}}) {
        SCOPED_TRACE(c.what);
        expectRGB(Grayscale::grayAt(c.at, c.geometry), {c.grey, c.grey, c.grey});
    }
}

TEST(SpectrumColorPicker, TheFieldMapsWidthToHueAndHeightToLightness)
{
    const QSizeF field(120, 80);
    struct Case {
        const char *what;
        QPointF at;
        QSizeF geometry;
        RGB rgb;
    };
    // Hue is x / width, so 40 of 120 is a third of the circle, green, and both ends are red.
    // Lightness is 1 - y / height, and saturation drops away from the middle line. At y = 20 the
    // lightness is 0.75 and the saturation 0.5, which spreads the channels by 0.25 around 0.75:
    // 0.875 and 0.625. At y = 60 the same spread lies around 0.25.
    for (const Case &c : {Case{"left edge, middle line", {0, 40}, field, {1, 0, 0}},
                          Case{"right edge, middle line", {120, 40}, field, {1, 0, 0}},
                          Case{"a third across, middle line", {40, 40}, field, {0, 1, 0}},
                          Case{"two thirds across, middle line", {80, 40}, field, {0, 0, 1}},
                          Case{"top edge", {70, 0}, field, {1, 1, 1}}, Case{"bottom edge", {70, 80}, field, {0, 0, 0}},
                          Case{"a quarter down", {0, 20}, field, {0.875, 0.625, 0.625}},
                          Case{"three quarters down", {0, 60}, field, {0.375, 0.125, 0.125}},
                          Case{"left of and above the field", {-50, -50}, field, {1, 1, 1}},
                          Case{"a field of no size", {0, 0.5}, {0, 0}, {1, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        expectRGB(Spectrum::spectrumColorAt(c.at, c.geometry), c.rgb);
    }
}

TEST(SpectrumColorPicker, EachColourIsMarkedOnceWhereItsValuesPlaceIt)
{
    Pickers pickers;
    const auto red = colour(1, 0, 0);
    const auto grey = colour(0.5, 0.5, 0.5);
    // Lightness 10/11 at full saturation gives red 1 and green and blue 9/11.
    const auto lightRed = SVColor::withHSL(0, 1, 10.0 / 11);
    const auto almostGrey = colour(0.5, 0.5, 0.5001);
    const auto blueHalfDark = colour(0, 0, 0.5);
    // Held to the valid range, with the missing number taken as 0, this is (0, 1, 0).
    const auto wild = colour(nan, 2.0, -1.0, nan);
    pickers.edited = {red, grey, lightRed, almostGrey, blueHalfDark, wild};

    struct Case {
        const char *what;
        std::shared_ptr<SVColor> color;
        bool onStrip;
        QPointF centre;
    };
    // In the upper half the height follows saturation, in the lower half lightness. The light red
    // has saturation 1 and so stays at y = 40 despite its lightness, while the almost grey has
    // about 0.0001 and lands within 0.004 of the top. The dark blue has lightness 0.25, hence y =
    // 0.75 * 80 = 60.
    for (const Case &c : {Case{"pure red, left edge of the middle line", red, false, {0, 40}},
                          Case{"a light saturated red, where pure red sits", lightRed, false, {0, 40}},
                          Case{"a grey, the strip's middle", grey, true, {5.5, 40}},
                          Case{"not quite grey, on the field near the top", almostGrey, false, {80, 0}},
                          Case{"dark blue, the lower half by its lightness", blueHalfDark, false, {80, 60}},
                          Case{"out of range, drawn as held to 0 … 1 (green)", wild, false, {40, 40}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Grayscale::isGrayscaleColor(*c.color), c.onStrip);
        const auto shown = c.onStrip ? pickers.strip->indicators() : pickers.field->indicators();
        // Compares pointers, so an indicator must carry the edited colour object itself and not an
        // adjusted copy.
        const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto &i) { return i.first == c.color; });
        // Stops here if the mark is absent, because the next lines dereference the iterator.
        ASSERT_NE(found, shown.end());
        EXPECT_NEAR(found->second.x(), c.centre.x(), 0.05);
        EXPECT_NEAR(found->second.y(), c.centre.y(), 0.05);
    }
    // Every colour was found on its picker above, so equal totals rule out a second mark on the
    // other one.
    EXPECT_EQ(pickers.strip->indicators().size() + pickers.field->indicators().size(), pickers.edited.size());

    (void)pickers.field->grab();
    (void)pickers.strip->grab();
    // A NaN never equals itself, so those two channels need isnan.
    EXPECT_TRUE(std::isnan(wild->r()) && wild->g() == 2.0 && wild->b() == -1.0 && std::isnan(wild->a()))
        << "drawing leaves a colour as it is stored";

    pickers.edited.clear();
    EXPECT_TRUE(pickers.strip->indicators().empty());
    EXPECT_TRUE(pickers.field->indicators().empty());
}

TEST(SpectrumColorPicker, AClickIsOneNamedStepThatGivesEveryColourTheOpaqueColourUnderThePointer)
{
    Pickers pickers;
    const Pickers::Values before = {colour(0.5, 0.5, 0.5, 0.3), colour(0, 0, 1, 0.2)};
    pickers.edited = before;
    // Halfway down the strip: 1 - 40 / 80 = 0.5.
    uitests::click(pickers.strip, QPointF(5, 40));

    // The two edited colours are replaced by a single one, whose alpha is 1 whatever theirs was.
    ASSERT_EQ(pickers.edited.size(), 1u);
    EXPECT_EQ(pickers.edited.front()->values(), (SVColor::Values{0.5, 0.5, 0.5, 1.0}));
    // The press writes and the release at the same place does not write again.
    EXPECT_EQ(pickers.writes, 1);
    EXPECT_EQ(pickers.began, 1);
    EXPECT_EQ(pickers.ended, 1);
    EXPECT_EQ(pickers.undo->undoActionName(), QStringLiteral("Colour"));

    pickers.undo->undo();
    EXPECT_EQ(pickers.edited, before) << "undo brings back every edited colour";
    EXPECT_FALSE(pickers.undo->canUndo());

    pickers.edited.clear();
    uitests::click(pickers.field, QPointF(0, 40));
    ASSERT_EQ(pickers.edited.size(), 1u) << "an empty set still gets the colour";
    EXPECT_EQ(pickers.edited.front()->values(), (SVColor::Values{1, 0, 0, 1}));
}

TEST(SpectrumColorPicker, ADragWritesAtEveryMoveAndIsStillOneStep)
{
    Pickers pickers;
    const Pickers::Values before = {colour(0.1, 0.2, 0.3, 0.4), colour(0.9, 0.8, 0.7, 1)};
    pickers.edited = before;
    // The press and the three moves make four writes. The last point has hue 90 / 120 = 0.75,
    // between blue and magenta, hence (0.5, 0, 1).
    Pickers::drag(pickers.field, {{0, 40}, {30, 40}, {60, 40}, {90, 40}});
    EXPECT_EQ(pickers.writes, 4);
    EXPECT_EQ(pickers.began, 1);
    EXPECT_EQ(pickers.ended, 1);
    ASSERT_EQ(pickers.edited.size(), 1u);
    const SVColor::Values last = pickers.edited.front()->values();
    expectRGB({last.r, last.g, last.b}, {0.5, 0, 1});
    EXPECT_EQ(last.a, 1.0);
    EXPECT_EQ(pickers.undo->undoActionName(), QStringLiteral("Colour"));
    pickers.undo->undo();
    EXPECT_EQ(pickers.edited, before);
    EXPECT_FALSE(pickers.undo->canUndo()) << "the whole drag was one step";

    // Lightness goes 0.25, 0.875 and then 1.5, held to 1. The callback counts below include the
    // first drag.
    Pickers::drag(pickers.strip, {{5, 60}, {5, 10}, {5, -40}});
    EXPECT_EQ(pickers.edited.front()->values(), (SVColor::Values{1, 1, 1, 1})) << "a drag leaving the top keeps white";
    EXPECT_EQ(pickers.began, 2);
    EXPECT_EQ(pickers.ended, 2);
}

TEST(SpectrumColorPicker, WithoutAnUndoManagerTheColourIsStillWrittenBetweenTheCallbacks)
{
    Pickers pickers;
    // Replaces the panel's context with a default one, which supplies no undo manager. The bottom
    // right corner then gives black.
    SVOptionsContext::install(&pickers.panel, std::make_shared<SVOptionsContext>());
    uitests::click(pickers.field, QPointF(120, 80));
    ASSERT_EQ(pickers.edited.size(), 1u);
    EXPECT_EQ(pickers.edited.front()->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(pickers.began, 1);
    EXPECT_EQ(pickers.ended, 1);
}

TEST(SpectrumColorPicker, TheFieldEndsInRedAndTheStripRunsFromBlackToWhite)
{
    Pickers pickers;
    const QImage field = pickers.field->grab().toImage();
    // The first and last columns inside the one-point frame.
    for (const int x : {1, field.width() - 2}) {
        // Neighbouring columns differ by 1/120 of the hue circle, about 13 of 255 in green or
        // blue, so the end columns are nearly but not exactly red.
        const QColor end = field.pixelColor(x, 40);
        SCOPED_TRACE(x);
        EXPECT_GE(end.red(), 245);
        EXPECT_LE(end.green(), 24);
        EXPECT_LE(end.blue(), 24);
    }
    // Row 2 of 80 has a lightness near 0.97 and row 77 one near 0.04, which the limits allow for.
    EXPECT_GE(field.pixelColor(60, 2).lightness(), 240) << "white at the top";
    EXPECT_LE(field.pixelColor(60, 77).lightness(), 16) << "black at the bottom";

    const QImage strip = pickers.strip->grab().toImage();
    const int middle = strip.width() / 2;
    EXPECT_LE(strip.pixelColor(middle, 77).lightness(), 16);
    EXPECT_GE(strip.pixelColor(middle, 2).lightness(), 240);
}

TEST(SpectrumColorPicker, AnIndicatorShowsItsColourAtItsOwnOpacity)
{
    Pickers pickers;
    // A light saturated red (green 209 of 255) sits where pure red does, at the field's left edge.
    const QPoint inside(1, 40);
    // The field's own green at this pixel, read before the indicator colour is set, is what shows
    // through a translucent fill.
    const int bare = pickers.field->grab().toImage().pixelColor(inside).green();
    for (const double alpha : {1.0, 0.3}) {
        SCOPED_TRACE(alpha);
        pickers.edited = {SVColor::withHSL(0, 1, 10.0 / 11, alpha)};
        const QColor fill = pickers.field->grab().toImage().pixelColor(inside);
        EXPECT_GE(fill.red(), 250);
        // Ordinary blending: at alpha 0.3 the green is 0.3 * 209 = 62.7 plus 0.7 of the bare
        // value, and at alpha 1 it is 209 alone.
        EXPECT_NEAR(fill.green(), alpha * 209 + (1 - alpha) * bare, 4);
    }
}

TEST(SpectrumColorPicker, AnIndicatorIsADiscInsideAWhiteAndABlackRing)
{
    // Eight times enlarged, so that the rings are several pixels wide.
    QImage image(80, 80, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; blue also differs from the disc and both rings, so
    // untouched pixels can be recognised.
    image.fill(QColor(0, 0, 255));
    {
        // The inner block destroys the painter, which ends the painting before the image is read.
        QPainter painter(&image);
        painter.scale(8, 8);
        HVColorIndicatorView::paint(painter, QPointF(5, 5), 10, QColor(0, 255, 0));
    }
    struct Case {
        const char *what;
        QPoint at;
        QColor color;
    };
    // In unscaled points the samples lie 0.375 and 1.25 below the top edge for the black and white
    // rings. The corner pixel is about 52 pixels from the centre, beyond the disc's radius of 40.
    for (const Case &c : {Case{"the colour inside", {40, 40}, QColor(0, 255, 0)},
                          Case{"the white ring", {40, 10}, QColor(255, 255, 255)},
                          Case{"the black ring at the edge", {40, 3}, QColor(0, 0, 0)},
                          Case{"beneath, outside the disc", {3, 3}, QColor(0, 0, 255)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(image.pixelColor(c.at), c.color);
    }
}

} // namespace
