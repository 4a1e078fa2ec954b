#include "SVMetalTransitionRendererAperture.h"

SVMetalTransitionRendererAperture::SVMetalTransitionRendererAperture(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::aperture, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererAperture::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
