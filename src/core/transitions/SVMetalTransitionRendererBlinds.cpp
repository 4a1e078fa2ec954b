#include "SVMetalTransitionRendererBlinds.h"

SVMetalTransitionRendererBlinds::SVMetalTransitionRendererBlinds(const SVTransitionObject::Values &transitionValues,
                                                                 const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::blinds, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererBlinds::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
