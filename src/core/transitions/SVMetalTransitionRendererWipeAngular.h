#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// A hand sweeps round the middle of the stage.
class SVMetalTransitionRendererWipeAngular : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeAngular(const SVStageTransitionValues &transitionValues,
                                         const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    // The ray's start and its current direction, and how the two half-planes they bound combine.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
