/*
 * Describes a sector that opens about a point, as two directions and a selector for the pipeline
 * chosen in renderPipeline(). transitionUniforms() works it all out from the fraction, the
 * direction and the reversed sense, and keeps no state between calls.
 */
#include "SVMetalTransitionRendererWipeAngular.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SVMetalTransitionRendererWipeAngular::SVMetalTransitionRendererWipeAngular(
    const SVStageTransitionValues &transitionValues, const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::angularWipe, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererWipeAngular::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionWipeAngular);
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeAngular::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    const bool backwards = transitionValues().direction <= 0;
    double t = std::clamp(fraction, 0.0, 1.0);
    if (backwards)
        t = 1.0 - t;
    const double e = reversed() ? 1.0 - t : t;
    // Backwards and reversed cancel each other out. With just one of them, f = 0.25 gives e =
    // 0.75, and the incoming slide takes the complement, again a quarter turn.
    const bool flip = backwards != reversed();
    record.referenceDirection = {0, -1, 0, 0};
    const double theta = 2.0 * std::numbers::pi * e;
    record.sweepDirection = {float(std::sin(theta)), -float(std::cos(theta)), 0, 0};
    static constexpr float selectors[2][2][4] = {
        {{0, 0, 1, -1}, {0, 1, 1, 0}}, // the sector shows the incoming slide: at most, or more than a half turn
        {{1, 0, 0, 1}, {1, -1, 0, 0}}, // its complement does
    };
    // At e = 0 and e = 1 the two directions coincide, so only this choice of row tells an empty
    // sector from a full one. Exactly a half turn counts as the smaller case.
    const float(&row)[4] = selectors[flip ? 1 : 0][e > 0.5 ? 1 : 0];
    std::copy(std::begin(row), std::end(row), record.sectorSelector);
    return record;
}
