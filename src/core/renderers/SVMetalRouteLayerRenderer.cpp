#include "SVMetalRouteLayerRenderer.h"

#include "analysis/SVMapRouteGeometry.h"
#include "model/SVColor.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

SVMetalRouteLayerRenderer::SVMetalRouteLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalLayerRenderer(settingsValues)
{
}

void SVMetalRouteLayerRenderer::setMapValues(SVMapObject::MapValues values)
{
    m_mapValues = std::move(values);
    const auto &color = m_mapValues.route.lineColor;
    m_lineColor = color ? color->NSUIColor() : QColor(Qt::red);
}

double SVMetalRouteLayerRenderer::routeFraction() const
{
    std::lock_guard lock(m_lock);
    return m_routeFraction;
}

void SVMetalRouteLayerRenderer::setRouteFraction(double fraction)
{
    std::lock_guard lock(m_lock);
    m_routeFraction = fraction;
}

// The route is drawn over the map picture, so its space is the picture's size; the picture itself is the
// image renderer's to decode.
bool SVMetalRouteLayerRenderer::loadMedia()
{
    QSize size;
    if (url() && url()->isLocalFile()) {
        QImageReader reader(url()->toLocalFile());
        reader.setAutoTransform(true);
        size = shownSize(reader, reader.size());
    }
    if (!size.isValid()) {
        m_points->setOriginal({});
        return false;
    }
    setPicture(std::nullopt, QSizeF(size));
    m_points->setLineWidth(renderScale() * m_mapValues.route.lineWidth);
    m_points->setMargin(1.0);
    m_points->setStride(5.0);
    m_points->setOriginal(SVMapRouteGeometry::localPoints(m_mapValues, QSizeF(size)));
    return true;
}

void SVMetalRouteLayerRenderer::unloadMedia()
{
    m_points->setOriginal({});
}

void SVMetalRouteLayerRenderer::paint(QPainter &painter) const
{
    const std::optional<DrawRecord> record = lastDraw();
    const std::vector<SVTrackPoints::Point> points = m_points->processed();
    if (!record || points.size() < 2)
        return;
    const SVMapObject::RouteLayerValues &route = m_mapValues.route;
    const double end = (route.outPoint - route.inPoint) * routeFraction() + route.inPoint;
    const double start = route.renderBeforeInPoint ? 0.0 : route.inPoint;
    const QSizeF size = pixelSize();
    QPainterPath path;
    for (const SVTrackPoints::Point &point : points) {
        if (point.fraction < start || point.fraction > end)
            continue;
        // Picture space runs y down from the top left; the layer's own space is centred, y up.
        const QPointF local(point.point.x() - size.width() / 2.0, size.height() / 2.0 - point.point.y());
        if (path.elementCount() == 0)
            path.moveTo(local);
        else
            path.lineTo(local);
    }
    const SVTransform::Values &t = record->layerTransform;
    const double opacity = std::clamp(record->opacity, 0.0, 1.0);
    if (path.elementCount() < 2 || !(opacity > 0.0))
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(t.x, t.y);
    painter.rotate(t.rotation);
    painter.scale(t.zoom, t.zoom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_lineColor, route.lineWidth * renderScale(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}
