#include "options/HVMultiValueGridColorPickerView.h"
#include "options/SVColorPickerConfig.h"
#include "options/SVOptionsContext.h"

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

void click(QWidget *widget, QPointF at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// A grid in a panel with an options context of its own: its undo manager, and "Colour" as the section's
// undo name. The edited colours live in `edited`; each write also registers an undo step, as the selection's
// setters do.
struct Grid {
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    Values edited;
    int began = 0;
    int ended = 0;
    QWidget panel;
    HVMultiValueGridColorPickerView *view = nullptr;

    explicit Grid(double size = HVMultiValueGridColorPickerView::defaultSize)
    {
        undo->setGroupsByEvent(false);
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = undo;
        SVOptionsContext::install(&panel, context);
        SVOptionsContext::setUndoName(&panel, QStringLiteral("Colour"));
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::WindowText, QColor(250, 250, 250));
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        view = new HVMultiValueGridColorPickerView(
            platform::Binding<Values>([this] { return edited; },
                                      [this](const Values &values) {
                                          edited = values;
                                          undo->registerUndo(this, QStringLiteral("edit"), [] {});
                                      }),
            size, [this] { ++began, undo->beginUndoGrouping(); }, [this] { ++ended, undo->endUndoGrouping(); });
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        panel.resize(view->sizeHint());
        panel.show();
        testsupport::drainMainQueue();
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
        return image.pixelColor(QPoint(static_cast<int>(square.left()) - 2, static_cast<int>(square.center().y())));
    }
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
    EXPECT_NEAR(lightRed.lightnessF(), 10.0 / 11, 0.01);
    const QColor last = grid.squareColour(image, 17, 10);
    EXPECT_NEAR(last.hslHueF(), 16.0 / 17, 0.01);
    EXPECT_NEAR(last.lightnessF(), 1.0 / 11, 0.01);
}

TEST(GridColorPicker, AClickAppliesTheOpaqueColourAsOneNamedStepAndRingsItsCell)
{
    Grid grid;
    grid.edited = {std::make_shared<SVColor>(0.2, 0.3, 0.4, 0.5)};
    EXPECT_EQ(grid.ringColour(grid.image(), 5, 3), QColor(40, 40, 40)) << "no ring before";
    click(grid.view, grid.view->squareRect(5, 3).center());

    ASSERT_EQ(grid.edited.size(), 1u);
    EXPECT_EQ(*grid.edited.front(), grid.palette(5, 3));
    EXPECT_EQ(grid.edited.front()->a(), 1.0);
    EXPECT_NE(grid.edited.front().get(), &grid.palette(5, 3)) << "the palette's own colour is never handed out";
    EXPECT_EQ(grid.began, 1);
    EXPECT_EQ(grid.ended, 1);
    EXPECT_EQ(grid.undo->undoActionName(), QStringLiteral("Colour"));

    const QImage image = grid.image();
    EXPECT_EQ(grid.ringColour(image, 5, 3), QColor(250, 250, 250));
    EXPECT_EQ(grid.ringColour(image, 6, 3), QColor(40, 40, 40));

    grid.edited.clear();
    click(grid.view, grid.view->squareRect(0, 0).center());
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
    for (const auto &[size, width, height] : {std::tuple{10.0, 216, 132}, std::tuple{20.0, 396, 242}}) {
        Grid grid(size);
        EXPECT_EQ(grid.view->sizeHint(), QSize(width, height));
        EXPECT_EQ(grid.view->squareRect(1, 0).left() - grid.view->squareRect(0, 0).right(), 2.0);
    }
}

} // namespace
