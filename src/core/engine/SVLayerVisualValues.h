#pragma once

#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "platform/coding/PlistDictionary.h"

// A layer's visual values as renderers draw them: plain values only, the opacity curve included, so that
// a render or export thread never reaches the layer or its envelope.
struct SVLayerVisualValues {
    // Empty for a layer without an opacity curve.
    SVEnvelope::Curve opacity;
    bool hidden = false;
    bool mirrored = false;
    bool syncTransforms = false;
    bool pseudo3DLayer = false;
    double pseudo3DFactor = 1.0;
    platform::PlistDictionary metadata;

    // Taken on the thread that owns the layer.
    static SVLayerVisualValues of(const SVVisualObject::VisualValues &values);
};
