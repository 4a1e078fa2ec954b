#pragma once

#include "SVAuthoringLayerRendererMixin.h"

#include "renderers/SVMetalLayerRenderer.h"

// A core layer renderer of kind `Core` on the editing stage: the authoring behaviour of the mixin, the
// selection outline built with the layer's vertices, the highlight and drag values in the layer record,
// nothing drawn while hidden, and a redraw once loading has finished. Kinds drawn into the slide's stage
// texture are placed with the mixin's projection.
template <class Core> class SVAuthoringLayerRenderer : public Core, public SVAuthoringLayerRendererMixin {
public:
    explicit SVAuthoringLayerRenderer(const SVStageSettingsValues &settingsValues) : Core(settingsValues) {}

    SVMetalLayerRenderer &layerRenderer() override { return *this; }
    const SVMetalLayerRenderer &layerRenderer() const override { return *this; }

    void buildVertexBuffer() override
    {
        Core::buildVertexBuffer();
        this->buildSelectionVertexBuffer();
    }
    SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                         const SVTransform::Values &maskTransform) const override
    {
        SVMetalUniformsVertex record = Core::vertexUniforms(layerTransform, maskTransform);
        if (drawsIntoStageTexture())
            record.viewProjectionMatrix = viewProjectionMatrix();
        return record;
    }
    SVMetalUniformsLayer layerUniforms(double lifetimeFraction, double opacity,
                                       const SVTransform::Values &layerTransform,
                                       const SVTransform::Values &maskTransform) const override
    {
        return authoringLayerUniforms(Core::layerUniforms(lifetimeFraction, opacity, layerTransform, maskTransform));
    }
    void draw(const SVLayerDrawContext &frame) override
    {
        if (isHidden())
            return;
        Core::draw(frame);
    }

protected:
    // False for the settings' pictures, which the core draws straight into the view.
    virtual bool drawsIntoStageTexture() const { return true; }
    void didLoad(bool succeeded) override
    {
        Core::didLoad(succeeded);
        redrawView();
    }
};
