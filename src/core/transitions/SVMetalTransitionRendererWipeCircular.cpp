#include "SVMetalTransitionRendererWipeCircular.h"

SVMetalTransitionRendererWipeCircular::SVMetalTransitionRendererWipeCircular(
    const SVTransitionObject::Values &transitionValues, const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::circularWipe, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeCircular::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
