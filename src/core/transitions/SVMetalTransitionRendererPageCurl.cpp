#include "SVMetalTransitionRendererPageCurl.h"

SVMetalTransitionRendererPageCurl::SVMetalTransitionRendererPageCurl(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::pageCurl, transitionValues, settingsValues)
{
}

SVMetalUniformsTransition SVMetalTransitionRendererPageCurl::transitionUniforms(double fraction) const
{
    // Blended as a dissolve until the kind draws a picture of its own.
    return dissolveUniforms(fraction);
}
