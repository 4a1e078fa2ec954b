/*
 * Draws the map frame from its own copies of the map and stage rectangles. A change of the map
 * area leads to update(), which reports the old region, takes fresh copies and reports the new
 * region. Drawing then turns the copies into an ordered list of coloured shapes in map points,
 * scales each to the view and paints it. The edit mode is read at drawing time and decides between
 * the full editing look and a faint frame.
 */
#include "SVMapFrameRenderer.h"

#include "SVMacMapAssistantViewController.h"
#include "SVMapFrameOverlay.h"

#include "theme/SVColorTheme.h"

#include <QPainter>
#include <stdexcept>

using platform::MapRect;

namespace {

// The parts of the rectangle inside the world; none for a rectangle without finite values.
std::vector<MapRect> portionsOf(const MapRect &rect)
{
    try {
        return rect.normalizedPortions();
    } catch (const std::invalid_argument &) {
        return {};
    }
}

QRectF rectFor(const MapRect &rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

// Strips of width w centred on an edge of r, and squares of size s centred on a corner (y down).
QRectF topEdge(const QRectF &r, double w)
{
    // Half the strip lies outside the rectangle: with the top at 100 and w = 4 it covers 98 to
    // 102.
    return {r.left(), r.top() - w / 2, r.width(), w};
}
QRectF bottomEdge(const QRectF &r, double w)
{
    return {r.left(), r.bottom() - w / 2, r.width(), w};
}
QRectF leftEdge(const QRectF &r, double w)
{
    return {r.left() - w / 2, r.top(), w, r.height()};
}
QRectF rightEdge(const QRectF &r, double w)
{
    return {r.right() - w / 2, r.top(), w, r.height()};
}
QRectF topLeft(const QRectF &r, double s)
{
    return {r.left() - s / 2, r.top() - s / 2, s, s};
}
QRectF bottomLeft(const QRectF &r, double s)
{
    return {r.left() - s / 2, r.bottom() - s / 2, s, s};
}
QRectF topRight(const QRectF &r, double s)
{
    return {r.right() - s / 2, r.top() - s / 2, s, s};
}
QRectF bottomRight(const QRectF &r, double s)
{
    return {r.right() - s / 2, r.bottom() - s / 2, s, s};
}

using Component = SVMapFrameRenderer::Component;

// Top and bottom strips of every portion, the left strip of the first and the right strip of the last.
void appendOutline(std::vector<Component> &components, const std::vector<MapRect> &portions, double width,
                   const QColor &color)
{
    // Without this check the empty list would yield default rectangles and put stray strips at
    // their edges.
    if (portions.empty())
        return;
    for (const MapRect &portion : portions) {
        components.push_back({topEdge(rectFor(portion), width), color});
        components.push_back({bottomEdge(rectFor(portion), width), color});
    }
    // The side strips are added once for the whole set, not per portion, so one portion gives four
    // strips and two portions give six.
    components.push_back({leftEdge(rectFor(SVMapFrameRenderer::leftmost(portions)), width), color});
    components.push_back({rightEdge(rectFor(SVMapFrameRenderer::rightmost(portions)), width), color});
}

void appendHandles(std::vector<Component> &components, const std::vector<MapRect> &portions, double size,
                   const QColor &color)
{
    if (portions.empty())
        return;
    const QRectF left = rectFor(SVMapFrameRenderer::leftmost(portions));
    const QRectF right = rectFor(SVMapFrameRenderer::rightmost(portions));
    // The last value marks the square as oval, so draw() paints it as a round handle.
    for (const QRectF &square :
         {topLeft(left, size), bottomLeft(left, size), topRight(right, size), bottomRight(right, size)})
        components.push_back({square, color, true});
}

} // namespace

SVMapFrameRenderer::SVMapFrameRenderer(std::shared_ptr<SVMapFrameOverlay> overlay,
                                       std::shared_ptr<SVMacMapAssistantViewController> controller,
                                       NeedsDisplay needsDisplay)
    : m_overlay(std::move(overlay)), m_controller(controller), m_needsDisplay(std::move(needsDisplay))
{
}

SVMapFrameRenderer::~SVMapFrameRenderer() = default;

std::shared_ptr<SVMapFrameRenderer>
SVMapFrameRenderer::make(std::shared_ptr<SVMapFrameOverlay> overlay,
                         std::shared_ptr<SVMacMapAssistantViewController> controller, NeedsDisplay needsDisplay)
{
    if (!overlay || !controller)
        throw std::invalid_argument("SVMapFrameRenderer needs the frame overlay and the map assistant it draws for");
    std::shared_ptr<SVMapFrameRenderer> renderer(
        new SVMapFrameRenderer(std::move(overlay), controller, std::move(needsDisplay)));
    // The first copies are taken before observing begins, so the first update() already knows
    // which region to clear.
    renderer->m_mapRect = renderer->m_overlay->mapRect();
    renderer->m_stageRect = renderer->m_overlay->stageRect();

    const std::weak_ptr<SVMapFrameRenderer> weak = renderer;
    // The mode affects the colours and the veil as well as the frame, so no single rectangle is
    // named for the redraw.
    renderer->m_observers.push_back(
        controller->editModeProperty().didSet().sink([weak](const SVMacMapAssistantViewController::EditMode &) {
            if (const auto self = weak.lock())
                self->setNeedsDisplay(std::nullopt);
        }));
    const auto areaChanged = [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        // The request holds its own weak pointer, so a pending one does not keep the renderer
        // alive and does nothing once it is gone.
        self->m_areaChanges.request([weak] {
            if (const auto renderer = weak.lock())
                renderer->update();
        });
    };
    auto &area = controller->mapArea();
    renderer->m_observers.push_back(area.mapRectPublisher().sink([areaChanged](const MapRect &) { areaChanged(); }));
    renderer->m_observers.push_back(
        area.zoomRangeProperty().didSet().sink([areaChanged](const double &) { areaChanged(); }));
    return renderer;
}

void SVMapFrameRenderer::update()
{
    // The old region has to be reported before the copies are replaced, or the previous frame
    // would stay visible where the new one does not reach.
    for (const MapRect &portion : portionsOf(m_mapRect))
        setNeedsDisplay(portion);
    m_mapRect = m_overlay->mapRect();
    m_stageRect = m_overlay->stageRect();
    for (const MapRect &portion : portionsOf(m_mapRect))
        setNeedsDisplay(portion);
}

void SVMapFrameRenderer::setNeedsDisplay(const std::optional<MapRect> &rect) const
{
    // The callback is optional; without one, changes are tracked but nobody is told.
    if (m_needsDisplay)
        m_needsDisplay(rect);
}

bool SVMapFrameRenderer::isEditing() const
{
    const auto controller = m_controller.lock();
    // Once the assistant is gone this is false, so the frame falls back to its faint look.
    return controller && controller->editMode() == SVMacMapAssistantViewController::EditMode::map;
}

bool SVMapFrameRenderer::canDraw(const MapRect &tile, double zoomScale) const
{
    // Written as a negation so that NaN is refused too, and the division below never sees zero.
    if (!(zoomScale > 0.0))
        return false;
    // Grown by the handles' reach, not less: a handle next to a tile edge would otherwise be cut off there.
    const double margin = handleReach / zoomScale;
    // The margin is a view length turned into map points, so it grows as the map is zoomed out: a
    // reach of 8 at scale 0.01 is 800 map points. The reach must cover half of the largest handle
    // in components(), which is 7.5.
    for (const MapRect &portion : portionsOf(m_mapRect)) {
        const MapRect grown{portion.x - margin, portion.y - margin, portion.width + 2 * margin,
                            portion.height + 2 * margin};
        if (grown.intersects(tile))
            return true;
    }
    return false;
}

std::vector<Component> SVMapFrameRenderer::maskComponents(const MapRect &rect, const QColor &color)
{
    std::vector<Component> components;
    for (const MapRect &portion : portionsOf(rect))
        components.push_back({rectFor(portion), color});
    return components;
}

MapRect SVMapFrameRenderer::leftmost(const std::vector<MapRect> &portions)
{
    // Picked by position in the list, not by comparing x, so this and rightmost() depend on the
    // order normalizedPortions() gives. A single portion serves as both.
    return portions.empty() ? MapRect{} : portions.back();
}

MapRect SVMapFrameRenderer::rightmost(const std::vector<MapRect> &portions)
{
    return portions.empty() ? MapRect{} : portions.front();
}

std::vector<Component> SVMapFrameRenderer::components(double zoomScale, bool isEditing) const
{
    std::vector<Component> components;
    if (!(zoomScale > 0.0) || !std::isfinite(zoomScale))
        return components;
    // Dividing by the scale keeps widths constant on screen: at scale 0.5 a width of 5 becomes 10
    // map points, and draw() turns it back into 5.
    const double z = zoomScale;
    const QColor black = QColor::fromRgbF(0, 0, 0, isEditing ? 1.0 : 0.15);
    QColor blue = Color::svblue();
    blue.setAlphaF(isEditing ? 1.0 : 0.3);
    const QColor white = QColor::fromRgbF(1, 1, 1, 1);
    const QColor grey = QColor::fromRgbF(0.6, 0.6, 0.6, 0.35);

    const MapRect &m = m_mapRect;
    const MapRect &s = m_stageRect;
    const std::vector<MapRect> framePortions = portionsOf(m);
    if (isEditing) {
        // The border between map and stage, taken as equal on opposite sides. Heights of 100 and
        // 60 give 20 above and 20 below.
        const double dh = (m.height - s.height) / 2;
        const double dw = (m.width - s.width) / 2;
        // The upper and lower bands span the full width, while the side bands have only the
        // stage's height. The translucent grey therefore does not overlap itself and darken in the
        // corners.
        for (const MapRect &band : {MapRect{m.x, m.y + m.height - dh, m.width, dh}, MapRect{m.x, m.y, m.width, dh},
                                    MapRect{m.x, s.y, dw, s.height}, MapRect{m.x + m.width - dw, s.y, dw, s.height}}) {
            const std::vector<Component> veil = maskComponents(band, grey);
            components.insert(components.end(), veil.begin(), veil.end());
        }
        const std::vector<MapRect> stagePortions = portionsOf(s);
        appendOutline(components, stagePortions, 0.5 / z, white);
    }
    // List order is paint order. Blue of width 4 over black of width 5 leaves a black rim of 0.5
    // on either side.
    appendOutline(components, framePortions, 5.0 / z, black);
    appendOutline(components, framePortions, 4.0 / z, blue);
    // The handles come last to cover the ends of the strips, with the same 0.5 rim: (15 - 14) / 2.
    appendHandles(components, framePortions, 15.0 / z, black);
    appendHandles(components, framePortions, 14.0 / z, blue);
    return components;
}

void SVMapFrameRenderer::draw(QPainter &painter, double zoomScale, const platform::MapPoint &viewOrigin) const
{
    // The view rectangle of each component is worked out here in double precision: map points are large
    // numbers, the view's are small.
    const auto toView = [&](const QRectF &r) {
        // With the view origin at x = 900 and a scale of 0.5, a component at x = 1000 lands at 50.
        // Subtracting before scaling keeps the numbers small.
        return QRectF((r.x() - viewOrigin.x) * zoomScale, (r.y() - viewOrigin.y) * zoomScale, r.width() * zoomScale,
                      r.height() * zoomScale);
    };
    painter.save();
    // A pen would add an outline of its own around shapes whose sizes are already exact.
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Component &component : components(zoomScale, isEditing())) {
        painter.setBrush(component.color);
        if (component.oval)
            painter.drawEllipse(toView(component.rect));
        else
            painter.drawRect(toView(component.rect));
    }
    painter.restore();
}
