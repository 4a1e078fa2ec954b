/*
 * Draws a round dial of four direction cells and turns a click into an angle written through a
 * binding. The angle is not stored here: painting asks the binding through selectedCell(), and
 * select() writes to it and then asks for a repaint. The mouse handlers map points to cells with
 * cellAt(), while cell() maps angles to cells, so both must agree on the numbering, clockwise from
 * the top. The fixed size, the hit test and the painting all derive from m_radius.
 */
#include "SVMacConstrainedAngleView.h"

#include "SVOptionsEditStep.h"

#include "platform/widgets/HVColorTheme.h"
#include "theme/SVColorTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// Icon angles of the chevrons inside the unrotated square, clockwise.
constexpr double iconAngles[4] = {-45, 45, 135, 225};

// The upward chevron, centred on the origin.
QPainterPath chevronUp(double size)
{
    // Widget y grows downward, so the negative y of the middle point is the tip. With size 8 the
    // points are (-4, 2), (0, -2) and (4, 2).
    QPainterPath path;
    path.moveTo(-size / 2.0, size / 4.0);
    path.lineTo(0.0, -size / 4.0);
    path.lineTo(size / 2.0, size / 4.0);
    return path;
}

} // namespace

SVMacConstrainedAngleView::SVMacConstrainedAngleView(platform::Binding<double> value, double radius,
                                                     std::function<void()> onBegan, std::function<void()> onEnded,
                                                     QWidget *parent)
    : QWidget(parent), m_value(std::move(value)), m_radius(radius), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    setFixedSize(sizeHint());
}

QSize SVMacConstrainedAngleView::sizeHint() const
{
    // Rounded up so that a fractional radius is not cut off: a radius of 20.3 gives a side of 41.
    const int side = static_cast<int>(std::ceil(2 * m_radius));
    return {side, side};
}

std::optional<int> SVMacConstrainedAngleView::cell(double angle)
{
    // Adding 45 centres each cell on its direction: 44 gives 89 / 90, cell 0, and 45 gives exactly
    // 1, cell 1. 350 gives 4.39, truncated to 4 and so cell 0 again. Truncation toward zero keeps
    // -100 in cell 0, while -136 gives -1 and shows no cell.
    const double quotient = std::trunc((angle + 45.0) / 90.0);
    // 2^63: the first magnitude a 64-bit integer cannot hold.
    constexpr double limit = 9223372036854775808.0;
    // This test must precede the cast, because converting a double outside the range of the
    // integer type is undefined in C++.
    if (!std::isfinite(quotient) || std::fabs(quotient) >= limit)
        return std::nullopt;
    const auto index = static_cast<qint64>(quotient) % 4;
    if (index < 0)
        return std::nullopt;
    return static_cast<int>(index);
}

QColor SVMacConstrainedAngleView::fillColor(int cell) const
{
    if (cell == selectedCell())
        return Color::svblue();
    return HVColorTheme::of(this).fillColor(HVColorTheme::colorSchemeOf(this), true, 1.0);
}

QColor SVMacConstrainedAngleView::iconColor(int cell) const
{
    if (cell == selectedCell())
        return Qt::white;
    return HVColorTheme::of(this).contentColor(HVColorTheme::colorSchemeOf(this), true, 1.0);
}

std::optional<int> SVMacConstrainedAngleView::cellAt(const QPointF &point) const
{
    const double dx = point.x() - m_radius;
    const double dy = point.y() - m_radius;
    if (std::hypot(dx, dy) > m_radius)
        return std::nullopt;
    // Degrees clockwise from up.
    double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    // atan2 yields -180 to 180, so the left half is moved up by a full turn. Straight left becomes
    // 270 and then cell 4, as (270 + 45) / 90 is 3.5, floored to 3; 350 floors to 4, which the
    // remainder by 4 returns to cell 0.
    if (degrees < 0)
        degrees += 360.0;
    return static_cast<int>(std::floor((degrees + 45.0) / 90.0)) % 4;
}

void SVMacConstrainedAngleView::select(int cell)
{
    performEditStep(
        this, m_onBegan, [&] { m_value.setValue(angle(cell)); }, m_onEnded);
    update();
}

void SVMacConstrainedAngleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hvReducedOpacityWhenDisabled(this, disabledOpacity));
    const QRectF circle(0, 0, 2 * m_radius, 2 * m_radius);
    QPainterPath clip;
    clip.addEllipse(circle);
    const HVColorTheme theme = HVColorTheme::of(this);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);

    // The saved state has the opacity but neither clip nor rotation, so the ring drawn after the
    // matching restore is dimmed like the cells yet unclipped and upright.
    painter.save();
    painter.setClipPath(clip);
    painter.translate(m_radius, m_radius);
    // The square of four cells, turned by 45° so that cell 0 lies at the top.
    painter.rotate(45.0);
    // Cells 0 and 1 in the upper row, 3 and 2 in the lower one.
    const QPointF origins[4] = {{-m_radius, -m_radius}, {0, -m_radius}, {0, 0}, {-m_radius, 0}};
    for (int cell = 0; cell < 4; ++cell) {
        const QRectF rect(origins[cell], QSizeF(m_radius, m_radius));
        painter.fillRect(rect, fillColor(cell));
        painter.setPen(QPen(theme.strokeColor(scheme, true, 0.7), cellBorderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the edge in by half the width keeps the border
        // inside its own cell.
        const double inset = cellBorderWidth / 2.0;
        painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
        painter.save();
        painter.translate(rect.center());
        // The icon angle adds to the 45° of the square: cell 0 ends at 0°, up, and cell 1 at 90°,
        // right. The drop that follows runs along the turned axis, so it shifts each chevron
        // toward the centre of the dial.
        painter.rotate(iconAngles[cell]);
        painter.translate(0.0, chevronDrop);
        QPen chevron(iconColor(cell), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(chevron);
        painter.drawPath(chevronUp(std::max(4.0, m_radius * 0.35)));
        painter.restore();
    }
    painter.restore();

    QPen ring(theme.strokeColor(scheme, true, 1.0), ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    ring.setMiterLimit(10);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
}

void SVMacConstrainedAngleView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press with another button, or outside the circle, stores no cell and so cancels a click in
    // progress.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
}

void SVMacConstrainedAngleView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The pressed cell is cleared before select() runs the callbacks, so one press leads to at
    // most one selection. Releasing over a different cell changes nothing.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (pressed && event->button() == Qt::LeftButton && cellAt(event->position()) == pressed)
        select(*pressed);
}
