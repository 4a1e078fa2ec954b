#pragma once

#include "SVMetalLayerRenderer.h"

// Draws the slideshow settings' background picture behind every slide.
class SVMetalBackgroundLayerRenderer : public SVMetalLayerRenderer {
public:
    explicit SVMetalBackgroundLayerRenderer(const SVSettings::Values &settingsValues)
        : SVMetalLayerRenderer(settingsValues)
    {
    }

protected:
    bool loadMedia() override;
};
