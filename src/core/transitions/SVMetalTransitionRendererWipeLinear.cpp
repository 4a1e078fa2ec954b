#include "SVMetalTransitionRendererWipeLinear.h"

SVMetalTransitionRendererWipeLinear::SVMetalTransitionRendererWipeLinear(
    const SVTransitionObject::Values &transitionValues, const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::linearWipe, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeLinear::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
