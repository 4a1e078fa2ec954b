#include "SVMetalTransitionRendererTopple.h"

#include "SVToppleTransitionGeometry.h"

SVMetalTransitionRendererTopple::SVMetalTransitionRendererTopple(const SVTransitionObject::Values &transitionValues,
                                                                 const SVSettings::Values &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::topple, transitionValues, settingsValues)
{
}

SVFloat4x4 SVMetalTransitionRendererTopple::matrix(double fraction, Kind kind) const
{
    return SVToppleTransitionGeometry::matrix(fraction, kind == Kind::incoming, reversed(),
                                              double(settingsValues().height));
}

SVFloat4 SVMetalTransitionRendererTopple::color(double fraction, Kind kind) const
{
    return SVToppleTransitionGeometry::color(fraction, kind == Kind::incoming, reversed());
}

void SVMetalTransitionRendererTopple::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                       double incomingSlideLifetimeFraction,
                                                       const std::optional<SVTime> &systemTime)
{
    if (!canDrawFrame())
        return;
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsEffects outgoing = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incoming = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    const bool incomingFirst = SVToppleTransitionGeometry::incomingFirst(reversed());
    // The slide standing still first, the turning one over it.
    for (const Kind kind :
         {incomingFirst ? Kind::incoming : Kind::outgoing, incomingFirst ? Kind::outgoing : Kind::incoming}) {
        vertex.layerToStageMatrix = matrix(transitionFraction, kind);
        transition.color = color(transitionFraction, kind);
        drawSide(kind, vertex, transition, outgoing, incoming);
    }
}
