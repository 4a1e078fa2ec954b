/*
 * Shifts a vertical layout right by its left margin and paints the guide line inside that margin.
 */
#include "HVIndentationView.h"

#include <QPainter>
#include <QVBoxLayout>

HVIndentationView::HVIndentationView(int leading, double lineWidth, const QColor &lineColor, int spacing,
                                     QWidget *parent)
    : QWidget(parent), m_leading(leading), m_lineWidth(lineWidth), m_lineColor(lineColor),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(leading, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void HVIndentationView::paintEvent(QPaintEvent *)
{
    if (m_lineWidth <= 0)
        return;
    QPainter painter(this);
    // Centres the line in the inset: a leading of 14 and a width of 2 give x = 6.
    const double x = m_leading / 2.0 - m_lineWidth / 2.0;
    painter.fillRect(QRectF(x, 0, m_lineWidth, height()), m_lineColor);
}
