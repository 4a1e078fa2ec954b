/*
 * Turns pointer positions into an angle and writes it through a binding, which is also the only
 * place the angle is kept. A left press opens the gesture, moves write while it is active, and the
 * release writes once more before closing it. Painting reads the binding back, so the hand shows
 * what was actually stored.
 */
#include "HVMultiValueCircularSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

HVMultiValueCircularSlider::HVMultiValueCircularSlider(platform::Binding<Values> values, double minimum, double maximum,
                                                       double radius, std::function<void()> onBegan,
                                                       std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_minimum(minimum), m_maximum(maximum), m_radius(radius),
      m_onBegan(std::move(onBegan)), m_onEnded(std::move(onEnded))
{
    setFixedSize(sizeHint());
}

QSize HVMultiValueCircularSlider::sizeHint() const
{
    // The two extra points leave room around the circle: a radius of 12 gives a side of 26.
    const int side = static_cast<int>(std::ceil(2 * m_radius)) + 2;
    return {side, side};
}

std::optional<double> HVMultiValueCircularSlider::angleAt(const QPointF &point) const
{
    const QPointF centre = QRectF(rect()).center();
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    // Within one point of the centre the direction is meaningless, so there is no angle and
    // writeAt leaves the value alone.
    if (std::hypot(dx, dy) < 1.0)
        return std::nullopt;
    // Up is 0 and the angle grows clockwise; the screen's y axis points down.
    double degrees = qRadiansToDegrees(std::atan2(dx, -dy));
    // atan2 returns -180 to 180. A point straight left of the centre gives -90, which becomes 270.
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

std::optional<double> HVMultiValueCircularSlider::shownAngle() const
{
    const Values values = m_values.value();
    if (values.size() != 1 || !std::isfinite(values.front()))
        return std::nullopt;
    return values.front();
}

void HVMultiValueCircularSlider::writeAt(const QPointF &point)
{
    // The written list has one entry, so a mixed state ends with the first write. The clamp is
    // linear, not circular: with a range of 0 to 90, a pointer at 350 gives 90, not 0.
    if (const std::optional<double> angle = angleAt(point))
        m_values.setValue({std::clamp(*angle, m_minimum, m_maximum)});
    update();
}

void HVMultiValueCircularSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The gesture begins before the first write so that this write belongs to it.
    m_drag.begin(this, m_onBegan);
    writeAt(event->position());
}

void HVMultiValueCircularSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag.isActive())
        writeAt(event->position());
}

void HVMultiValueCircularSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isActive())
        return QWidget::mouseReleaseEvent(event);
    // The final position is written while the gesture is still open; after end it would fall
    // outside the step.
    writeAt(event->position());
    m_drag.end(this, m_onEnded);
}

void HVMultiValueCircularSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QPointF centre = QRectF(rect()).center();
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, m_radius - 0.5, m_radius - 0.5);
    if (const std::optional<double> angle = shownAngle()) {
        // A stored value may exceed a full turn: 450 is drawn as 90, and 360 points up like 0.
        const double radians = qDegreesToRadians(std::fmod(*angle, 360.0));
        const QPointF tip(centre.x() + std::sin(radians) * (m_radius - 4),
                          centre.y() - std::cos(radians) * (m_radius - 4));
        painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre, tip);
    }
}
