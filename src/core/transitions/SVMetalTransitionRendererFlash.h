#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// A flash of light hides the change of slides.
class SVMetalTransitionRendererFlash : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererFlash(const SVStageTransitionValues &transitionValues,
                                   const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
