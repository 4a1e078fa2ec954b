/*
 * Draws a map's route as a textured triangle strip with circles for its waypoints and locations,
 * revealed up to a route fraction. Loading measures the map picture, processes the route points,
 * draws the whole line into an image and builds the vertices; drawing uploads these to the GPU
 * when first needed and picks the range of the strip that the fraction has reached. A change of
 * fraction therefore needs no new image or mesh. The lock guards the state that loading and
 * drawing share. A second path strokes the travelled route with QPainter, using the transform of
 * the last recorded draw.
 */
#include "SVMetalRouteLayerRenderer.h"

#include "analysis/SVMapRouteGeometry.h"
#include "model/SVColor.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using Geometry = SVRouteLayerGeometry;
using platform::gpu::RenderCommandEncoder;

SVMetalRouteLayerRenderer::SVMetalRouteLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalLayerRenderer(settingsValues)
{
}

// The style is derived from the route, so both are replaced together. The line image keeps its old
// look until loadMedia() draws it again.
void SVMetalRouteLayerRenderer::setMapValues(SVMapObject::MapValues values)
{
    m_mapValues = std::move(values);
    m_style = Geometry::Style::of(m_mapValues.route);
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

bool SVMetalRouteLayerRenderer::wantsEffect(SVEffectType) const
{
    return false;
}

// The enabled mask's shape becomes a shader constant, so a change of mask needs new pipelines. The
// old ones are dropped at once; without a current GPU context the build waits for the next
// drawTexture().
void SVMetalRouteLayerRenderer::createSpecializedRenderingPipelines()
{
    SVMetalLayerRenderer::createSpecializedRenderingPipelines();
    const SVLayerEffectValues::Mask &mask = effectValues().mask;
    QStringList constants;
    if (mask.enabled && mask.maskType == SVMaskType::rect)
        constants << QStringLiteral("fc_shouldApplyRectMask");
    if (mask.enabled && mask.maskType == SVMaskType::oval)
        constants << QStringLiteral("fc_shouldApplyOvalMask");
    std::lock_guard lock(m_lock);
    m_pipelineConstants = constants;
    m_pipelinesWanted = true;
    m_simpleTexturedPipeline.reset();
    m_circlesPipeline.reset();
    if (platform::gpu::hasCurrentContext())
        buildPipelinesIfNeeded();
}

// Both callers hold m_lock when they come here.
void SVMetalRouteLayerRenderer::buildPipelinesIfNeeded()
{
    const auto metal = context();
    if (!m_pipelinesWanted || !metal || !platform::gpu::hasCurrentContext())
        return;
    // Cleared before building, so a pipeline that fails isn't tried again on every frame;
    // createSpecializedRenderingPipelines() asks for a new attempt.
    m_pipelinesWanted = false;
    const auto blend = platform::gpu::BlendState::premultipliedOver();
    m_simpleTexturedPipeline = metal->buildPipeline(
        QStringLiteral("vertexGeneric"), QStringLiteral("fragmentSimpleTextured"), blend, m_pipelineConstants);
    m_circlesPipeline = metal->buildPipeline(QStringLiteral("vertexGeneric"), QStringLiteral("fragmentCircles"), blend,
                                             m_pipelineConstants);
    // Unit 0 here and block binding 1 below must match the indexes that drawTexture() uses for its
    // texture and its circle bytes.
    if (m_simpleTexturedPipeline)
        m_simpleTexturedPipeline->program->bindSampler("colorTexture", 0);
    if (m_circlesPipeline)
        m_circlesPipeline->program->bindUniformBlock("CirclesUniforms", RenderCommandEncoder::fragmentBytesBinding(1));
}

// The route is drawn over the map picture, so its space is the picture's pixel size (at the render scale);
// the picture itself is the image renderer's to decode.
bool SVMetalRouteLayerRenderer::loadMedia()
{
    const SVMapObject::RouteLayerValues &route = m_mapValues.route;
    // A map with neither points nor locations has nothing to load, which counts as success.
    if (!route.points && !route.locations) {
        std::lock_guard lock(m_lock);
        m_locations.clear();
        m_hull.clear();
        m_waypointVertices.clear();
        m_waypointVertexBuffer.reset();
        m_lineImage.reset();
        m_texture.reset();
        setLayerVertices({});
        setImageMaskTexture(nullptr);
        return true;
    }
    QSizeF size = physicalSize();
    if (url() && url()->isLocalFile()) {
        QImageReader reader(url()->toLocalFile());
        reader.setAutoTransform(true);
        const QSize shown = shownSize(reader, reader.size());
        // A picture that cannot be measured keeps the size of the last load.
        if (shown.isValid())
            size = QSizeF(shown) * renderScale();
    }
    setPicture(std::nullopt, size);
    if (route.points) {
        // Points are in picture pixels at the render scale, so the width is scaled likewise: a
        // width of 4 at scale 0.5 becomes 2.
        m_points->setLineWidth(renderScale() * route.lineWidth);
        m_points->setMargin(1.0);
        m_points->setStride(5.0);
        m_points->setOriginal(SVMapRouteGeometry::localPoints(m_mapValues, size));
    } else {
        // A map of locations only draws no line left over from an earlier route.
        m_points->setOriginal({});
    }
    // Drawn before the lock is taken, so a long drawing doesn't hold up a frame. It stays empty
    // for a map of locations only or a size of zero.
    std::optional<QImage> line;
    if (route.points && size.width() > 0 && size.height() > 0)
        line = Geometry::lineImage(m_points->processed(), size, m_style, renderScale());
    {
        // Dropping the texture makes drawTexture() upload the new image. The lock ends with this
        // block, before buildVertexBuffer() takes it for itself.
        std::lock_guard lock(m_lock);
        m_locations = Geometry::locations(m_mapValues, size);
        m_lineImage = std::move(line);
        m_texture.reset();
    }
    buildVertexBuffer();
    return true;
}

void SVMetalRouteLayerRenderer::buildVertexBuffer()
{
    if (!context())
        return;
    const QSizeF size = physicalSize();
    // The outline of the route's own geometry: stations every stride along each segment, so that the strip
    // ends with the head however few points the route has (a route of two places has two).
    const std::vector<SVTrackPoints::Point> hull = m_points->hull();
    std::lock_guard lock(m_lock);
    m_hull = hull;
    setLayerVertices(Geometry::routeVertices(hull, size));
    const std::vector<SVTrackPoints::Point> waypoints = m_points->waypoints();
    if (waypoints.empty() && m_locations.empty())
        return;
    // The quads hold the whole circle at the render scale, plus a pixel for its soft edge.
    m_waypointVertices =
        Geometry::markerVertices(m_locations, waypoints, renderScale() * m_style.waypointWidth * 0.5 + 1, size);
    // The GPU copy no longer matches the new vertices; drawTexture() makes another from them.
    m_waypointVertexBuffer.reset();
}

void SVMetalRouteLayerRenderer::unloadMedia()
{
    std::lock_guard lock(m_lock);
    m_texture.reset();
    m_lineImage.reset();
    m_waypointVertexBuffer.reset();
    m_waypointVertices.clear();
    m_hull.clear();
    // With no points left, paint() has no path to stroke either.
    m_points->setOriginal({});
}

std::vector<QPointF> SVMetalRouteLayerRenderer::locations() const
{
    std::lock_guard lock(m_lock);
    return m_locations;
}

std::vector<SVTrackPoints::Point> SVMetalRouteLayerRenderer::hull() const
{
    std::lock_guard lock(m_lock);
    return m_hull;
}

std::vector<SVVertex> SVMetalRouteLayerRenderer::waypointVertices() const
{
    std::lock_guard lock(m_lock);
    return m_waypointVertices;
}

std::optional<QImage> SVMetalRouteLayerRenderer::lineImage() const
{
    std::lock_guard lock(m_lock);
    return m_lineImage;
}

// First and last vertex of the strip to draw, both inclusive: 0 and 7 mean eight vertices.
std::pair<int, int> SVMetalRouteLayerRenderer::getVertexBufferIndexes(double fraction) const
{
    std::lock_guard lock(m_lock);
    return Geometry::vertexBufferIndexes(m_hull, fraction, m_style);
}

std::vector<SVRouteLayerGeometry::MarkerBatch> SVMetalRouteLayerRenderer::waypointUniforms(double fraction) const
{
    std::lock_guard lock(m_lock);
    return Geometry::waypointUniforms(m_locations, m_points->waypoints(), fraction, m_style, renderScale(), m_duration,
                                      physicalSize());
}

void SVMetalRouteLayerRenderer::drawTexture(RenderCommandEncoder &encoder)
{
    // Held for the whole draw, while getVertexBufferIndexes() and waypointUniforms() lock again on
    // the same thread, so m_lock has to be recursive.
    std::lock_guard lock(m_lock);
    buildPipelinesIfNeeded();
    // The upload waits until here because it needs the GPU context. The image is kept afterwards
    // for lineImage(), and the texture's presence prevents a second upload.
    if (m_lineImage && !m_texture) {
        try {
            m_texture = platform::gpu::Texture::fromImage(*m_lineImage, platform::gpu::PixelFormat::rgba8);
            m_texture->setLabel(QStringLiteral("SVMetalRouteLayerRenderer.texture"));
        } catch (const platform::gpu::GpuError &error) {
            platform::logRender().error(instanceIdentifier() + QStringLiteral(".buildTexture() ") + error.message());
            // Without the image the failed upload isn't repeated, or logged, on every frame; the
            // circles are still drawn.
            m_lineImage.reset();
        }
    }
    const auto [first, last] = getVertexBufferIndexes(m_routeFraction);
    const auto mesh = layerVertexBuffer();
    if (m_texture && m_simpleTexturedPipeline && mesh && last > first) {
        encoder.setRenderPipelineState(m_simpleTexturedPipeline);
        encoder.setVertexBuffer(mesh, 0, 0);
        encoder.setFragmentTexture(m_texture, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, first, last - first + 1);
    }
    // The circles come after the line so that they lie on top of it.
    if (!m_circlesPipeline || m_waypointVertices.empty())
        return;
    if (!m_waypointVertexBuffer)
        m_waypointVertexBuffer = std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                                         m_waypointVertices.size() * sizeof(SVVertex),
                                                                         m_waypointVertices.data());
    encoder.setRenderPipelineState(m_circlesPipeline);
    encoder.setVertexBuffer(m_waypointVertexBuffer, 0, 0);
    const int available = int(m_waypointVertices.size());
    // Each batch brings its own circle uniforms and vertex range. The count is cut to the vertices
    // that exist: a batch of 12 starting at 6 in a buffer of 12 draws 6.
    for (const SVRouteLayerGeometry::MarkerBatch &batch : waypointUniforms(m_routeFraction)) {
        encoder.setFragmentBytes(&batch.circles, sizeof(batch.circles), 1);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, batch.firstVertex,
                               std::min(batch.vertexCount, available - batch.firstVertex));
    }
}

