#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The outgoing slide curls away like a page, showing its back in the backside colour.
class SVMetalTransitionRendererPageCurl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPageCurl(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    // The catalogue's page curl; without a shadow (a shadow strength of 0 or less, which darkens
    // nothing) its variant that leaves the shadow out.
    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

protected:
private:
};
