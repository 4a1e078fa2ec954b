#include "SVMetalTransitionRendererBarnDoor.h"

SVMetalTransitionRendererBarnDoor::SVMetalTransitionRendererBarnDoor(const SVTransitionObject::Values &transitionValues,
                                                                     const SVSettings::Values &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::barnDoor, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererBarnDoor::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_style = SVBarnDoorTransitionGeometry::style(transitionValues().option);
    m_doorsBuffer = makeVertexBuffer(
        SVBarnDoorTransitionGeometry::doorsMesh(double(settingsValues().width), double(settingsValues().height)));
}

void SVMetalTransitionRendererBarnDoor::unloadResources()
{
    SVMetalTransitionRendererSpatial::unloadResources();
    m_doorsBuffer.reset();
}

void SVMetalTransitionRendererBarnDoor::renderTransition(double transitionFraction,
                                                         double outgoingSlideLifetimeFraction,
                                                         double incomingSlideLifetimeFraction,
                                                         const std::optional<SVTime> &systemTime)
{
    if (!canDrawFrame() || !m_doorsBuffer)
        return;
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsEffects outgoing = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incoming = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);

    // The incoming slide behind the doors, brightening as they open.
    transition.color = SVBarnDoorTransitionGeometry::incomingColor(transitionFraction);
    drawSide(Kind::incoming, vertex, transition, outgoing, incoming);

    const double width = double(settingsValues().width);
    transition.color = SVBarnDoorTransitionGeometry::doorColor(transitionFraction, m_style);
    for (const bool right : {false, true}) {
        vertex.layerToStageMatrix = SVBarnDoorTransitionGeometry::doorMatrix(transitionFraction, right, m_style, width);
        drawSide(Kind::outgoing, m_doorsBuffer, right ? 6 : 0, 6, vertex, transition, outgoing, incoming);
    }
}
