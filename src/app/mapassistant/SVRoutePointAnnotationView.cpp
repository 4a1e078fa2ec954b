#include "SVRoutePointAnnotationView.h"

#include "SVRoutePointAnnotation.h"

#include <QPainter>

namespace {

QImage dot(bool waypoint)
{
    const double points = waypoint ? 14.0 : 8.0;
    const double ratio = 2.0;
    QImage image(int(points * ratio), int(points * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double rim = waypoint ? 2.5 : 1.5;
    painter.setPen(QPen(QColor(220, 30, 30), rim));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(rim / 2, rim / 2, points - rim, points - rim));
    return image;
}

} // namespace

void SVRoutePointAnnotationView::render()
{
    const auto point = std::dynamic_pointer_cast<SVRoutePointAnnotation>(annotation());
    static const QImage plain = dot(false);
    static const QImage waypoint = dot(true);
    setImage(point && point->isWaypoint() ? waypoint : plain);
    setCenterOffset({0.0, 0.0});
}

double SVRoutePointAnnotationView::alpha(EditMode mode) const
{
    return mode == EditMode::route ? 1.0 : 0.16;
}
