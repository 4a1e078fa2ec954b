#include "SVMetalTransitionRendererDissolve.h"

SVMetalTransitionRendererDissolve::SVMetalTransitionRendererDissolve(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::dissolve, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererDissolve::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
