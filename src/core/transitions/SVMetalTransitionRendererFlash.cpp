/*
 * Cross-fades the slides in a short window around the middle, while two parameters for the flash
 * pipeline follow a parabola over the whole transition.
 */
#include "SVMetalTransitionRendererFlash.h"

#include <algorithm>

SVMetalTransitionRendererFlash::SVMetalTransitionRendererFlash(const SVStageTransitionValues &transitionValues,
                                                               const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::flash, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererFlash::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionFlash);
}

SVMetalUniformsTransition SVMetalTransitionRendererFlash::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    // Stays 0 until fraction 0.375 and 1 from 0.625 on; the two weights add up to 1.
    const double a = std::clamp((fraction - 0.5 + 0.125) * 4.0, 0.0, 1.0);
    const double b = std::clamp(fraction, 0.0, 1.0);
    // Equals (1 - 2b) squared: 1 at both ends, 0.25 at fraction 0.25, 0 in the middle.
    const double s = 1.0 - 4.0 * b * (1.0 - b);
    record.outgoingAlpha = float(1.0 - a);
    record.incomingAlpha = float(a);
    record.parameters = {float(s), float(1.7 * s), 0, 0};
    return record;
}
