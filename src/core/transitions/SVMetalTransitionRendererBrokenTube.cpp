#include "SVMetalTransitionRendererBrokenTube.h"

SVMetalTransitionRendererBrokenTube::SVMetalTransitionRendererBrokenTube(
    const SVTransitionObject::Values &transitionValues, const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::brokenTube, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererBrokenTube::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
