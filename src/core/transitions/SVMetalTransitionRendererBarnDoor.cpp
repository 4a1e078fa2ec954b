#include "SVMetalTransitionRendererBarnDoor.h"

SVMetalTransitionRendererBarnDoor::SVMetalTransitionRendererBarnDoor(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::barnDoor, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererBarnDoor::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
