#include "MapTileView.h"

#include <QPainter>

namespace platform {

MapTileView::MapTileView(QWidget *parent, std::shared_ptr<MapTileSource> source)
    : QWidget(parent), m_source(std::move(source))
{
}

MapTileView::~MapTileView() = default;

void MapTileView::setMapStyle(MapStyle style)
{
    m_style = style;
    update();
}

void MapTileView::setTileSource(std::shared_ptr<MapTileSource> source)
{
    m_source = std::move(source);
    update();
}

QString MapTileView::status() const
{
    return m_status;
}

MapRect MapTileView::visibleMapRect() const
{
    return MapRect::world();
}

void MapTileView::setVisibleMapRect(const MapRect &)
{
}

void MapTileView::setCenterMapPoint(const MapPoint &center)
{
    m_center = center;
}

void MapTileView::setZoomScale(double scale)
{
    m_scale = scale;
}

double MapTileView::minimumZoomScale() const
{
    return 0.0;
}

void MapTileView::setMaximumZoomScale(double scale)
{
    m_maximumScale = scale;
}

int MapTileView::tileZoomLevel() const
{
    return 0;
}

QPointF MapTileView::viewPoint(const MapPoint &) const
{
    return {};
}

MapPoint MapTileView::mapPoint(const QPointF &) const
{
    return {};
}

QRectF MapTileView::viewRect(const MapRect &) const
{
    return {};
}

void MapTileView::panBy(const QPointF &)
{
}

void MapTileView::zoomBy(double, const QPointF &)
{
}

void MapTileView::paintOverlays(QPainter &)
{
}

void MapTileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOverlays(painter);
}

void MapTileView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void MapTileView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void MapTileView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void MapTileView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void MapTileView::wheelEvent(QWheelEvent *event)
{
    QWidget::wheelEvent(event);
}

bool MapTileView::event(QEvent *event)
{
    return QWidget::event(event);
}

void MapTileView::nativeGestureEvent(QNativeGestureEvent *)
{
}

void MapTileView::gestureEvent(QGestureEvent *)
{
}

} // namespace platform
