/*
 * Paints two vector badges, a padlock and an alert triangle, with measures taken as fractions of
 * the given rect's width, so they scale with a square of any size. Both functions leave the
 * painter's pen and brush changed, so a caller that paints on saves and restores them.
 */
#include "SVStoryboardIcons.h"

#include <QPainter>
#include <algorithm>

void paintStoryboardLock(QPainter &painter, const QRectF &rect)
{
    const double w = rect.width();
    const QRectF body(rect.left() + 0.15 * w, rect.top() + 0.45 * w, 0.7 * w, 0.5 * w);
    const QRectF shackle(rect.left() + 0.3 * w, rect.top() + 0.1 * w, 0.4 * w, 0.6 * w);
    painter.setPen(QPen(QColor(255, 255, 255), std::max(1.0, 0.12 * w)));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse. It
    // ends at the ellipse's centre height, 0.4 w, from where the two lines go down to the body at
    // 0.45 w.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    painter.setPen(QPen(QColor(0, 0, 0, 160), 0.5));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(body, 0.1 * w, 0.1 * w);
}

void paintStoryboardAlert(QPainter &painter, const QRectF &rect, bool error)
{
    const double w = rect.width();
    const QPolygonF triangle({QPointF(rect.center().x(), rect.top() + 0.05 * w),
                              QPointF(rect.right() - 0.02 * w, rect.bottom() - 0.08 * w),
                              QPointF(rect.left() + 0.02 * w, rect.bottom() - 0.08 * w)});
    painter.setPen(QPen(QColor(0, 0, 0, 160), 0.5));
    painter.setBrush(error ? QColor(230, 40, 40) : QColor(250, 200, 30));
    painter.drawPolygon(triangle);
    // The stroke stays at least 1 wide: at w = 6 the share would be 0.72.
    painter.setPen(
        QPen(error ? QColor(255, 255, 255) : QColor(0, 0, 0), std::max(1.0, 0.12 * w), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(rect.center().x(), rect.top() + 0.35 * w),
                     QPointF(rect.center().x(), rect.top() + 0.62 * w));
    // The round cap is what turns this point into a dot as wide as the stroke.
    painter.drawPoint(QPointF(rect.center().x(), rect.top() + 0.77 * w));
}
