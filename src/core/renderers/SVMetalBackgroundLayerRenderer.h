#pragma once

#include "SVMetalSettingsImageLayerRenderer.h"

// Draws the slideshow settings' background picture behind every slide, at the settings' opacity.
class SVMetalBackgroundLayerRenderer : public SVMetalSettingsImageLayerRenderer {
public:
    explicit SVMetalBackgroundLayerRenderer(const SVStageSettingsValues &settingsValues);
};
