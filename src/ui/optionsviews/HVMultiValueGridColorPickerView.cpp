/*
 * Paints the palette as a grid of squares and turns a left click on one of them into an edit.
 * pitch() and origin() derive the cell spacing and offset from the current widget size, and both
 * squareRect() and cellAt() build on them, so drawing and hit testing agree at any width. A press
 * only remembers its cell in m_pressed; the release applies the colour if it lands on the same
 * cell.
 */
#include "HVMultiValueGridColorPickerView.h"

#include "SVColorPickerConfig.h"
#include "SVOptionsContext.h"

#include "model/SVColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

HVMultiValueGridColorPickerView::HVMultiValueGridColorPickerView(platform::Binding<Values> values, double size,
                                                                 std::function<void()> onBegan,
                                                                 std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_size(size), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    // The height stays at that of sizeHint(), while the width may shrink to minimumSizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor HVMultiValueGridColorPickerView::color(const SVColor &paletteColor)
{
    QColor drawn = paletteColor.NSUIColor();
    drawn.setAlphaF(1.0f);
    return drawn;
}

QColor HVMultiValueGridColorPickerView::selectionFrameColor(const SVColor &paletteColor) const
{
    // Null entries are skipped. The transparent result doubles as the sign for no ring, which
    // paintEvent() recognises by its alpha of 0.
    for (const auto &edited : m_values.value()) {
        if (edited && *edited == paletteColor)
            return palette().color(QPalette::WindowText);
    }
    return Qt::transparent;
}

void HVMultiValueGridColorPickerView::setColor(const SVColor &paletteColor)
{
    // A new object is written, so the edited items never hold the palette's own colour object.
    auto applied = std::make_shared<SVColor>(paletteColor.r(), paletteColor.g(), paletteColor.b(), 1.0);
    SVOptionsContext::performEdit(
        this, m_onBegan, [&] { m_values.setValue({applied}); }, m_onEnded);
    // The rings are worked out from the binding while painting, so they move only with a repaint.
    update();
}

QSize HVMultiValueGridColorPickerView::sizeHint() const
{
    // With a size of 10 a cell takes 12 points, which makes the hint 216 by 132.
    const double full = m_size + 2;
    return {static_cast<int>(std::ceil(columns * full)), static_cast<int>(std::ceil(rows * full))};
}

QSize HVMultiValueGridColorPickerView::minimumSizeHint() const
{
    const double smallest = m_size * 2 / 3 + 2;
    return {static_cast<int>(std::ceil(columns * smallest)), sizeHint().height()};
}

double HVMultiValueGridColorPickerView::pitch() const
{
    const double full = m_size + 2;
    // At a size of 10, a width of 180 gives a pitch of 10 and squares of 8. Above 216 the pitch
    // stays at 12 and the surplus becomes empty space at the sides. A view without width uses the
    // full pitch.
    return width() > 0 ? std::clamp(width() / double(columns), m_size * 2 / 3 + 2, full) : full;
}

QPointF HVMultiValueGridColorPickerView::origin() const
{
    return {(width() - columns * pitch()) / 2.0, (height() - rows * pitch()) / 2.0};
}

QRectF HVMultiValueGridColorPickerView::squareRect(int column, int row) const
{
    // The added point is the leading margin; squareSize() being two less than the pitch leaves the
    // trailing one.
    const QPointF at = origin();
    return {at.x() + column * pitch() + 1, at.y() + row * pitch() + 1, squareSize(), squareSize()};
}

std::optional<std::pair<int, int>> HVMultiValueGridColorPickerView::cellAt(const QPointF &point) const
{
    const QPointF local = point - origin();
    // Negative offsets are refused before the casts, which truncate towards zero and would count a
    // point just left of the grid as column 0.
    if (local.x() < 0 || local.y() < 0)
        return std::nullopt;
    const int column = static_cast<int>(local.x() / pitch());
    const int row = static_cast<int>(local.y() / pitch());
    if (column >= columns || row >= rows)
        return std::nullopt;
    return std::pair{column, row};
}

void HVMultiValueGridColorPickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &grid = SVColorPickerConfig::gridColors();
    for (int column = 0; column < columns && column < static_cast<int>(grid.size()); ++column) {
        const auto &colours = grid[static_cast<std::size_t>(column)];
        for (int row = 0; row < rows && row < static_cast<int>(colours.size()); ++row) {
            const SVColor &paletteColor = *colours[static_cast<std::size_t>(row)];
            const QRectF square = squareRect(column, row);
            painter.fillRect(square, color(paletteColor));
            const QColor ring = selectionFrameColor(paletteColor);
            // A ring reaches only to where the neighbouring square begins, so cells filled later
            // do not paint over it.
            if (ring.alpha() == 0)
                continue;
            // One point outside the margin, in the neighbours' margin band; the pen lies inside that square.
            const QRectF grown = square.adjusted(-2, -2, 2, 2);
            painter.setPen(QPen(ring, 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(grown.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void HVMultiValueGridColorPickerView::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the remembered cell and so cancels a pending click.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
    event->accept();
}

void HVMultiValueGridColorPickerView::mouseReleaseEvent(QMouseEvent *event)
{
    // The remembered cell is cleared whatever the outcome, so one press can apply at most one
    // colour. A release outside the grid yields no cell, which differs from the pressed one and
    // changes nothing.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    event->accept();
    if (!pressed || event->button() != Qt::LeftButton || cellAt(event->position()) != pressed)
        return;
    const auto &grid = SVColorPickerConfig::gridColors();
    setColor(*grid[static_cast<std::size_t>(pressed->first)][static_cast<std::size_t>(pressed->second)]);
}
