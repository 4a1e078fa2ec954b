#include "SVMetalTransitionRendererShuffle.h"

SVMetalTransitionRendererShuffle::SVMetalTransitionRendererShuffle(const SVTransitionObject::Values &transitionValues,
                                                                   const SVSettings::Values &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::shuffle, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererShuffle::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_path = SVShuffleTransitionGeometry::forStage(restrictedAngle(), double(settingsValues().width),
                                                   double(settingsValues().height), transitionValues().option);
}

SVFloat4x4 SVMetalTransitionRendererShuffle::matrix(double pathAngle, Kind kind) const
{
    return m_path.matrix(pathAngle, kind == Kind::incoming);
}

SVFloat4 SVMetalTransitionRendererShuffle::color(double easedFraction, Kind kind) const
{
    return SVShuffleTransitionGeometry::color(easedFraction, kind == Kind::incoming);
}

SVMetalUniformsTransition SVMetalTransitionRendererShuffle::frameUniforms(double fraction) const
{
    SVMetalUniformsTransition record = SVMetalTransitionRenderer::transitionUniforms(fraction);
    m_path.shadow.apply(record);
    return record;
}

void SVMetalTransitionRendererShuffle::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                        double incomingSlideLifetimeFraction,
                                                        const std::optional<SVTime> &systemTime)
{
    if (!canDrawFrame())
        return;
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsEffects outgoing = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incoming = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    SVMetalUniformsTransition transition = frameUniforms(transitionFraction);
    const double t = SVShuffleTransitionGeometry::easedFraction(transitionFraction);
    const double alpha = m_path.pathAngle(t, reversed());
    // The card drawn second lies on top: the outgoing one during the first half.
    const bool incomingFirst = SVShuffleTransitionGeometry::incomingFirst(t);
    for (const Kind kind :
         {incomingFirst ? Kind::incoming : Kind::outgoing, incomingFirst ? Kind::outgoing : Kind::incoming}) {
        vertex.layerToStageMatrix = matrix(alpha, kind);
        transition.color = color(t, kind);
        drawSide(kind, vertex, transition, outgoing, incoming, m_path.shadow.shouldDrawShadow);
    }
}
