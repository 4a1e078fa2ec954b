#pragma once

#include "SVMetalSettingsImageLayerRenderer.h"

// Draws the slideshow settings' foreground picture over every slide, at the opacity the engine fades it to.
class SVMetalForegroundLayerRenderer : public SVMetalSettingsImageLayerRenderer {
public:
    explicit SVMetalForegroundLayerRenderer(const SVStageSettingsValues &settingsValues);
};
