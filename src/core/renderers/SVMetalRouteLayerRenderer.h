#pragma once

#include "SVMetalLayerRenderer.h"
#include "analysis/SVTrackPoints.h"
#include "engine/SVRouteLayerRendererProtocol.h"
#include "layers/SVMapObject.h"

#include <QColor>
#include <memory>

// Draws a map's route over the map picture at url(), up to the share of the route the animation has
// reached. Its geometry comes from the map values, in the picture's pixel space.
class SVMetalRouteLayerRenderer : public SVMetalLayerRenderer, public SVRouteLayerRendererProtocol {
public:
    explicit SVMetalRouteLayerRenderer(const SVSettings::Values &settingsValues);

    const SVMapObject::MapValues &mapValues() const override { return m_mapValues; }
    // On the model's thread: the line colour is read from the map's colour object here, never while painting.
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

    void paint(QPainter &painter) const override;

protected:
    bool loadMedia() override;
    void unloadMedia() override;

private:
    SVMapObject::MapValues m_mapValues;
    QColor m_lineColor = Qt::red;
    double m_duration = 16.0;
    double m_routeFraction = 1.0;
    std::shared_ptr<SVTrackPoints> m_points = std::make_shared<SVTrackPoints>();
};
