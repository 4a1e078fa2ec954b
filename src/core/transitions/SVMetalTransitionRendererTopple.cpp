#include "SVMetalTransitionRendererTopple.h"

SVMetalTransitionRendererTopple::SVMetalTransitionRendererTopple(const SVTransitionObject::Values &transitionValues,
                                                                 const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::topple, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererTopple::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
