/*
 * Turns the transition's progress into a soft circular rim, given as two radii, that grows or
 * shrinks depending on the direction and on whether the transition is reversed.
 */
#include "SVMetalTransitionRendererWipeCircular.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererWipeCircular::SVMetalTransitionRendererWipeCircular(
    const SVStageTransitionValues &transitionValues, const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::circularWipe, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererWipeCircular::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionWipeCircular);
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeCircular::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    const bool open = reversed() != (transitionValues().direction > 0);
    const double t = std::clamp(open ? fraction : 1.0 - fraction, 0.0, 1.0);
    const double a = double(stageAspectRatio());
    // Half the stage diagonal: the circle reaches the corners there.
    const double R = std::sqrt(a * 0.5 * a * 0.5 + 0.25);
    const double feather = transitionValues().softness / 100.0 * R;
    // The rim runs from (-feather, 0) at t = 0 to (R, R + feather) at t = 1, so neither end leaves
    // part of it on the stage. A 4:3 stage at softness 50 has R 0.833 and feather 0.417, and t =
    // 0.5 gives 0.208 to 0.625.
    const double outer = (R + feather) * t;
    const double inner = outer - feather;
    record.sideSelector = open ? SVFloat2{0, 1} : SVFloat2{1, -1};
    record.parameters.x = float(inner);
    record.parameters.y = float(outer);
    record.aspectRatio = float(a);
    return record;
}
