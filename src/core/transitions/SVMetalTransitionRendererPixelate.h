#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The slides dissolve into growing square blocks and out of them.
class SVMetalTransitionRendererPixelate : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPixelate(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
    // The block edge in pixels at that fraction: a power of two, 1 at both ends.
    static double blockSize(double fraction, double amount);
};
