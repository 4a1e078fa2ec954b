#pragma once

#include "SVMetalLayerRenderer.h"

// Draws a text layer's rendered bitmap file at url(); its pixel density is the media content scale.
class SVMetalTextLayerRenderer : public SVMetalLayerRenderer {
public:
    explicit SVMetalTextLayerRenderer(const SVSettings::Values &settingsValues) : SVMetalLayerRenderer(settingsValues)
    {
    }

protected:
    bool loadMedia() override;
};
