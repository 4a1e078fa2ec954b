#include "SVMetalTransitionRendererSlide.h"

SVMetalTransitionRendererSlide::SVMetalTransitionRendererSlide(const SVTransitionObject::Values &transitionValues,
                                                               const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::slide, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererSlide::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
