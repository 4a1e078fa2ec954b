/*
 * Draws the round resize handle and turns its mouse events into calls on the stored gesture. The
 * gesture's callbacks are optional, and without a gesture the events are accepted and have no
 * effect.
 */
#include "SVMacAuthoringTextControlPoint.h"

#include "SVMacAuthoringTextView.h"

#include <QMouseEvent>
#include <QPainter>

SVMacAuthoringTextControlPoint::SVMacAuthoringTextControlPoint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacAuthoringTextControlPoint"));
    setAttribute(Qt::WA_NoSystemBackground);
    // The window system keeps a grabbing widget's cursor while the mouse is down, also outside it.
    setCursor(Qt::SizeHorCursor);
    setGeometry(0, 0, 12, 12);
}

double SVMacAuthoringTextControlPoint::borderWidth() const
{
    // The conversion keeps the outline equally thin on screen at any zoom; outside a text view it
    // is a plain 0.5.
    const auto *text = SVMacAuthoringTextView::of(parentWidget());
    return text ? text->convertFromScreen(0.5) : 0.5;
}

void SVMacAuthoringTextControlPoint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = borderWidth();
    painter.setPen(QPen(Qt::black, border));
    painter.setBrush(Qt::white);
    // The pen is centred on the path, so the circle is drawn half a border inward. With a border
    // of 1 it runs from 0.5 to 11.5 within the 12 units and is not cut off.
    painter.drawEllipse(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2));
}

void SVMacAuthoringTextControlPoint::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_isMouseDown = true;
    if (m_gesture && m_gesture->onBegan)
        m_gesture->onBegan(*event);
}

void SVMacAuthoringTextControlPoint::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_isMouseDown && m_gesture && m_gesture->onChanged)
        m_gesture->onChanged(*event);
}

void SVMacAuthoringTextControlPoint::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Copied: the end may take the handle away with the editor.
    const std::optional<SVMacGesture> gesture = m_gesture;
    if (m_isMouseDown && gesture && gesture->onEnded)
        gesture->onEnded(*event);
    m_isMouseDown = false;
}
