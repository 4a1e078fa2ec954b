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
    // Built once per context, even when it cannot be built (the catalogue's pipeline draws then).
    if (m_pipelineContext.lock() != metal) {
        m_pipelineContext = metal;
        m_withoutShadow =
            metal->buildPipeline(QStringLiteral("vertexGeneric"), QStringLiteral("fragmentTransitionPageCurl"),
                                 platform::gpu::BlendState::premultipliedOver(), {QStringLiteral("WITHOUT_SHADOW")});
    }
    return m_withoutShadow ? m_withoutShadow : contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
}

void SVMetalTransitionRendererPageCurl::unloadResources()
{
    SVMetalTransitionRenderer::unloadResources();
    m_pipelineContext.reset();
    m_withoutShadow.reset();
}

SVMetalUniformsTransition SVMetalTransitionRendererPageCurl::transitionUniforms(double fraction) const
{
    const auto &values = transitionValues();
    return SVPageCurlTransitionUniforms::fill(SVMetalTransitionRenderer::transitionUniforms(fraction), fraction,
                                              stageAspectRatio(), values.pageCurlAngle, values.pageCurlShadow,
                                              values.pageCurlBacksideColor);
}
