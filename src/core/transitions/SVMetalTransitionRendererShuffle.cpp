#include "SVMetalTransitionRendererShuffle.h"

SVMetalTransitionRendererShuffle::SVMetalTransitionRendererShuffle(const SVTransitionObject::Values &transitionValues,
                                                                   const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::shuffle, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererShuffle::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
