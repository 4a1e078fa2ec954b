#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide curls away like a page, showing its back in the backside colour.
class SVMetalTransitionRendererPageCurl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPageCurl(const SVTransitionObject::Values &transitionValues,
                                      const SVSettings::Values &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
