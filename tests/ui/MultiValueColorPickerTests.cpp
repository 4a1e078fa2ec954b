/*
 * Places the colour picker and its collapsible row in a test panel and checks their layout,
 * drawing, menus and edits. Each panel has its own defaults file, picker style and favourites,
 * which the widgets reach through the options context installed on the panel. A test sets the
 * style, places the widget, acts on it with real events and then reads the geometry, the pixels or
 * the values the panel recorded. Style changes and expansion are followed by draining the main
 * queue before anything is checked.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/HVColorFavorites.h"
#include "optionsviews/HVMultiValueColorChannelsView.h"
#include "optionsviews/HVMultiValueColorFavoritesView.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueGridColorPickerView.h"
#include "optionsviews/HVMultiValueSpectrumColorPickerView.h"
#include "optionsviews/SVColorPickerConfig.h"
#include "optionsviews/SVMultiValueColorPickerView.h"

#include "model/SVColor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Style = SVColorPickerConfig::Style;

// A folder is made for every call, so panels do not see each other's style or favourites.
QString defaultsFile()
{
    return QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("Slidovia.ini"));
}

// The defaults, the style and the favourites of one panel, made before it.
struct Settings {
    // This member has to come first: the other two keep its address, and members are built in this
    // order and destroyed in the reverse one.
    platform::UserDefaults defaults{defaultsFile()};
    SVColorPickerConfig config{&defaults};
    HVColorFavorites favorites{&defaults};
};

// A panel whose options context carries the style and favourites of its own settings.
struct PickerPanel : Settings, uitests::ColourControlPanel {
    // Settings is the first base class, so the favourites are already built when their address
    // goes to the panel, and they outlive the panel when both are destroyed.
    PickerPanel() : uitests::ColourControlPanel(&favorites)
    {
        // The panel already has a context, so a copy is changed and installed in its place; a
        // context made from nothing would lose the other entries, the favourites among them.
        auto context = std::make_shared<SVOptionsContext>(*SVOptionsContext::of(&panel));
        context->colorPickerConfig = &config;
        SVOptionsContext::install(&panel, context);
    }
};

// The titles of the picker's context menu, choosing the entry at `choose` when given.
QStringList contextMenu(QWidget *picker, std::optional<int> choose = std::nullopt)
{
    QStringList titles;
    // Replaces the blocking menu loop, so the entries are read, and one perhaps triggered, while
    // the menu exists. The function refers to locals and must be removed before returning. If the
    // widget opens no menu, the list stays empty.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions())
            titles << action->text();
        if (choose)
            menu.actions().at(*choose)->trigger();
    });
    const QPoint at(2, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, picker->mapToGlobal(at));
    QApplication::sendEvent(picker, &event);
    hvpopupmenu::setExec({});
    return titles;
}

// The style belongs to the settings and not to a picker, so a choice in the first picker's menu
// must also turn the second. Changing it is no edit: neither the colours nor the undo stack may
// show a trace.
TEST(MultiValueColorPicker, TheContextMenuMarksTheStyleAndAChoiceTurnsEveryPickerAndOutlivesARestart)
{
    PickerPanel panel;
    panel.config.setStyle(Style::grid);
    auto *column = new QWidget;
    auto *first = new SVMultiValueColorPicker(panel.binding(), false, true, {}, {}, column);
    auto *second = new SVMultiValueColorPicker(panel.binding(), false, true, {}, {}, column);
    second->move(0, 200);
    panel.place(column, QSize(300, 400));
    ASSERT_EQ(first->shownStyle(), Style::grid);

    // The mark is part of the entry's text. Unmarked entries start with four spaces, so exactly
    // one title begins with the tick.
    EXPECT_EQ(contextMenu(first), (QStringList{QStringLiteral("\u2713 Grid"), QStringLiteral("    Spectrum"),
                                               QStringLiteral("    RGB"), QStringLiteral("    HSL")}));
    contextMenu(first, 3);
    testsupport::drainMainQueue();
    for (auto *picker : {first, second}) {
        EXPECT_EQ(picker->shownStyle(), Style::hsl);
        EXPECT_NE(dynamic_cast<HVMultiValueHSLColorPickerView *>(picker->stylePicker()), nullptr);
    }
    EXPECT_EQ(contextMenu(second).at(3), QStringLiteral("\u2713 HSL"));
    EXPECT_TRUE(panel.edited.empty()) << "switching the style changes no colour";
    EXPECT_FALSE(panel.undo->canUndo());

    // The next start: a new store over the same file, a new style setting, a new picker.
    platform::UserDefaults restarted(panel.defaults.filePath());
    // Declared before the window so that it is destroyed after the window and the picker inside
    // it, which use it through the context.
    SVColorPickerConfig config(&restarted);
    QWidget window;
    auto context = std::make_shared<SVOptionsContext>();
    context->colorPickerConfig = &config;
    SVOptionsContext::install(&window, context);
    auto *picker = new SVMultiValueColorPicker(panel.binding(), false, true, {}, {}, &window);
    EXPECT_EQ(picker->shownStyle(), Style::hsl);
}

// Four styles with and without the opacity row make eight panels, each new, so no style is reached
// by switching from another.
TEST(MultiValueColorPicker, EachStyleShowsItsPickerWithTheOpacityRowBelowWhenAskedFor)
{
    struct Case {
        Style style;
        bool (*isPicker)(QWidget *);
    };
    const Case cases[] = {
        {Style::grid, [](QWidget *w) { return dynamic_cast<HVMultiValueGridColorPickerView *>(w) != nullptr; }},
        {Style::spectrum, [](QWidget *w) { return dynamic_cast<HVMultiValueSpectrumColorPickerView *>(w) != nullptr; }},
        {Style::rgb, [](QWidget *w) { return dynamic_cast<HVMultiValueRGBColorPickerView *>(w) != nullptr; }},
        {Style::hsl, [](QWidget *w) { return dynamic_cast<HVMultiValueHSLColorPickerView *>(w) != nullptr; }},
    };
    for (const Case &c : cases) {
        for (const bool opacity : {false, true}) {
            // The trace packs both loop values into one number: a raw style of 2 with the opacity
            // row reads 21, without it 20.
            SCOPED_TRACE(SVColorPickerConfig::toRaw(c.style) * 10 + opacity);
            PickerPanel panel;
            panel.config.setStyle(c.style);
            auto *picker = new SVMultiValueColorPicker(panel.binding(), opacity);
            panel.place(picker, QSize(260, 260));
            EXPECT_TRUE(c.isPicker(picker->stylePicker()));
            EXPECT_EQ(picker->opacityRow() != nullptr, opacity);
            if (opacity) {
                EXPECT_EQ(picker->opacityRow()->rows().front()->label(), QStringLiteral("Opacity"));
                EXPECT_GE(picker->opacityRow()->geometry().top(), picker->stylePicker()->geometry().bottom());
            }
        }
    }
}

TEST(MultiValueColorPicker, TheSpectrumStyleIsEightyPointsHighWithAnEightPointGreyStrip)
{
    PickerPanel panel;
    panel.config.setStyle(Style::spectrum);
    auto *picker = new SVMultiValueColorPicker(panel.binding());
    panel.place(picker, QSize(240, 200));
    HVMultiValueGrayscaleColorPickerView *strip = nullptr;
    for (QWidget *child : picker->findChildren<QWidget *>()) {
        if (auto *found = dynamic_cast<HVMultiValueGrayscaleColorPickerView *>(child))
            strip = found;
    }
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width(), 8);
    EXPECT_EQ(picker->stylePicker()->height(), 80);
    // The surrounding widget is 4 points higher than the 80-point picker, which leaves that much
    // room around it.
    EXPECT_EQ(picker->stylePicker()->parentWidget()->height(), 84);
}

// The grid keeps the width of its size hint in both cases and is never stretched to 400 points.
// Centring only moves it, within one point because of integer rounding.
TEST(MultiValueColorPicker, TheGridIsCentredBetweenSpacesOnlyWhenAskedFor)
{
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        PickerPanel panel;
        panel.config.setStyle(Style::grid);
        auto *picker = new SVMultiValueColorPicker(panel.binding(), false, centred);
        panel.place(picker, QSize(400, 200));
        const QRect grid = picker->stylePicker()->geometry();
        EXPECT_EQ(grid.width(), picker->stylePicker()->sizeHint().width());
        if (centred)
            EXPECT_NEAR(grid.center().x(), picker->width() / 2, 1);
        else
            EXPECT_EQ(grid.left(), 0);
    }
}

TEST(MultiValueColorPicker, ANewRowIsCollapsedWithItsFavouritesAndOpensThePickerBelow)
{
    PickerPanel panel;
    auto *row = new SVMultiValueColorPickerView(QStringLiteral("Colour"), panel.binding(), false, panel.onBegan(),
                                                panel.onEnded());
    panel.place(row, QSize(300, 240));
    EXPECT_FALSE(row->isExpanded());
    EXPECT_FALSE(row->picker()->isVisible());
    EXPECT_TRUE(row->favoritesRow()->isVisible());
    EXPECT_EQ(row->favoritesRow()->height(), 16);
    EXPECT_GE(row->disclosureButton()->width(), 60);

    uitests::click(row->disclosureButton(), QPointF(4, row->disclosureButton()->height() / 2.0));
    testsupport::drainMainQueue();
    EXPECT_TRUE(row->isExpanded());
    ASSERT_TRUE(row->picker()->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row
    // below it. A header 20 high at 0 has a bottom() of 19, and the picker must then start at 20 +
    // 12 = 32.
    const int headerBottom = row->favoritesRow()->parentWidget()->geometry().bottom() + 1;
    EXPECT_EQ(row->picker()->geometry().top() - headerBottom, 12);
}

// Two different colours are selected, and one click replaces them by a single value. The began and
// ended counts show that the edit is bracketed once, and a single undo has to bring back both
// colours.
TEST(MultiValueColorPicker, AnEditThroughTheRowIsOneNamedStepThatUndoRestores)
{
    PickerPanel panel;
    panel.config.setStyle(Style::grid);
    const auto red = std::make_shared<SVColor>(1, 0, 0, 1);
    const auto blue = std::make_shared<SVColor>(0, 0, 1, 0.5);
    panel.edited = {red, blue};
    auto *row = new SVMultiValueColorPickerView(QStringLiteral("Colour"), panel.binding(), false, panel.onBegan(),
                                                panel.onEnded());
    panel.place(row, QSize(300, 240));
    row->setExpanded(true);
    testsupport::drainMainQueue();

    // The static cast relies on the grid style set above; with another style the picker would be
    // of a different class.
    auto *grid = static_cast<HVMultiValueGridColorPickerView *>(row->picker()->stylePicker());
    uitests::click(grid, grid->squareRect(0, 10).center());
    ASSERT_EQ(panel.edited.size(), 1u);
    EXPECT_EQ(panel.edited.front()->values(), (SVColor::Values{0, 0, 0, 1}));
    EXPECT_EQ(panel.began, 1);
    EXPECT_EQ(panel.ended, 1);
    EXPECT_EQ(panel.undo->undoActionName(), QStringLiteral("Colour"));
    panel.undo->undo();
    // Shared pointers compare by address, so this asks for the very same colour objects back, not
    // just equal values.
    EXPECT_EQ(panel.edited, (uitests::ColourControlPanel::Values{red, blue}));
}

// The favourites are cleared so that only the selection's patches are drawn. Expectations follow
// selectedColors() and not the order in which the colours were given, as the row may arrange them
// differently.
TEST(MultiValueColorPicker, AMixedSelectionShowsEachPatchAndATranslucentOneItsOpaqueTriangle)
{
    PickerPanel panel;
    panel.favorites.setColors({});
    auto translucent = std::make_shared<SVColor>(1, 0, 0, 0.5);
    auto opaque = std::make_shared<SVColor>(0, 0, 1, 1);
    panel.edited = {translucent, opaque};
    auto *row = new SVMultiValueColorPickerView(QStringLiteral("Colour"), panel.binding());
    panel.place(row, QSize(300, 120));

    HVMultiValueColorFavoritesView *favorites = row->favoritesRow();
    const QImage image = favorites->grab().toImage();
    const auto selected = favorites->selectedColors();
    ASSERT_EQ(selected.size(), 2u);
    for (int index = 0; index < 2; ++index) {
        const QRectF cell = favorites->selectedRect(index, 2);
        // Well inside the lower-right and the upper-left halves of the 14-point patch.
        const QColor lower = image.pixelColor(QPointF(cell.right() - 4, cell.bottom() - 4).toPoint());
        // In a patch of 14 points the samples lie at (10, 10) and (4, 4), on opposite sides of the
        // diagonal x + y = 14 and far enough from it to miss the smoothed edge.
        const QColor upper = image.pixelColor(QPointF(cell.left() + 4, cell.top() + 4).toPoint());
        const QColor full = QColor::fromRgbF(selected[index]->r(), selected[index]->g(), selected[index]->b());
        EXPECT_EQ(lower, full) << index;
        // Red at half opacity leaves the mean of 255 and the background in the red channel and
        // half the background in the green one. A background green of 200 would give 100, with 2
        // allowed for rounding.
        if (selected[index] == translucent) {
            const QColor bg = uitests::ColourControlPanel::background;
            EXPECT_NEAR(upper.red(), (255 + bg.red()) / 2, 2);
            EXPECT_NEAR(upper.green(), bg.green() / 2, 2);
        } else {
            EXPECT_EQ(upper, full);
        }
    }
}

TEST(MultiValueColorPicker, ADisabledRowIsDrawnAtAThirdOfItsOpacity)
{
    PickerPanel panel;
    auto *row = new SVMultiValueColorPickerView(QStringLiteral("Colour"), panel.binding());
    panel.place(row, QSize(300, 120));
    row->setEnabled(false);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.33);
    // The same effect object is read again, so enabling the row has to raise its opacity to 1 and
    // not remove it, which would delete it and leave this pointer dangling.
    row->setEnabled(true);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
}

} // namespace
