/*
 * Replaces only the choice of pipeline, so the uniforms and the drawing of a frame stay the base
 * class's.
 */
#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The incoming slide at once.
class SVMetalTransitionRendererCut : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererCut(const SVStageTransitionValues &transitionValues,
                                 const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
};
