/*
 * Draws both slides with scales a constant factor apart, the second fading in over the first. When
 * swapped, the slides exchange roles and the progress runs backwards, so with a factor above 1 the
 * outgoing slide shrinks and fades away on top of the incoming one. One vertex record and one
 * transition record serve both draws and are changed between them.
 */
#include "SVMetalTransitionRendererZoom.h"

#include "engine/SVEngineVisualObject.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererZoom::SVMetalTransitionRendererZoom(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::zoom, transitionValues, settingsValues)
{
}

std::pair<double, double> SVMetalTransitionRendererZoom::scales(double e, double amount)
{
    // An infinite factor counts as 1 too. With a factor of 4 the scales go from (1, 0.25) at e = 0
    // through (2, 0.5) at 0.5 to (4, 1) at 1: the first slide starts at its natural size and the
    // second ends at it.
    const double A = std::isfinite(amount) && amount > 0.0 ? amount : 1.0;
    return {std::pow(A, e), std::pow(A, e - 1.0)};
}

void SVMetalTransitionRendererZoom::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                     double incomingSlideLifetimeFraction,
                                                     const std::optional<SVTime> &systemTime)
{
    if (!hasStageTextures())
        return;
    const bool swap = reversed() != (transitionValues().direction == 0);
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    const SVMetalUniformsEffects outgoingEffects = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incomingEffects = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    const auto metal = context();
    const double f = swap ? 1.0 - transitionFraction : transitionFraction;
    const double e = easeInOut(std::clamp(f, 0.0, 1.0), 0.5, 0.5);
    const auto [first, second] = scales(e, transitionValues().amount);
    vertex.layerToStageMatrix = zoom(first);
    transition.color = {1, 1, 1, 1};
    drawSingleTexture(swap ? metal->incomingStageTexture() : metal->outgoingStageTexture(), vertex, transition,
                      swap ? incomingEffects : outgoingEffects, false);
    vertex.layerToStageMatrix = zoom(second);
    // The opacity rises early, to 0.875 at e = 0.5, and scales all four components alike, as
    // premultiplied colour needs.
    const float beta = float(1.0 - std::pow(1.0 - e, 3.0));
    transition.color = {beta, beta, beta, beta};
    drawSingleTexture(swap ? metal->outgoingStageTexture() : metal->incomingStageTexture(), vertex, transition,
                      swap ? outgoingEffects : incomingEffects, false);
}
