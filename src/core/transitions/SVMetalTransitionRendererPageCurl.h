#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The outgoing slide curls away like a page, showing its back in the backside colour.
class SVMetalTransitionRendererPageCurl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPageCurl(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
