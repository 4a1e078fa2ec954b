/*
 * Tests the row of favourite colours and its patches with real mouse events, context menus and
 * rendered pixels. Row combines a defaults store of its own with a panel, so changes to favourites
 * and changes to the edited colours can be checked apart. A click sends a favourite through the
 * binding into the edited list as an undoable step, while the menus change the stored favourites
 * and begin no edit.
 */
#include "ColourControlFixtures.h"

#include "optionsviews/HVColorFavorites.h"
#include "optionsviews/HVColorPatchView.h"
#include "optionsviews/HVMultiValueColorFavoritesView.h"
#include "optionsviews/SVOptionsContext.h"

#include "model/SVColor.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVPopupMenu.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Values = HVMultiValueColorFavoritesView::Values;

const QColor background = uitests::ColourControlPanel::background;
const QColor foreground = uitests::ColourControlPanel::foreground;

// The one entry of the context menu at the point: its title and whether it is enabled; choosing it when asked.
struct MenuEntry {
    QString title;
    bool enabled = false;
};
// Returns nothing when no menu opened or when it did not have exactly one entry, so callers must
// check the result before reading it.
std::optional<MenuEntry> contextMenu(QWidget *widget, QPointF at, bool choose)
{
    std::optional<MenuEntry> seen;
    // Stands in for running the menu, which would otherwise wait for a user. It captures locals by
    // reference and so has to be taken out again before this function returns.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        if (menu.actions().size() != 1)
            return;
        QAction *action = menu.actions().front();
        seen = MenuEntry{action->text(), action->isEnabled()};
        if (choose && action->isEnabled())
            action->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), widget->mapToGlobal(at.toPoint()));
    QApplication::sendEvent(widget, &event);
    hvpopupmenu::setExec({});
    return seen;
}

// The defaults file and the favourites of one row, made before its panel.
struct Store {
    // Must stay above store, which is given its address: members are built in this order and
    // destroyed in reverse.
    platform::UserDefaults defaults{QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("Slidovia.ini"))};
    HVColorFavorites store{&defaults};
};

// A favourites row over a store of its own (in a fresh defaults file), in a panel of its own.
struct Row : Store, uitests::ColourControlPanel {
    HVMultiValueColorFavoritesView *view = nullptr;

    // Store comes first in the list of bases, so store is complete when its address goes to the
    // panel. The favourites are set before the view is created.
    explicit Row(const Values &favorites, double swatchSize = HVMultiValueColorFavoritesView::defaultSwatchSize)
        : ColourControlPanel(&store)
    {
        store.setColors(favorites);
        view = new HVMultiValueColorFavoritesView(binding(), swatchSize, onBegan(), onEnded());
        place(view, QSize(200, 30));
    }

    QImage image() const { return view->grab().toImage(); }
    // A pixel of the ring band left of a favourite's cell.
    QColor ringLeftOf(const QImage &image, int index) const
    {
        // Looks one pixel left of the cell at mid height. The cell at index 0 starts at 0 and has
        // no such pixel, so the index must be 1 or more. Cell coordinates serve as pixel
        // positions, which needs a device pixel ratio of 1.
        const QRectF cell = view->favoriteRect(index);
        return image.pixelColor(static_cast<int>(cell.left()) - 1, static_cast<int>(cell.center().y()));
    }
};

std::shared_ptr<SVColor> colour(double r, double g, double b, double a = 1.0)
{
    return std::make_shared<SVColor>(r, g, b, a);
}

TEST(ColorPatch, ATranslucentColourShowsItsTransparencyInTheUpperLeftHalfOnly)
{
    struct Case {
        double alpha;
        bool upperLeftIsColour;
    };
    for (const Case &c : {Case{1.0, true}, Case{0.0, false}}) {
        QWidget panel;
        // Gives the transparent half a known colour behind it, so its pixels can be compared
        // exactly.
        panel.setAutoFillBackground(true);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, background);
        panel.setPalette(palette);
        auto *patch = new HVColorPatchView(colour(1, 0, 0, c.alpha), 14, &panel);
        panel.resize(14, 14);
        EXPECT_EQ(patch->size(), QSize(14, 14));
        const QImage image = panel.grab().toImage();
        // The diagonal runs where x + y is 14. The point (11, 11) adds up to 22 and lies below it,
        // (2, 2) adds up to 4 and lies above.
        EXPECT_EQ(image.pixelColor(11, 11), QColor(255, 0, 0)) << c.alpha;
        EXPECT_EQ(image.pixelColor(2, 2), c.upperLeftIsColour ? QColor(255, 0, 0) : background) << c.alpha;
    }
}

