#pragma once

#include "SVMetalLayerRenderer.h"

// Draws the slideshow settings' foreground picture over every slide.
class SVMetalForegroundLayerRenderer : public SVMetalLayerRenderer {
public:
    explicit SVMetalForegroundLayerRenderer(const SVSettings::Values &settingsValues)
        : SVMetalLayerRenderer(settingsValues)
    {
    }

protected:
    bool loadMedia() override;
};
