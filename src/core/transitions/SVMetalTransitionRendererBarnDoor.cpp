/*
 * Draws the outgoing slide as two door halves moving over the incoming slide. Loading fixes the
 * style and builds one vertex buffer for both doors; each frame then draws the incoming slide
 * first and the doors after it, changing only the colour and matrix in the shared frame record.
 */
#include "SVMetalTransitionRendererBarnDoor.h"

SVMetalTransitionRendererBarnDoor::SVMetalTransitionRendererBarnDoor(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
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

void SVMetalTransitionRendererBarnDoor::drawFrame(Frame &frame, double transitionFraction)
{
    if (!m_doorsBuffer)
        return;
    // The incoming slide behind the doors, brightening as they open.
    frame.transition.color = SVBarnDoorTransitionGeometry::incomingColor(transitionFraction);
    // Must come before the loop, which overwrites the layer matrix this draw still takes from the
    // caller.
    drawSide(Kind::incoming, frame);

    const double width = double(settingsValues().width);
    frame.transition.color = SVBarnDoorTransitionGeometry::doorColor(transitionFraction, m_style);
    for (const bool right : {false, true}) {
        frame.vertex.layerToStageMatrix =
            SVBarnDoorTransitionGeometry::doorMatrix(transitionFraction, right, m_style, width);
        // Both doors share one buffer, six vertices each: the first starts at vertex 0, the right
        // one at 6.
        drawSide(Kind::outgoing, frame, m_doorsBuffer, right ? 6 : 0, 6);
    }
}
