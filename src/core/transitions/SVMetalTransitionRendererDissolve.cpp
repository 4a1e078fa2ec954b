/*
 * Hands the fraction straight to the shared dissolveUniforms and keeps the inherited pipeline, so
 * a change to that helper changes this transition too.
 */
#include "SVMetalTransitionRendererDissolve.h"

SVMetalTransitionRendererDissolve::SVMetalTransitionRendererDissolve(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::dissolve, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererDissolve::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