void SVMetalRouteLayerRenderer::paint(QPainter &painter) const
{
    const std::optional<DrawRecord> record = lastDraw();
    const std::vector<SVTrackPoints::Point> points = m_points->processed();
    if (!record || points.size() < 2)
        return;
    const SVMapObject::RouteLayerValues &route = m_mapValues.route;
    // The fraction runs between the in and out points: with 0.2, 0.8 and a fraction of 0.5 the
    // line ends at 0.5 of the route.
    const double end = (route.outPoint - route.inPoint) * routeFraction() + route.inPoint;
    const double start = route.renderBeforeInPoint ? 0.0 : route.inPoint;
    const QSizeF size = pixelSize();
    QPainterPath path;
    for (const QPointF &point : Geometry::travelledPath(points, start, end)) {
        const QPointF local = Geometry::meshPoint(point, size);
        if (path.elementCount() == 0)
            path.moveTo(local);
        else
            path.lineTo(local);
    }
    const SVTransform::Values &t = record->context.layerTransform;
    const double opacity = std::clamp(record->context.opacity, 0.0, 1.0);
    // Written as a negation so that an opacity that is not a number, which passes through the
    // clamp, also draws nothing.
    if (path.elementCount() < 2 || !(opacity > 0.0))
        return;
    const SVColor::Values &c = m_style.lineColor;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    // QPainter applies these to the path in reverse: it is zoomed, then turned, then moved.
    // Another order would turn or scale the offset too. The pen is zoomed along with the path.
    painter.translate(t.x, t.y);
    painter.rotate(t.rotation);
    painter.scale(t.zoom, t.zoom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)),
                        route.lineWidth * renderScale(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}
