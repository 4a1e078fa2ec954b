#include "SVMetalTransitionRendererPush.h"

SVMetalTransitionRendererPush::SVMetalTransitionRendererPush(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::push, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererPush::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
