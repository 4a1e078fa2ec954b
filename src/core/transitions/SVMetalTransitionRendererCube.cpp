/*
 * Draws both slides as cube faces, with the geometry computed once in loadResources from the
 * restricted angle and the stage size. Each frame then asks that geometry for a matrix and a
 * shading colour per face, so a changed angle or size takes effect only after another load.
 */
#include "SVMetalTransitionRendererCube.h"

SVMetalTransitionRendererCube::SVMetalTransitionRendererCube(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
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

void SVMetalTransitionRendererCube::drawFrame(Frame &frame, double transitionFraction)
{
    const double p = SVCubeTransitionGeometry::easedFraction(transitionFraction);
    // The face turning away first, the one turning in over it.
    for (const Kind kind : drawingOrder(false)) {
        const bool isIncoming = kind == Kind::incoming;
        // The matrix takes the raw fraction, the shading the eased one. Both fields are
        // overwritten for each face, so they must be set before its drawSide call.
        frame.vertex.layerToStageMatrix = m_cube.faceMatrix(transitionFraction, isIncoming, reversed());
        frame.transition.color = shadingColor(p, isIncoming);
        drawSide(kind, frame);
    }
}
