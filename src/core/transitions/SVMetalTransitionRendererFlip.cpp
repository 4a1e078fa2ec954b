/*
 * Draws the stage as strips that each turn by their own progress, using geometry and a vertex
 * buffer made on load. Unloading drops the buffer, and drawFrame draws nothing without it.
 */
#include "SVMetalTransitionRendererFlip.h"

SVMetalTransitionRendererFlip::SVMetalTransitionRendererFlip(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::flip, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererFlip::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_flip = SVFlipTransitionGeometry::forOption(transitionValues().option, restrictedAngle(),
                                                 double(settingsValues().width), double(settingsValues().height));
    // Built from the geometry's vertices, so it has to come after m_flip is set.
    m_stripedVertexBuffer = makeVertexBuffer(m_flip.vertices);
}

void SVMetalTransitionRendererFlip::unloadResources()
{
    SVMetalTransitionRendererSpatial::unloadResources();
    m_stripedVertexBuffer.reset();
}

void SVMetalTransitionRendererFlip::drawFrame(Frame &frame, double transitionFraction)
{
    if (!m_stripedVertexBuffer)
        return;
    for (int k = 0; k < m_flip.stripeCount; ++k) {
        const double p = m_flip.stripProgress(transitionFraction, k);
        // The two sides lie half a turn apart; culling shows the one facing the viewer.
        for (const Kind kind : drawingOrder(false)) {
            const bool isIncoming = kind == Kind::incoming;
            frame.vertex.layerToStageMatrix = m_flip.sideMatrix(p, isIncoming);
            // The incoming side is shaded by the progress it still has to go, mirroring the
            // outgoing one.
            frame.transition.color = shadingColor(isIncoming ? 1.0 - p : p);
            // Each strip owns six consecutive vertices, so strip 2 starts at vertex 12; the
            // geometry's vertex order must keep to this.
            drawSide(kind, frame, m_stripedVertexBuffer, 6 * k, 6);
        }
    }
}
