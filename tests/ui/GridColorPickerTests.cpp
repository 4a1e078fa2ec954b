/*
 * Renders the colour grid into an image and reads single pixels from it, and clicks cells to see
 * what reaches the edited colours. Cells are addressed by column and row, and squareRect() turns
 * such a pair into the place to click or to sample. A click passes from the view through the
 * panel's binding into edited, with the two callbacks counted, and the new value comes back as a
 * ring around the matching cell.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/HVMultiValueGridColorPickerView.h"
#include "optionsviews/SVColorPickerConfig.h"
#include "optionsviews/SVOptionsContext.h"

#include "model/SVColor.h"
#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Values = HVMultiValueGridColorPickerView::Values;

// A grid in a panel of its own.
struct Grid : uitests::ColourControlPanel {
    HVMultiValueGridColorPickerView *view = nullptr;

    explicit Grid(double size = HVMultiValueGridColorPickerView::defaultSize)
    {
        view = new HVMultiValueGridColorPickerView(binding(), size, onBegan(), onEnded());
        place(view, view->sizeHint());
    }

    QImage image() const { return view->grab().toImage(); }
    QColor squareColour(const QImage &image, int column, int row) const
    {
        return image.pixelColor(view->squareRect(column, row).center().toPoint());
    }
    // A pixel of the ring band left of the cell's square.
    QColor ringColour(const QImage &image, int column, int row) const
    {
        const QRectF square = view->squareRect(column, row);
        // Neighbouring squares are 2 apart, so the pixel 2 left of a square lies in the gap before
        // it and not on the square next to it.
        return image.pixelColor(QPoint(static_cast<int>(square.left()) - 2, static_cast<int>(square.center().y())));
    }
    // The table is indexed by column first. A reference to the stored colour is returned, which
    // lets a test compare addresses as well as values.
    const SVColor &palette(int column, int row) const { return *SVColorPickerConfig::gridColors()[column][row]; }
};

TEST(GridColorPicker, ThePaletteRunsFromWhiteAndBlackToTheDarkestLastHue)
{
    Grid grid;
    const QImage image = grid.image();
    EXPECT_EQ(grid.squareColour(image, 0, 0), QColor(255, 255, 255));
    EXPECT_EQ(grid.squareColour(image, 0, 10), QColor(0, 0, 0));
    const QColor lightRed = grid.squareColour(image, 1, 0);
    EXPECT_EQ(lightRed.red(), 255);
    // The hue columns stop short of white and black: lightness runs from 10/11 in row 0 to 1/11 in
    // row 10. The tolerance covers rounding to the image's colour channels.
    EXPECT_NEAR(lightRed.lightnessF(), 10.0 / 11, 0.01);
    const QColor last = grid.squareColour(image, 17, 10);
    // Column 0 holds the greys, so column 17 is the last of 17 hues. Red in column 1 is hue 0, and
    // this one is 16/17.
    EXPECT_NEAR(last.hslHueF(), 16.0 / 17, 0.01);
    EXPECT_NEAR(last.lightnessF(), 1.0 / 11, 0.01);
}

TEST(GridColorPicker, AClickAppliesTheOpaqueColourAsOneNamedStepAndRingsItsCell)
{
    Grid grid;
    // The starting colour is half transparent, so the check for an alpha of 1 below fails if the
    // click keeps the old alpha.
    grid.edited = {std::make_shared<SVColor>(0.2, 0.3, 0.4, 0.5)};
    EXPECT_EQ(grid.ringColour(grid.image(), 5, 3), Grid::background) << "no ring before";
    uitests::click(grid.view, grid.view->squareRect(5, 3).center());

    ASSERT_EQ(grid.edited.size(), 1u);
    EXPECT_EQ(*grid.edited.front(), grid.palette(5, 3));
    EXPECT_EQ(grid.edited.front()->a(), 1.0);
    EXPECT_NE(grid.edited.front().get(), &grid.palette(5, 3)) << "the palette's own colour is never handed out";
    EXPECT_EQ(grid.began, 1);
    EXPECT_EQ(grid.ended, 1);
    EXPECT_EQ(grid.undo->undoActionName(), QStringLiteral("Colour"));

    const QImage image = grid.image();
    EXPECT_EQ(grid.ringColour(image, 5, 3), Grid::foreground);
    EXPECT_EQ(grid.ringColour(image, 6, 3), Grid::background);

    grid.edited.clear();
    uitests::click(grid.view, grid.view->squareRect(0, 0).center());
    EXPECT_EQ(grid.edited.size(), 1u) << "an empty selection still gets the colour";
    EXPECT_EQ(grid.began, 2);
}

TEST(GridColorPicker, AColourRingsTheCellsThatEqualItInThousandths)
{
    Grid grid;
    const SVColor &paletteColor = grid.palette(3, 4);
    struct Case {
        const char *what;
        SVColor::Values edited;
        bool ringed;
    };
    const SVColor::Values exact = paletteColor.values();
    // Makes a different number with the same first three decimals: a red of 0.7333 would become
    // 0.7334.
    const double nudged = std::floor(exact.r * 1000) / 1000 + 0.0004;
    for (const Case &c : {Case{"the same colour", exact, true},
                          Case{"within the same thousandths", {nudged, exact.g, exact.b, 1.0}, true},
                          Case{"half transparent", {exact.r, exact.g, exact.b, 0.5}, false}}) {
        SCOPED_TRACE(c.what);
        grid.edited = {std::make_shared<SVColor>(c.edited)};
        EXPECT_EQ(grid.view->selectionFrameColor(paletteColor).alpha() > 0, c.ringed);
    }
    grid.edited.clear();
    EXPECT_EQ(grid.view->selectionFrameColor(paletteColor).alpha(), 0);
}

TEST(GridColorPicker, TheCellSizeSetsThePitchWithOnePointMargins)
{
    // The grid has 18 columns and 11 rows, and a cell takes its size plus a margin of 1 on both
    // sides. Size 10 gives 18 × 12 = 216 by 11 × 12 = 132; size 20 gives 18 × 22 = 396 by 11 × 22
    // = 242.
    for (const auto &[size, width, height] : {std::tuple{10.0, 216, 132}, std::tuple{20.0, 396, 242}}) {
        Grid grid(size);
        EXPECT_EQ(grid.view->sizeHint(), QSize(width, height));
        EXPECT_EQ(grid.view->squareRect(1, 0).left() - grid.view->squareRect(0, 0).right(), 2.0);
    }
}

} // namespace
