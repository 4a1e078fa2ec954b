#include "SVMetalTransitionRendererZoom.h"

SVMetalTransitionRendererZoom::SVMetalTransitionRendererZoom(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::zoom, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererZoom::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
