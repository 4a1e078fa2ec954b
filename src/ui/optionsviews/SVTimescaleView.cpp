#include "SVTimescaleView.h"

#include <QPainter>
#include <cmath>

QColor SVTimePortionView::defaultColor()
{
    return QColor::fromRgbF(1.0f, 0.9f, 0.0f, 0.2f);
}

QRectF SVTimePortionView::portion(const QRectF &rect, double fraction, Alignment alignment)
{
    const double width = std::isfinite(fraction) && fraction > 0.0 ? fraction * rect.width() : 0.0;
    const double left = alignment == Alignment::leading ? rect.left() : rect.right() - width;
    return {left, rect.top(), width, rect.height()};
}

void SVTimePortionView::paint(QPainter &painter, const QRectF &rect, double fraction, Alignment alignment,
                              const QColor &color)
{
    const QRectF tinted = portion(rect, fraction, alignment);
    if (tinted.width() > 0.0)
        painter.fillRect(tinted, color);
}

QColor SVTimescaleView::defaultColor(const QColor &primary)
{
    QColor color = primary;
    color.setAlphaF(0.15f);
    return color;
}

std::vector<double> SVTimescaleView::marks(double duration, double width)
{
    std::vector<double> centres;
    if (!std::isfinite(duration) || !(duration > 0.0))
        return centres;
    // More marks than points across would only paint the rect over.
    for (double second = 1.0; second < duration && centres.size() < 10000; second += 1.0)
        centres.push_back(second / duration * width);
    return centres;
}

void SVTimescaleView::paint(QPainter &painter, const QRectF &rect, double duration, const QColor &color)
{
    for (const double centre : marks(duration, rect.width()))
        painter.fillRect(QRectF(rect.left() + centre - 0.5, rect.top(), 1.0, rect.height()), color);
}
