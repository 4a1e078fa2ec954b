#include "SVMetalTransitionRendererTwirl.h"

SVMetalTransitionRendererTwirl::SVMetalTransitionRendererTwirl(const SVTransitionObject::Values &transitionValues,
                                                               const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::twirl, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererTwirl::transitionUniforms(double fraction) const
{
    return dissolveUniforms(fraction);
}
