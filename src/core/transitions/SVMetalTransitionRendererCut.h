#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The incoming slide at once.
class SVMetalTransitionRendererCut : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererCut(const SVTransitionObject::Values &transitionValues,
                                 const SVSettings::Values &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
};
