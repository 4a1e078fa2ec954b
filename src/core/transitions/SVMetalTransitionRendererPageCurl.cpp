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
    const auto metal = context();
    if (!metal || transitionValues().pageCurlShadow > 0)
        return contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
    // The catalogue's pipeline draws when the variant cannot be built.
    const auto withoutShadow =
        variantPipeline(QStringLiteral("fragmentTransitionPageCurl"), {QStringLiteral("WITHOUT_SHADOW")});
    return withoutShadow ? withoutShadow : contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
}

SVMetalUniformsTransition SVMetalTransitionRendererPageCurl::transitionUniforms(double fraction) const
{
    const auto &values = transitionValues();
    return SVPageCurlTransitionUniforms::fill(SVMetalTransitionRenderer::transitionUniforms(fraction), fraction,
                                              stageAspectRatio(), values.pageCurlAngle, values.pageCurlShadow,
                                              values.pageCurlBacksideColor);
}
