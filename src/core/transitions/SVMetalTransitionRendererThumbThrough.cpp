#include "SVMetalTransitionRendererThumbThrough.h"

SVMetalTransitionRendererThumbThrough::SVMetalTransitionRendererThumbThrough(
    const SVTransitionObject::Values &transitionValues, const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::thumbThrough, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererThumbThrough::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
