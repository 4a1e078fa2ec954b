#include "SVMetalTransitionRendererCut.h"

SVMetalTransitionRendererCut::SVMetalTransitionRendererCut(const SVTransitionObject::Values &transitionValues,
                                                           const SVSettings::Values &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::cut, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererCut::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionCut);
}
