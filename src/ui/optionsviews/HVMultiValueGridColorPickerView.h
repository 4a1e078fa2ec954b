#pragma once

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVColor;

// The grid style of the colour picker: the fixed palette of SVColorPickerConfig::gridColors(), 18 columns of
// 11 opaque colours, each cell a square of `size` points with a one-point margin. A click applies the cell's
// colour, opaque, to everything being edited (one new colour written through the binding, between onBegan
// and onEnded, the undo step named after the section); every cell whose colour equals an edited one carries
// a ring. The grid reads the binding at each paint: its owner asks for a repaint when the values change.
class HVMultiValueGridColorPickerView : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVColor>>;

    static constexpr double defaultSize = 10;
    static constexpr int columns = 18;
    static constexpr int rows = 11;

    explicit HVMultiValueGridColorPickerView(platform::Binding<Values> values, double size = defaultSize,
                                             std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                             QWidget *parent = nullptr);

    // The palette colour as drawn: its red, green and blue at full opacity.
    static QColor color(const SVColor &paletteColor);
    // The primary foreground colour when an edited colour equals the palette colour, else transparent.
    QColor selectionFrameColor(const SVColor &paletteColor) const;
    // Applies the palette colour with alpha 1.
    void setColor(const SVColor &paletteColor);

    double cellSize() const { return m_size; }
    // The colour square of a cell in this view's coordinates (the grid is centred in the view).
    QRectF squareRect(int column, int row) const;
    // The cell under a point, as column and row.
    std::optional<std::pair<int, int>> cellAt(const QPointF &point) const;

    QSize sizeHint() const override;
    // Narrower than its hint, the grid draws smaller squares, down to a third less than their size.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF origin() const;
    // The distance between the squares' origins: the squares' size and two points, less where the view is
    // narrower than its hint.
    double pitch() const;
    double squareSize() const { return pitch() - 2; }

    platform::Binding<Values> m_values;
    double m_size;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    std::optional<std::pair<int, int>> m_pressed;
};
