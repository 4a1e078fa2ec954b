/*
 * Passes the cut type to the base class and looks up its pipeline in the context on each call,
 * keeping no state of its own.
 */
#include "SVMetalTransitionRendererCut.h"

SVMetalTransitionRendererCut::SVMetalTransitionRendererCut(const SVStageTransitionValues &transitionValues,
                                                           const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::cut, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererCut::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionCut);
}
