#include "SVMetalTransitionRendererCube.h"

SVMetalTransitionRendererCube::SVMetalTransitionRendererCube(const SVTransitionObject::Values &transitionValues,
                                                             const SVSettings::Values &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::cube, transitionValues, settingsValues)
{
}

SVFloat4 SVMetalTransitionRendererCube::shadingColor(double fraction, bool incoming) const
{
    return SVCubeTransitionGeometry::shadingColor(fraction, incoming);
}

void SVMetalTransitionRendererCube::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_cube = SVCubeTransitionGeometry::forRestrictedAngle(restrictedAngle(), double(settingsValues().width),
                                                          double(settingsValues().height));
}

void SVMetalTransitionRendererCube::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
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
    const double p = SVCubeTransitionGeometry::easedFraction(transitionFraction);
    // The face turning away first, the one turning in over it.
    for (const Kind kind : {Kind::outgoing, Kind::incoming}) {
        const bool isIncoming = kind == Kind::incoming;
        vertex.layerToStageMatrix = m_cube.faceMatrix(transitionFraction, isIncoming, reversed());
        transition.color = shadingColor(p, isIncoming);
        drawSide(kind, vertex, transition, outgoing, incoming);
    }
}
