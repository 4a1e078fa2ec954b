/*
 * Paints one run of the route in a style that depends on the edit mode. make() applies the current
 * mode and then subscribes to its changes; update() works out pen and opacity and asks for a
 * redraw, and draw() just reads what update() stored.
 */
#include "SVMapRouteRenderer.h"

#include "platform/maps/MapProjection.h"

#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

SVMapRouteRenderer::SVMapRouteRenderer(std::shared_ptr<const SVMapRoutePolyline> polyline,
                                       std::function<void()> needsDisplay)
    : m_polyline(std::move(polyline)), m_needsDisplay(std::move(needsDisplay))
{
}

std::shared_ptr<SVMapRouteRenderer>
SVMapRouteRenderer::make(std::shared_ptr<const SVMapRoutePolyline> polyline,
                         const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                         std::function<void()> needsDisplay)
{
    if (!polyline || !controller)
        throw std::invalid_argument("SVMapRouteRenderer needs a route polyline and the map assistant it draws for");
    std::shared_ptr<SVMapRouteRenderer> renderer(new SVMapRouteRenderer(std::move(polyline), std::move(needsDisplay)));
    // Applied before subscribing, since the subscription reports later changes; without it the
    // line width would still be 0.
    renderer->update(controller->editMode());
    // The renderer owns the subscription, so a strong pointer in the callback would keep the
    // renderer alive through itself.
    const std::weak_ptr<SVMapRouteRenderer> weak = renderer;
    renderer->m_observers.push_back(controller->editModeProperty().didSet().sink([weak](const EditMode &mode) {
        if (const auto self = weak.lock())
            self->update(mode);
    }));
    return renderer;
}

void SVMapRouteRenderer::update(EditMode mode)
{
    m_lineWidth = 3.0;
    m_lineCap = Qt::RoundCap;
    m_lineJoin = Qt::RoundJoin;
    m_strokeColor = QColor::fromRgbF(1, 0, 0, 1);
    // A subtitle that holds no finite number counts as fully opaque.
    const double runOpacity = SVMapRoutePolyline::opacity(m_polyline->subtitle).value_or(1.0);
    m_alpha = mode == EditMode::route ? runOpacity : 0.25;
    if (m_needsDisplay)
        m_needsDisplay();
}

void SVMapRouteRenderer::draw(QPainter &painter, double zoomScale, const platform::MapPoint &viewOrigin) const
{
    if (m_alpha <= 0.0 || m_polyline->coordinates.empty())
        return;
    QPainterPath path;
    bool first = true;
    for (const platform::MapCoordinate &coordinate : m_polyline->coordinates) {
        const platform::MapPoint point = platform::MapProjection::mapPoint(coordinate);
        // With the origin at x 1000 and a zoom of 0.5, map x 1200 lands at 100. The pen is not
        // scaled, so the line keeps its width at every zoom.
        const QPointF at((point.x - viewOrigin.x) * zoomScale, (point.y - viewOrigin.y) * zoomScale);
        if (first)
            path.moveTo(at);
        else
            path.lineTo(at);
        first = false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied with the opacity the painter came with: 0.25 on a painter at 0.5 gives 0.125. The
    // bound covers a run whose text says more than 1.
    painter.setOpacity(painter.opacity() * std::min(m_alpha, 1.0));
    painter.setPen(QPen(m_strokeColor, m_lineWidth, Qt::SolidLine, m_lineCap, m_lineJoin));
    painter.setBrush(Qt::NoBrush);
    // A run of one point still shows as a dot.
    if (m_polyline->coordinates.size() == 1)
        painter.drawPoint(path.currentPosition());
    else
        painter.drawPath(path);
    painter.restore();
}
