#pragma once

#include "layers/SVMapObject.h"

// What the engine gives the renderer of the picture that travels along a map's route.
class SVRouteHeadLayerRendererProtocol {
public:
    virtual ~SVRouteHeadLayerRendererProtocol() = default;

    virtual void setMapValues(SVMapObject::MapValues values) = 0;
};
