#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// A circle grows out of or shrinks into the middle of the stage.
class SVMetalTransitionRendererWipeCircular : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeCircular(const SVStageTransitionValues &transitionValues,
                                          const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    // The soft rim's inner and outer radius (units of the stage height) and which side shows which slide.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
