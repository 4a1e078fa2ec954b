/*
 * Shows one shared colour as a swatch split along its diagonal. The widget holds the colour object
 * itself, not a snapshot, and reads it again at each paint, so a change announcement only has to
 * schedule a repaint.
 */
#include "HVColorPatchView.h"

#include "model/SVColor.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

HVColorPatchView::HVColorPatchView(std::shared_ptr<SVColor> value, double swatchSize, QWidget *parent)
    : QWidget(parent), m_value(std::move(value)), m_swatchSize(swatchSize)
{
    setFixedSize(sizeHint());
    // A null colour is allowed: nothing is observed, and paintEvent leaves the widget blank.
    if (m_value)
        // The announcement comes before the change: the repaint waits for the event loop.
        m_observer = m_value->objectWillChange().sink([this] { update(); });
}

QSize HVColorPatchView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_swatchSize));
    return {side, side};
}

void HVColorPatchView::paint(QPainter &painter, const QRectF &square, const SVColor &color)
{
    const QColor drawn = color.NSUIColor();
    QColor opaque = drawn;
    opaque.setAlphaF(1.0f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(square, drawn);
    QPainterPath triangle;
    triangle.setFillRule(Qt::WindingFill);
    triangle.moveTo(square.bottomLeft());
    triangle.lineTo(square.bottomRight());
    triangle.lineTo(square.topRight());
    triangle.closeSubpath();
    // Painted over the translucent fill, which full opacity hides. At opacity 0.5 the upper left
    // stays half transparent while this half shows the plain colour.
    painter.fillPath(triangle, opaque);
    painter.restore();
}

void HVColorPatchView::paintEvent(QPaintEvent *)
{
    if (!m_value)
        return;
    QPainter painter(this);
    // The widget's side is rounded up, so a fractional swatch is centred: size 14.5 in a side of
    // 15 starts at 0.25.
    const QRectF square((width() - m_swatchSize) / 2.0, (height() - m_swatchSize) / 2.0, m_swatchSize, m_swatchSize);
    paint(painter, square, *m_value);
}
