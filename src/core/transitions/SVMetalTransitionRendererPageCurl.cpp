#include "SVMetalTransitionRendererPageCurl.h"

#include "SVPageCurlTransitionUniforms.h"
#include "model/SVColor.h"

SVMetalTransitionRendererPageCurl::SVMetalTransitionRendererPageCurl(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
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
    return SVPageCurlTransitionUniforms::fill(SVMetalTransitionRenderer::transitionUniforms(fraction), fraction,
                                              stageAspectRatio(), values.pageCurlAngle, values.pageCurlShadow,
                                              values.pageCurlBacksideColor);
}
