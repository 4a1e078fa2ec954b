/*
 * Shrinks the outgoing slide to nothing while it spins, then grows the incoming one out of the
 * same point, still spinning. Only one slide is drawn in a frame. layerToStageMatrix() gives the
 * scale and turn, and renderTransition() picks the slide; both cap the fraction at 1 and change
 * over at 0.5, and must go on agreeing on that.
 */
#include "SVMetalTransitionRendererTwirl.h"

#include <algorithm>

SVMetalTransitionRendererTwirl::SVMetalTransitionRendererTwirl(const SVStageTransitionValues &transitionValues,
                                                               const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::twirl, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererTwirl::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    // Two whole turns, so the slide ends upright; a direction of 0 counts as negative.
    m_fullAngle = transitionValues().direction > 0 ? 720.0 : -720.0;
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererTwirl::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionBasic);
}

SVFloat4x4 SVMetalTransitionRendererTwirl::layerToStageMatrix(double fraction) const
{
    const double m = std::min(1.0, fraction);
    // The scale falls from 1 to 0 and rises again: 0.25 at m = 0.25, 0 at 0.5 and 0.25 at 0.75.
    const double s = m < 0.5 ? (1.0 - 2.0 * m) * (1.0 - 2.0 * m) : (2.0 * m - 1.0) * (2.0 * m - 1.0);
    // At m = 0.25 a full angle of 720 gives 180 degrees; reversed() turns the other way.
    const double a = m * m_fullAngle * (reversed() ? -1.0 : 1.0);
    return multiply(zoom(s), rotation(a));
}

void SVMetalTransitionRendererTwirl::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                      double incomingSlideLifetimeFraction,
                                                      const std::optional<SVTime> &systemTime)
{
    if (!hasStageTextures())
        return;
    const double m = std::min(1.0, transitionFraction);
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    vertex.layerToStageMatrix = multiply(vertex.layerToStageMatrix, layerToStageMatrix(transitionFraction));
    const auto metal = context();
    // The slides are exchanged where the scale is 0, so the change is not seen.
    if (m < 0.5)
        drawSingleTexture(metal->outgoingStageTexture(), vertex, transition,
                          effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction), false);
    else
        drawSingleTexture(metal->incomingStageTexture(), vertex, transition,
                          effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction), false);
}
