/*
 * Draws a triangle and a title by hand and turns a left click into a change of the bound flag. The
 * flag is not cached: painting and toggling read it through the binding. Whoever changes it from
 * outside must call update().
 */
#include "HVDisclosureButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

HVDisclosureButton::HVDisclosureButton(const QString &title, platform::Binding<bool> isExpanded, QWidget *parent)
    : QWidget(parent), m_title(title), m_isExpanded(std::move(isExpanded))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void HVDisclosureButton::toggle()
{
    // The flag is written before the callback runs, so `onToggle` already reads the new state. The
    // enabled state is not checked here, so a call from the program works on a disabled button
    // too.
    m_isExpanded.setValue(!m_isExpanded.value());
    update();
    if (onToggle)
        onToggle();
}

void HVDisclosureButton::setContentOpacity(double opacity)
{
    if (opacity == m_contentOpacity)
        return;
    m_contentOpacity = opacity;
    update();
}

QSize HVDisclosureButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a title 60 wide this gives 9 + 5 + 60 + 2 = 76. The height follows the font but never
    // drops below the triangle plus 2.
    const int width = triangleSize + triangleSpacing + metrics.horizontalAdvance(m_title) + 2;
    return {width, std::max(metrics.height(), triangleSize) + 2};
}

void HVDisclosureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? m_contentOpacity : disabledOpacity);
    const QColor ink = palette().color(QPalette::WindowText);

    const double side = triangleSize;
    // Centred vertically. At a height of 16 the box spans 3.5 to 12.5, and the open triangle has
    // its flat edge at 5.3 and its tip at 11.6.
    const QRectF box(0, (height() - side) / 2.0, side, side);
    QPainterPath triangle;
    if (m_isExpanded.value()) {
        triangle.moveTo(box.left(), box.top() + side * 0.2);
        triangle.lineTo(box.right(), box.top() + side * 0.2);
        triangle.lineTo(box.center().x(), box.bottom() - side * 0.1);
    } else {
        triangle.moveTo(box.left() + side * 0.2, box.top());
        triangle.lineTo(box.right() - side * 0.1, box.center().y());
        triangle.lineTo(box.left() + side * 0.2, box.bottom());
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, ink);

    painter.setPen(ink);
    const QRect text = rect().adjusted(triangleSize + triangleSpacing, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(m_title, Qt::ElideRight, text.width()));
}

void HVDisclosureButton::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HVDisclosureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the widget cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before toggle(), whose callback may run code of the owner.
    m_pressed = false;
    event->accept();
    if (click)
        toggle();
}
