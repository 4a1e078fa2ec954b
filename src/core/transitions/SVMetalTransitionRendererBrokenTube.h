#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The picture wobbles and collapses like an old tube set switched off.
class SVMetalTransitionRendererBrokenTube : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBrokenTube(const SVStageTransitionValues &transitionValues,
                                        const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    // The collapse of the outgoing picture into a line and a dot, then the incoming picture growing out of it.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

    // The part of the transition the collapse takes.
    static constexpr double dividerFraction = 0.75;
};
