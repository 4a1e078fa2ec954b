/*
 * Computes and fills tinted portions and one-second marks from plain numbers. The functions are
 * static and keep no state; each paint takes its geometry from portion or marks.
 */
#include "SVTimescaleView.h"

#include <QPainter>
#include <cmath>

QColor SVTimePortionView::defaultColor()
{
    return QColor::fromRgbF(1.0f, 0.9f, 0.0f, 0.2f);
}

double SVTimePortionView::fraction(double span, double duration)
{
    return duration > 0.0 ? span / duration : 0.0;
}

QRectF SVTimePortionView::portion(const QRectF &rect, double fraction, Alignment alignment)
{
    // An infinite or NaN fraction counts as 0. In a rect 200 wide starting at 0, a fraction of
    // 0.25 gives a width of 50 that starts at 0 when leading, 75 when centred and 150 when
    // trailing.
    const double width = std::isfinite(fraction) && fraction > 0.0 ? fraction * rect.width() : 0.0;
    double left = rect.left();
    if (alignment == Alignment::trailing)
        left = rect.right() - width;
    else if (alignment == Alignment::center)
        left = rect.center().x() - width / 2.0;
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

double SVTimescaleView::x(double time, double duration, double width)
{
    return duration > 0.0 ? time / duration * width : 0.0;
}

std::vector<double> SVTimescaleView::marks(double duration, double width)
{
    std::vector<double> centres;
    // An infinite duration would otherwise run the loop to its cap with every mark at 0. A
    // duration of 3.5 over a width of 350 gives 100, 200 and 300.
    if (!std::isfinite(duration) || !(duration > 0.0))
        return centres;
    // More marks than points across would only paint the rect over.
    for (double second = 1.0; second < duration && centres.size() < 10000; second += 1.0)
        centres.push_back(x(second, duration, width));
    return centres;
}

void SVTimescaleView::paint(QPainter &painter, const QRectF &rect, double duration, const QColor &color)
{
    for (const double centre : marks(duration, rect.width()))
        painter.fillRect(QRectF(rect.left() + centre - 0.5, rect.top(), 1.0, rect.height()), color);
}
