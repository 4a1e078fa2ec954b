/*
 * Moves two slides along one line, with an optional gap between them and an optional flight back
 * in depth at each end. loadResources() turns the settings into an extent, a depth and a gap;
 * matrix() turns those and the fraction into one slide's translation; renderTransition() draws the
 * outgoing slide and then the incoming one with it. Until loading has set the extent, matrix()
 * would move neither slide.
 */
#include "SVMetalTransitionRendererPush.h"

#include "engine/SVEngineVisualObject.h"

#include <cmath>

SVMetalTransitionRendererPush::SVMetalTransitionRendererPush(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::push, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererPush::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    const double W = double(settingsValues().width);
    const double H = double(settingsValues().height);
    const double r = restrictedRadians();
    // At angle 0 the extent is (0, -H), at a quarter turn (W, 0). The reversed sense is not folded
    // in here; matrix() applies it as a sign.
    m_direction = QPointF(std::sin(r) * W, -std::cos(r) * H);
    const bool flyBack = transitionValues().option != 0;
    m_flyBackFraction = flyBack ? 0.2 : 0.0;
    m_flyBackDistance = flyBack ? -std::sqrt(W * W + H * H) / 5.0 : 0.0;
    m_pushGap = flyBack ? 0.2 : 0.0;
}

SVFloat4x4 SVMetalTransitionRendererPush::matrix(double f, Kind kind) const
{
    const double sign = reversed() ? -1.0 : 1.0;
    const double dx = m_direction.x() * sign;
    const double dy = m_direction.y() * sign;
    const double B = m_flyBackFraction;
    const double Z = m_flyBackDistance;
    const double G = 1.0 + m_pushGap;
    const auto ease = [](double x) { return easeInOut(x, 0.5, 0.5); };
    const bool outgoing = kind == Kind::outgoing;
    const auto at = [](double x, double y, double z) { return translation(float(x), float(y), float(z)); };
    if (f < B)
        return outgoing ? at(0, 0, Z * ease(f / B)) : at(2 * dx, 2 * dy, Z);
    if (f < 1.0 - B) {
        // The push fills what the two flights leave: with B = 0.2, f = 0.35 gives 0.15 / 0.6 =
        // 0.25 before easing.
        const double e = ease((f - B) / (1.0 - 2.0 * B));
        // Both slides share e and so stay G extents apart: with G = 1.2, as e runs from 0 to 1 the
        // outgoing one goes from 0 to 1.2 and the incoming one from -1.2 to 0.
        return outgoing ? at(dx * e * G, dy * e * G, Z) : at(dx * (e * G - G), dy * (e * G - G), Z);
    }
    // With B = 0.2, f = 0.9 eases 1 - 0.1 / 0.2 = 0.5 of the depth; with B = 0 the division must
    // be skipped.
    if (f <= 1.0) {
        if (outgoing)
            return at(2 * dx, 2 * dy, Z);
        // Without a flight back the last phase has no length: at 1 the incoming slide stands in place.
        const double e = B > 0.0 ? ease(1.0 - (f - (1.0 - B)) / B) : 0.0;
        return at(0, 0, Z * e);
    }
    return outgoing ? at(2 * dx, 2 * dy, Z) : at(0, 0, 0);
}

void SVMetalTransitionRendererPush::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                     double incomingSlideLifetimeFraction,
                                                     const std::optional<SVTime> &systemTime)
{
    if (!hasStageTextures())
        return;
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    const auto metal = context();
    vertex.layerToStageMatrix = matrix(transitionFraction, Kind::outgoing);
    drawSingleTexture(metal->outgoingStageTexture(), vertex, transition,
                      effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction), false);
    // One vertex record serves both draws, so the placement is replaced before the second.
    vertex.layerToStageMatrix = matrix(transitionFraction, Kind::incoming);
    drawSingleTexture(metal->incomingStageTexture(), vertex, transition,
                      effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction), false);
}
