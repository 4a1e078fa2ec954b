#pragma once

#include "SVMetalLayerRenderer.h"

// Draws the picture file at url(): a photo, or a map's picture.
class SVMetalImageLayerRenderer : public SVMetalLayerRenderer {
public:
    explicit SVMetalImageLayerRenderer(const SVSettings::Values &settingsValues) : SVMetalLayerRenderer(settingsValues)
    {
    }

protected:
    bool loadMedia() override;
};
