#pragma once

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

// A round dial of four quarter cells that sets one of four directions, in degrees clockwise from up: the
// upper cell 0, the right 90, the lower 180, the left 270. The cell of the bound angle is filled with the
// accent blue and its chevron drawn in white; every chevron points the way its cell sets. A click on a cell
// calls onBegan, writes its angle (also the one already set) and calls onEnded, as one undo step named
// after the section. There is no drag and no keyboard.
class SVMacConstrainedAngleView : public QWidget {
public:
    static constexpr double defaultRadius = 20;
    static constexpr double cellBorderWidth = 0.5;
    static constexpr double ringWidth = 0.5;
    static constexpr double chevronDrop = 1.5;
    static constexpr double disabledOpacity = 0.33;

    explicit SVMacConstrainedAngleView(platform::Binding<double> value, double radius = defaultRadius,
                                       std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                       QWidget *parent = nullptr);

    // The cell that shows an angle: the quotient (angle + 45) / 90 truncated toward zero, then its remainder
    // by 4 with the sign of the quotient. A negative remainder shows no cell, and neither does an angle that
    // is no finite number or too large for the quotient to be a 64-bit integer.
    static std::optional<int> cell(double angle);
    // The angle a cell sets.
    static double angle(int cell) { return 90.0 * cell; }

    double radius() const { return m_radius; }
    std::optional<int> selectedCell() const { return cell(m_value.value()); }
    QColor fillColor(int cell) const;
    QColor iconColor(int cell) const;
    // The cell under a point of the dial; none outside its circle.
    std::optional<int> cellAt(const QPointF &point) const;
    // As a click on the cell.
    void select(int cell);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    platform::Binding<double> m_value;
    double m_radius;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    std::optional<int> m_pressed;
};
