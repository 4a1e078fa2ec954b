#pragma once

#include "SVMetalLayerRenderer.h"
#include "SVRouteLayerGeometry.h"
#include "analysis/SVTrackPoints.h"
#include "engine/SVRouteLayerRendererProtocol.h"
#include "layers/SVMapObject.h"

#include <QColor>
#include <memory>
#include <optional>

// Draws a map's route over the map picture at url(), up to the share of the route the animation has
// reached: the line stroked once into a texture of the picture's pixel size and shown through a strip that
// follows the route, and circles on its locations and waypoints. Its geometry comes from the map values,
// in the picture's pixel space; the layer takes no effects.
class SVMetalRouteLayerRenderer : public SVMetalLayerRenderer, public SVRouteLayerRendererProtocol {
public:
    explicit SVMetalRouteLayerRenderer(const SVStageSettingsValues &settingsValues);

    const SVMapObject::MapValues &mapValues() const override { return m_mapValues; }
    // On the model's thread: the colours are read from the map's colour objects here, never while drawing.
    void setMapValues(SVMapObject::MapValues values) override;
    // Seconds of the layer's lifetime.
    double duration() const { return m_duration; }
    void setDuration(double seconds) override { m_duration = seconds; }
    // 0 … 1: how much of the animated stretch of the route is drawn.
    double routeFraction() const override;
    void setRouteFraction(double fraction) override;
    // The route's geometry, filled when the renderer loads.
    const std::shared_ptr<SVTrackPoints> &points() const override { return m_points; }
    SVRouteLayerRendererProtocol *asRoute() override { return this; }

    bool wantsEffect(SVEffectType type) const override;
    // The base's pipelines, then the line's and the markers' (with the rectangle and oval mask switches).
    void createSpecializedRenderingPipelines() override;
    void buildVertexBuffer() override;

    // ---- What a load built ----
    // The route's locations in layer pixels.
    std::vector<QPointF> locations() const;
    std::vector<SVTrackPoints::Point> hull() const;
    std::vector<SVVertex> waypointVertices() const;
    // The stroked line; none without route points or a picture size.
    std::optional<QImage> lineImage() const;
    // The strip's first and last vertex, and the marker batches, at a fraction of the animation.
    std::pair<int, int> getVertexBufferIndexes(double fraction) const;
    std::vector<SVRouteLayerGeometry::MarkerBatch> waypointUniforms(double fraction) const;

    void paint(QPainter &painter) const override;

protected:
    bool loadMedia() override;
    void unloadMedia() override;
    void drawTexture(platform::gpu::RenderCommandEncoder &encoder) override;

private:
    void buildPipelinesIfNeeded();

    SVMapObject::MapValues m_mapValues;
    SVRouteLayerGeometry::Style m_style;
    double m_duration = 16.0;
    double m_routeFraction = 1.0;
    std::shared_ptr<SVTrackPoints> m_points = std::make_shared<SVTrackPoints>();

    // Under m_lock: what loading built, and the GL objects made from it on the render thread.
    std::vector<QPointF> m_locations;
    std::vector<SVTrackPoints::Point> m_hull;
    std::vector<SVVertex> m_waypointVertices;
    std::shared_ptr<const platform::gpu::Buffer> m_waypointVertexBuffer;
    std::optional<QImage> m_lineImage;
    platform::gpu::TexturePtr m_texture;
    QStringList m_pipelineConstants;
    bool m_pipelinesWanted = false;
    platform::gpu::RenderPipelinePtr m_simpleTexturedPipeline;
    platform::gpu::RenderPipelinePtr m_circlesPipeline;
};
