#include "SVMetalTransitionRendererWipeAngular.h"

SVMetalTransitionRendererWipeAngular::SVMetalTransitionRendererWipeAngular(
    const SVTransitionObject::Values &transitionValues, const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::angularWipe, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeAngular::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
