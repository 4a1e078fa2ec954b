#pragma once

#include "layers/SVMapObject.h"

#include <memory>

class SVTrackPoints;

// What the engine drives of the renderer that draws a map's route: the map's values, the layer's duration
// and how much of the route is drawn.
class SVRouteLayerRendererProtocol {
public:
    virtual ~SVRouteLayerRendererProtocol() = default;

    virtual const SVMapObject::MapValues &mapValues() const = 0;
    // On the model's thread: the line colour is read from the map's colour object here, never while painting.
    virtual void setMapValues(SVMapObject::MapValues values) = 0;
    // Seconds of the layer's lifetime.
    virtual void setDuration(double seconds) = 0;
    // 0 … 1: how much of the animated stretch of the route is drawn.
    virtual double routeFraction() const = 0;
    virtual void setRouteFraction(double fraction) = 0;
    // The route's geometry, filled when the renderer loads.
    virtual const std::shared_ptr<SVTrackPoints> &points() const = 0;
};