TEST(ColorFavoritesRow, FavouritesSitLeftAndTheEditedColoursRightInUuidOrder)
{
    Row empty({});
    // The row keeps a height of 16 although place was given 30.
    EXPECT_EQ(empty.view->height(), 16);
    uitests::click(empty.view, QPointF(8, 8));
    EXPECT_EQ(empty.began, 0) << "nothing to click";

    Row row({colour(0, 0, 0), colour(0.5, 0.5, 0.5), colour(1, 1, 1)});
    // This white is another object than the favourite, so the ring has to go by value.
    row.edited = {colour(1, 1, 1), colour(0.2, 0.4, 0.6)};
    const Values selected = row.view->selectedColors();
    ASSERT_EQ(selected.size(), 2u);
    // Which colour comes first depends on their uuids, so the checks below use the order the view
    // reports.
    EXPECT_LT(selected[0]->uuid(), selected[1]->uuid());
    EXPECT_EQ(row.view->selectedRect(1, 2).right(), row.view->width());
    EXPECT_EQ(row.view->favoriteRect(0).left(), 0);
    const QImage image = row.image();
    EXPECT_EQ(image.pixelColor(row.view->selectedRect(0, 2).center().toPoint()), selected[0]->NSUIColor());
    EXPECT_EQ(row.ringLeftOf(image, 2), foreground) << "white is edited: its favourite is ringed";
    EXPECT_NE(row.ringLeftOf(image, 1), foreground);
}

TEST(ColorFavoritesRow, AClickAppliesTheFavouriteWithItsAlphaAsOneNamedStep)
{
    Row row({colour(0.1, 0.2, 0.3, 0.5)});
    // Two colours are edited, yet the click leaves a single one: the favourite takes the place of
    // the whole list.
    row.edited = {colour(1, 0, 0), colour(0, 1, 0)};
    uitests::click(row.view, row.view->favoriteRect(0).center());
    ASSERT_EQ(row.edited.size(), 1u);
    EXPECT_EQ(row.edited.front()->values(), (SVColor::Values{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(row.began, 1);
    EXPECT_EQ(row.ended, 1);
    EXPECT_EQ(row.undo->undoActionName(), QStringLiteral("Colour"));
    EXPECT_EQ(row.store.colors().size(), 1u) << "applying changes no favourite";
}

TEST(ColorFavoritesRow, TheContextMenusAddAnEditedColourOnceAndRemoveEveryEqualFavourite)
{
    Row row({colour(0.5, 0.5, 0.5), colour(0.9, 0.1, 0.1)});
    struct Case {
        const char *what;
        std::shared_ptr<SVColor> edited;
        bool canAdd;
    };
    // Thousandths are cut off, not rounded: 0.5004 gives 500 like the grey favourite, 0.4996 gives
    // 499 and is new. The first case chooses a disabled entry and adds nothing, so just the second
    // brings the list from two to three.
    for (const Case &c : {Case{"equal in thousandths", colour(0.5004, 0.5, 0.5), false},
                          Case{"a new colour", colour(0.4996, 0.5, 0.5), true}}) {
        SCOPED_TRACE(c.what);
        row.edited = {c.edited};
        EXPECT_EQ(row.view->isRinged(*row.store.colors().front()), !c.canAdd);
        const auto entry = contextMenu(row.view, row.view->selectedRect(0, 1).center(), true);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->title, QStringLiteral("Add"));
        EXPECT_EQ(entry->enabled, c.canAdd);
    }
    EXPECT_EQ(row.store.colors().size(), 3u);
    EXPECT_EQ(row.store.colors().back()->values(), (SVColor::Values{0.4996, 0.5, 0.5, 1}));

    // Entries 0 and 2 are equal; using the menu on the last one has to remove the first as well.
    row.store.setColors({colour(0.9, 0.1, 0.1), colour(0.3, 0.3, 0.3), colour(0.9, 0.1, 0.1)});
    row.edited.clear();
    const auto entry = contextMenu(row.view, row.view->favoriteRect(2).center(), true);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, QStringLiteral("Remove"));
    ASSERT_EQ(row.store.colors().size(), 1u);
    EXPECT_EQ(row.store.colors().front()->values(), (SVColor::Values{0.3, 0.3, 0.3, 1}));
    EXPECT_EQ(row.began, 0) << "the menus are no edits of the selection";
}

TEST(ColorFavoritesRow, AnotherRowHeightLeavesTheCellsAtSixteenPoints)
{
    Row row({colour(1, 0, 0)}, 24);
    EXPECT_EQ(row.view->height(), 24);
    EXPECT_EQ(row.view->favoriteRect(0).size(), QSizeF(16, 16));
    // The cell is centred in the row: (24 - 16) / 2 = 4.
    EXPECT_EQ(row.view->favoriteRect(0).top(), 4);
}

} // namespace
