#include "SVMetalTransitionRendererPageCurl.h"

#include "SVPageCurlTransitionUniforms.h"
#include "model/SVColor.h"

SVMetalTransitionRendererPageCurl::SVMetalTransitionRendererPageCurl(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::pageCurl, transitionValues, settingsValues)
{
}

SVMetalTransitionRendererPageCurl::RenderPipelinePtr SVMetalTransitionRendererPageCurl::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
}

SVMetalUniformsTransition SVMetalTransitionRendererPageCurl::transitionUniforms(double fraction) const
{
    const auto &values = transitionValues();
    std::optional<SVColor::Values> backside;
    if (values.pageCurlBacksideColor)
        backside = values.pageCurlBacksideColor->values();
    return SVPageCurlTransitionUniforms::fill(SVMetalTransitionRenderer::transitionUniforms(fraction), fraction,
                                              stageAspectRatio(), values.pageCurlAngle, values.pageCurlShadow,
                                              backside);
}
