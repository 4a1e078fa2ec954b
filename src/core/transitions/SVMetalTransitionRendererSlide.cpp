/*
 * Draws one slide at rest, fading, and the other travelling over it, with an optional shadow.
 * Forwards the incoming slide travels in; reversed, the outgoing one travels out and uncovers the
 * incoming one. loadResources() fixes the travel and the shadow sizes, and renderTransition()
 * fills one pair of records and changes placement and colour between its two draws.
 */
#include "SVMetalTransitionRendererSlide.h"

#include "engine/SVEngineVisualObject.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererSlide::SVMetalTransitionRendererSlide(const SVStageTransitionValues &transitionValues,
                                                               const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::slide, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererSlide::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    m_shouldDrawShadow = transitionValues().option != 0;
    const double W = double(settingsValues().width);
    const double H = double(settingsValues().height);
    // On a 1920 x 1080 stage with a shadow, d is 54, so the shadow reaches 81 beyond the slide's
    // edge and begins 27 inside it. Without a shadow all three are 0 and the sizes shrink to the
    // half stage.
    const double d = m_shouldDrawShadow ? std::min(H, W) * shadowSize : 0.0;
    const double outer = 1.5 * d;
    const double inner = 0.5 * d;
    const double r = restrictedRadians();
    // The extra outer margin takes the shadow off too: at angle 0 and H = 1080 the offset is 1161,
    // and 1161 less the shadow's half height of 621 is 540, just the stage's edge.
    m_direction = QPointF(-std::sin(r) * (W + outer), std::cos(r) * (H + outer));
    m_layerSize = {float(W / 2), float(H / 2)};
    m_shadowInnerSize = {float(W / 2 - inner), float(H / 2 - inner)};
    m_shadowOuterSize = {float(W / 2 + outer), float(H / 2 + outer)};
}

void SVMetalTransitionRendererSlide::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                      double incomingSlideLifetimeFraction,
                                                      const std::optional<SVTime> &systemTime)
{
    if (!hasStageTextures())
        return;
    const double f = transitionFraction;
    updateEffectsFilters(systemTime);
    const double c = std::clamp(f, 0.0, 1.0);
    SVMetalUniformsVertex vertex = vertexUniforms();
    SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(f);
    const SVMetalUniformsEffects outgoingEffects = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incomingEffects = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    transition.layerSize = m_layerSize;
    if (m_shouldDrawShadow) {
        transition.shadowColor = {0, 0, 0, 1};
        transition.shadowInnerSize = m_shadowInnerSize;
        transition.shadowOuterSize = m_shadowOuterSize;
    }
    const auto metal = context();
    // The slide that stays is drawn first and fades; the moving one is drawn over it.
    const bool in = !reversed();
    // The two ease parameters change places with the sense, and travel is the share of the full
    // offset still to go, or already gone when reversed.
    const double e = in ? easeInOut(c, 0.0, 0.5) : easeInOut(c, 0.5, 0.0);
    const double travel = in ? 1.0 - e : e;
    // Forwards the factor holds 1 until f = 2/3 and falls to 0 at 1, so f = 0.8 gives 0.6;
    // reversed it climbs from 0 to 1 by f = 1/3.
    const float alpha = float(std::clamp(in ? 3.0 - 3.0 * f : 3.0 * f, 0.0, 1.0));
    vertex.layerToStageMatrix = SVFloat4x4::identity();
    transition.color = {alpha, alpha, alpha, alpha};
    drawSingleTexture(in ? metal->outgoingStageTexture() : metal->incomingStageTexture(), vertex, transition,
                      in ? outgoingEffects : incomingEffects, false);
    vertex.layerToStageMatrix = translation(float(m_direction.x() * travel), float(m_direction.y() * travel), 0.0f);
    // The record still holds the fading factor, which would dim the moving slide as well.
    transition.color = {1, 1, 1, 1};
    drawSingleTexture(in ? metal->incomingStageTexture() : metal->outgoingStageTexture(), vertex, transition,
                      in ? incomingEffects : outgoingEffects, m_shouldDrawShadow);
}
