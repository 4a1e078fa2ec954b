#pragma once

#include "SVAuthoringLayerRendererMixin.h"

#include "renderers/SVMetalImageLayerRenderer.h"

// An image layer on the editing stage: the core image renderer with the authoring behaviour, drawn with
// highlight and drag feedback and not at all while hidden.
class SVAuthoringImageLayerRenderer : public SVMetalImageLayerRenderer, public SVAuthoringLayerRendererMixin {
public:
    explicit SVAuthoringImageLayerRenderer(const SVSettings::Values &settingsValues);

    SVMetalLayerRenderer &layerRenderer() override { return *this; }
    const SVMetalLayerRenderer &layerRenderer() const override { return *this; }

    // The model's values are copied on the main thread before the media is loaded elsewhere.
    void load(platform::DispatchGroup *group = nullptr) override;
    void buildVertexBuffer() override;
    SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                         const SVTransform::Values &maskTransform) const override;
    SVMetalUniformsLayer layerUniforms(double lifetimeFraction, double opacity,
                                       const SVTransform::Values &layerTransform,
                                       const SVTransform::Values &maskTransform) const override;
    void draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
              double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
              const SVTransform::Values &currentMaskTransform, const std::optional<SVTime> &currentSystemTime,
              SVLayerSelectionStyle selectionStyle) override;

protected:
    void didLoad(bool succeeded) override;
};
