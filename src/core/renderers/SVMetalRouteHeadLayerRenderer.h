#pragma once

#include "SVMetalImageLayerRenderer.h"
#include "engine/SVRouteHeadLayerRendererProtocol.h"
#include "layers/SVMapObject.h"

// Draws the head picture at url() that travels along a map's route, tinted when the map asks; the map
// object moves, turns and mirrors it frame by frame. Its tiles are its own, since the tint changes pixels.
class SVMetalRouteHeadLayerRenderer : public SVMetalImageLayerRenderer, public SVRouteHeadLayerRendererProtocol {
public:
    explicit SVMetalRouteHeadLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVMetalImageLayerRenderer(settingsValues)
    {
    }

    const SVMapObject::MapValues &mapValues() const { return m_mapValues; }
    void setMapValues(SVMapObject::MapValues values) override { m_mapValues = std::move(values); }
    SVRouteHeadLayerRendererProtocol *asRouteHead() override { return this; }
    bool allowTextureCaching() const override { return false; }

protected:
    std::optional<QImage> loadImage(const QUrl &url) override;

private:
    SVMapObject::MapValues m_mapValues;
};
