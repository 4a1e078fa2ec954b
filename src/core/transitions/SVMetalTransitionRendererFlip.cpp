#include "SVMetalTransitionRendererFlip.h"

SVMetalTransitionRendererFlip::SVMetalTransitionRendererFlip(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::flip, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererFlip::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
