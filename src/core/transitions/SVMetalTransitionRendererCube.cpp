#include "SVMetalTransitionRendererCube.h"

SVMetalTransitionRendererCube::SVMetalTransitionRendererCube(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::cube, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererCube::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
