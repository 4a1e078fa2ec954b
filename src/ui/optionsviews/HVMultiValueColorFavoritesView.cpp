/*
 * Paints a row of colour cells from two sources: the favourites store at the left and the edited
 * colours at the right. No cell widgets or cached lists exist; painting and hit testing each read
 * both sources and compute the same rectangles, so they agree as long as both use favoriteRect and
 * selectedRect. A click writes to the edited colours through the binding, while the context menu
 * changes the store. The store announces its changes, and the subscription made in showEvent turns
 * them into repaints.
 */
#include "HVMultiValueColorFavoritesView.h"

#include "HVColorFavorites.h"
#include "HVColorPatchView.h"
#include "SVOptionsContext.h"

#include "model/SVColor.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString menuTable = QStringLiteral("SVMultiValueColorPickerView");

bool contains(const HVMultiValueColorFavoritesView::Values &values, const SVColor &color)
{
    // Null entries are skipped, so a list of nulls contains no colour. The comparison is by colour
    // value, not by object.
    return std::any_of(values.begin(), values.end(),
                       [&color](const std::shared_ptr<SVColor> &value) { return value && *value == color; });
}

} // namespace

HVMultiValueColorFavoritesView::HVMultiValueColorFavoritesView(platform::Binding<Values> values, double swatchSize,
                                                               std::function<void()> onBegan,
                                                               std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_swatchSize(swatchSize), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(swatchSize)));
}

HVColorFavorites &HVMultiValueColorFavoritesView::favorites() const
{
    // Looked up at every call instead of being kept, because the answer depends on where the row
    // sits among its parents. A context without favourites falls back to the shared store as well.
    const auto context = SVOptionsContext::of(this);
    return context && context->colorFavorites ? *context->colorFavorites : HVColorFavorites::shared();
}

bool HVMultiValueColorFavoritesView::canAddColor(const SVColor &color) const
{
    const auto stored = favorites().colors();
    return !contains(stored, color);
}

HVMultiValueColorFavoritesView::Values HVMultiValueColorFavoritesView::selectedColors() const
{
    Values colors = m_values.value();
    // Nulls must go before the sort, whose comparison dereferences both sides.
    colors.erase(std::remove(colors.begin(), colors.end(), nullptr), colors.end());
    // A fixed order keeps each colour in the same cell between a paint and the following hit test,
    // whatever order the binding delivers.
    std::stable_sort(
        colors.begin(), colors.end(),
        [](const std::shared_ptr<SVColor> &a, const std::shared_ptr<SVColor> &b) { return a->uuid() < b->uuid(); });
    return colors;
}

bool HVMultiValueColorFavoritesView::isRinged(const SVColor &favorite) const
{
    return contains(m_values.value(), favorite);
}

void HVMultiValueColorFavoritesView::applyFavorite(const SVColor &favorite)
{
    // A new object made from the component values, so that later edits of the applied colour
    // cannot reach the favourite.
    auto applied = std::make_shared<SVColor>(favorite.values());
    // The write is a list of one colour, which replaces a mixed selection by a single value.
    SVOptionsContext::performEdit(
        this, m_onBegan, [&] { m_values.setValue({applied}); }, m_onEnded);
    update();
}

QSize HVMultiValueColorFavoritesView::sizeHint() const
{
    return {0, static_cast<int>(std::ceil(m_swatchSize))};
}

QRectF HVMultiValueColorFavoritesView::favoriteRect(int index) const
{
    // Cells keep their size and are centred vertically: in a row 24 high they start at y = 4, and
    // index 2 starts at x = 32.
    return {index * cellSize, (height() - cellSize) / 2.0, cellSize, cellSize};
}

QRectF HVMultiValueColorFavoritesView::selectedRect(int index, int count) const
{
    // Counted back from the right edge: with width 200 and three colours, the cells start at 152,
    // 168 and 184.
    return {width() - (count - index) * cellSize, (height() - cellSize) / 2.0, cellSize, cellSize};
}

void HVMultiValueColorFavoritesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Subscribed here rather than in the constructor, since the row may get its final parents, and
    // with them its context, only later. Showing it again with the same store keeps the
    // subscription.
    HVColorFavorites *store = &favorites();
    if (store != m_observed) {
        m_observed = store;
        // The store announces before it saves. update() only queues the repaint, so the new list
        // is in place when it is read.
        m_favoritesObserver = store->objectWillChange().sink([this] { update(); });
    }
}

void HVMultiValueColorFavoritesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor foreground = palette().color(QPalette::WindowText);
    const QColor border = hvWithOpacity(foreground, borderOpacity);
    const auto drawCell = [&](const QRectF &cell, const SVColor &color) {
        // The one-point margin leaves a patch of 14 in a cell of 16, and the border below fills
        // that margin.
        HVColorPatchView::paint(painter, cell.adjusted(1, 1, -1, -1), color);
        painter.setPen(QPen(border, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    const Values stored = favorites().colors();
    const Values edited = m_values.value();
    for (int index = 0; index < static_cast<int>(stored.size()); ++index) {
        const QRectF cell = favoriteRect(index);
        drawCell(cell, *stored[static_cast<std::size_t>(index)]);
        if (contains(edited, *stored[static_cast<std::size_t>(index)])) {
            // The ring runs just outside the cell, so it does not cover the border. The brush is
            // still empty from drawCell, which leaves the patch visible.
            painter.setPen(QPen(foreground, 1.0));
            painter.drawRect(cell.adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }
    // Drawn last, so in a narrow row the edited colours cover the favourites they overlap.
    const Values selected = selectedColors();
    for (int index = 0; index < static_cast<int>(selected.size()); ++index)
        drawCell(selectedRect(index, static_cast<int>(selected.size())), *selected[static_cast<std::size_t>(index)]);
}

std::optional<HVMultiValueColorFavoritesView::Hit> HVMultiValueColorFavoritesView::hitAt(const QPointF &point) const
{
    // Tested before the favourites to match the painting order: where cells overlap, the hit goes
    // to the one on top.
    const Values selected = selectedColors();
    for (int index = 0; index < static_cast<int>(selected.size()); ++index) {
        if (selectedRect(index, static_cast<int>(selected.size())).contains(point))
            return Hit{false, index, selected[static_cast<std::size_t>(index)]};
    }
    const Values stored = favorites().colors();
    for (int index = 0; index < static_cast<int>(stored.size()); ++index) {
        if (favoriteRect(index).contains(point))
            return Hit{true, index, stored[static_cast<std::size_t>(index)]};
    }
    return std::nullopt;
}

void HVMultiValueColorFavoritesView::mousePressEvent(QMouseEvent *event)
{
    // Any new press drops the earlier one, so a second button pressed during a click cancels it.
    m_pressedFavorite.reset();
    if (event->button() == Qt::LeftButton) {
        if (const auto hit = hitAt(event->position()); hit && hit->favorite)
            m_pressedFavorite = hit->index;
    }
    event->accept();
}

void HVMultiValueColorFavoritesView::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken and cleared at once, so every release ends the click, whichever button it was.
    const auto pressed = std::exchange(m_pressedFavorite, std::nullopt);
    event->accept();
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    const auto hit = hitAt(event->position());
    // Press and release must meet the same cell: pressing favourite 1 and releasing over favourite
    // 2 applies nothing.
    if (hit && hit->favorite && hit->index == *pressed)
        applyFavorite(*hit->color);
}

void HVMultiValueColorFavoritesView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto hit = hitAt(event->pos());
    if (!hit)
        return;
    event->accept();
    HVMenuItemSpec item;
    HVColorFavorites *store = &favorites();
    // The actions hold the colour itself rather than its index, so they still mean the clicked
    // colour if the list changes while the menu is open.
    const std::shared_ptr<SVColor> color = hit->color;
    if (hit->favorite) {
        item.title = platform::localized(QStringLiteral("Remove"), menuTable);
        item.action = [store, color] { store->remove(color); };
    } else {
        item.title = platform::localized(QStringLiteral("Add"), menuTable);
        // Adding is refused for a colour that is already stored, so the menu shows the entry
        // disabled instead of doing nothing when chosen.
        item.isEnabled = [this, color] { return canAddColor(*color); };
        item.action = [store, color] { store->add(color); };
    }
    const std::unique_ptr<QMenu> menu(hvpopupmenu::makeMenu({item}, std::nullopt, this));
    hvpopupmenu::show(*menu, event->globalPos());
    update();
}
