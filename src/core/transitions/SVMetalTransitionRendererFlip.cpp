#include "SVMetalTransitionRendererFlip.h"

SVMetalTransitionRendererFlip::SVMetalTransitionRendererFlip(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::flip, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererFlip::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_flip = SVFlipTransitionGeometry::forOption(transitionValues().option, restrictedAngle(),
                                                 double(settingsValues().width), double(settingsValues().height));
    m_stripedVertexBuffer = makeVertexBuffer(m_flip.vertices);
}

void SVMetalTransitionRendererFlip::unloadResources()
{
    SVMetalTransitionRendererSpatial::unloadResources();
    m_stripedVertexBuffer.reset();
}

void SVMetalTransitionRendererFlip::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                     double incomingSlideLifetimeFraction,
                                                     const std::optional<SVTime> &systemTime)
{
    if (!canDrawFrame() || !m_stripedVertexBuffer)
        return;
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsEffects outgoing = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incoming = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    for (int k = 0; k < m_flip.stripeCount; ++k) {
        const double p = m_flip.stripProgress(transitionFraction, k);
        // The two sides lie half a turn apart; culling shows the one facing the viewer.
        for (const Kind kind : {Kind::outgoing, Kind::incoming}) {
            const bool isIncoming = kind == Kind::incoming;
            vertex.layerToStageMatrix = m_flip.sideMatrix(p, isIncoming);
            transition.color = shadingColor(isIncoming ? 1.0 - p : p);
            drawSide(kind, m_stripedVertexBuffer, 6 * k, 6, vertex, transition, outgoing, incoming);
        }
    }
}
