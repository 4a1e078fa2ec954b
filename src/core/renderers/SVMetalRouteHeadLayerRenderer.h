#pragma once

#include "SVMetalLayerRenderer.h"
#include "engine/SVRouteHeadLayerRendererProtocol.h"
#include "layers/SVMapObject.h"

// Draws the head picture at url() that travels along a map's route; the map object moves, turns and
// mirrors it frame by frame.
class SVMetalRouteHeadLayerRenderer : public SVMetalLayerRenderer, public SVRouteHeadLayerRendererProtocol {
public:
    explicit SVMetalRouteHeadLayerRenderer(const SVSettings::Values &settingsValues)
        : SVMetalLayerRenderer(settingsValues)
    {
    }

    const SVMapObject::MapValues &mapValues() const { return m_mapValues; }
    void setMapValues(SVMapObject::MapValues values) override { m_mapValues = std::move(values); }
    SVRouteHeadLayerRendererProtocol *asRouteHead() override { return this; }

protected:
    bool loadMedia() override;

private:
    SVMapObject::MapValues m_mapValues;
};
