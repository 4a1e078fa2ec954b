/*
 * Maps horizontal mouse movement to a bound number and paints ridges that shift with it. The
 * optional drag start is the whole drag state: a left press fills it, moves compute from it, and
 * release, hiding or disabling clear it through one common ending. Nothing of the value is cached,
 * as both painting and dragging read it from the binding. A change made elsewhere therefore shows
 * at the next repaint.
 */
#include "SVJogWheelStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Pixels between two ridges of the strip.
constexpr double ridgeSpacing = 4.0;

} // namespace

SVJogWheelStrip::SVJogWheelStrip(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(defaultHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    // Turning the strip leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
}

void SVJogWheelStrip::setBinding(platform::Binding<double> binding)
{
    m_binding = std::move(binding);
    update();
}

double SVJogWheelStrip::value() const
{
    return m_binding ? m_binding->value() : 0.0;
}

QSize SVJogWheelStrip::sizeHint() const
{
    return {100, defaultHeight};
}

QSize SVJogWheelStrip::minimumSizeHint() const
{
    return {24, defaultHeight};
}

void SVJogWheelStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || isDragging()) {
        event->ignore();
        return;
    }
    event->accept();
    // Set before onBegan runs, so the callback already sees isDragging() as true.
    m_dragStart = DragStart{event->position().x(), value()};
    if (onBegan)
        onBegan();
}

void SVJogWheelStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart) {
        event->ignore();
        return;
    }
    event->accept();
    const double before = value();
    // Measured from the press and not from the last move, so rounding does not add up and dragging
    // back to the start restores the value. Pressed at x 40 with value 2.0 and speed 0.01, the
    // pointer at x 65 asks for 2.25.
    const double wanted = m_dragStart->value + (event->position().x() - m_dragStart->x) * m_speed;
    if (!std::isfinite(wanted) || wanted == before)
        return;
    if (m_binding)
        m_binding->setValue(wanted);
    // The second argument is the value asked for, not one read back from the binding.
    if (onChanged)
        onChanged(before, wanted);
    update();
}

void SVJogWheelStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragStart) {
        event->ignore();
        return;
    }
    event->accept();
    endDrag();
}

void SVJogWheelStrip::hideEvent(QHideEvent *event)
{
    endDrag();
    QWidget::hideEvent(event);
}

void SVJogWheelStrip::changeEvent(QEvent *event)
{
    // The event also comes when the strip is enabled again, which ends nothing.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endDrag();
    QWidget::changeEvent(event);
}

void SVJogWheelStrip::endDrag()
{
    // Release, hiding and disabling can follow one another; only the first finds a drag, so
    // onEnded runs once for it.
    if (!m_dragStart)
        return;
    // Cleared before onEnded, so a callback that hides or disables the strip does not end the drag
    // a second time.
    m_dragStart.reset();
    update();
    if (onEnded)
        onEnded();
}

void SVJogWheelStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the outline's stroke stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor text = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    QPainterPath outline;
    outline.addRoundedRect(frame, 3.0, 3.0);
    QColor well = text;
    well.setAlphaF(isDragging() ? 0.16 : 0.08);
    painter.fillPath(outline, well);
    painter.setClipPath(outline);
    // The ridges move with the value, one pixel per step of the speed, and fade towards the ends as on a
    // wheel seen from the side.
    const double pixels = m_speed != 0.0 ? value() / m_speed : 0.0;
    // Only the remainder within one spacing matters. At speed 0.01 a value of 0.07 is 7 pixels and
    // gives offset 3; -0.07 gives -3, which is moved up to 1 below. An infinite or NaN value gives
    // NaN here and is drawn as 0.
    double offset = std::fmod(pixels, ridgeSpacing);
    if (!std::isfinite(offset))
        offset = 0.0;
    if (offset < 0)
        offset += ridgeSpacing;
    const double middle = frame.center().x();
    // At least 1, so that a very narrow strip does not divide by zero.
    const double half = std::max(1.0, frame.width() / 2.0);
    for (double x = frame.left() + offset; x < frame.right(); x += ridgeSpacing) {
        // 1 in the middle and 0 at the ends, which makes the ridge opacity run from 0.60 down to
        // 0.15.
        const double nearness = 1.0 - std::min(1.0, std::abs(x - middle) / half);
        QColor ridge = text;
        ridge.setAlphaF(0.15 + 0.45 * nearness);
        painter.setPen(QPen(ridge, 1.0));
        painter.drawLine(QPointF(x, frame.top() + 2.0), QPointF(x, frame.bottom() - 2.0));
    }
    painter.setClipping(false);
    QColor edge = text;
    edge.setAlphaF(0.25);
    painter.setPen(QPen(edge, 0.5));
    painter.drawPath(outline);
}
