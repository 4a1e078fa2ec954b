#pragma once

#include "SVAuthoringSettingsLayerRenderer.h"

#include "renderers/SVMetalForegroundLayerRenderer.h"

// The slideshow foreground on the editing stage, described by the settings alone: their foreground file, transform,
// opacity and lock and hidden flags. The stage makes a new one whenever the foreground file changes.
class SVAuthoringForegroundLayerRenderer : public SVMetalForegroundLayerRenderer, public SVAuthoringSettingsLayerRenderer {
public:
    explicit SVAuthoringForegroundLayerRenderer(const SVSettings::Values &settingsValues);

    SVMetalLayerRenderer &layerRenderer() override { return *this; }
    const SVMetalLayerRenderer &layerRenderer() const override { return *this; }

    void buildVertexBuffer() override;
    SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                         const SVTransform::Values &maskTransform) const override;
    SVMetalUniformsLayer layerUniforms(double lifetimeFraction, double opacity,
                                       const SVTransform::Values &layerTransform,
                                       const SVTransform::Values &maskTransform) const override;
    // Nothing without a file or while hidden in the copied values; otherwise at the foreground's own transform
    // for layer and mask, as a layer selection.
    void draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
              double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
              const SVTransform::Values &currentMaskTransform, const std::optional<SVTime> &currentSystemTime,
              SVLayerSelectionStyle selectionStyle) override;

protected:
    void didLoad(bool succeeded) override;
};
