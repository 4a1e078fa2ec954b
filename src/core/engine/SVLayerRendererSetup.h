#pragma once

#include "SVLayerEffectValues.h"
#include "SVLayerSelectionStyle.h"
#include "SVLayerVisualValues.h"
#include "SVTime.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"

#include <QImage>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class SVStageViewProtocol;

// Everything a layer renderer is given before it loads, in one plain record: whoever makes the renderer
// fills it on its own thread and hands it over once with setUp().
struct SVLayerRendererSetup {
    // The stage view it draws into, held weakly.
    std::weak_ptr<SVStageViewProtocol> view;
    // Points of padding around the stage.
    float maskPadding = 0.0f;
    std::optional<QUrl> url;
    double renderScale = 1.0;
    double mediaContentScale = 1.0;
    // Where a still (a preview) lies in the layer's lifetime.
    double lifetimeFraction = 0.0;
    bool isAnimated = false;
    SVLayerVisualValues visualValues;
    SVImageObject::DeflickerValues deflickerValues;
    SVVisualObject::PlaceholderValues placeholderValues;
    std::vector<SVTransform::Values> transformValues;
    SVLayerEffectValues effectValues;
    // A small picture of the file at hand (the layer's thumbnail): given, a picture renderer loads its
    // tiles in the background and draws this in their place until they come, instead of waiting for them.
    std::optional<QImage> standInPicture;
};

// The values of one draw call: the visual values are none for the stage's background and foreground.
struct SVLayerDrawContext {
    const SVLayerVisualValues *visualValues = nullptr;
    double lifetimeFraction = 0.0;
    double opacity = 0.0;
    SVTransform::Values layerTransform;
    SVTransform::Values maskTransform;
    std::optional<SVTime> systemTime;
    SVLayerSelectionStyle selectionStyle = SVLayerSelectionStyle::none;
};
