#include "SVMetalTransitionRendererBlur.h"

SVMetalTransitionRendererBlur::SVMetalTransitionRendererBlur(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::blur, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererBlur::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
