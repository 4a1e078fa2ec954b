/*
 * Draws two slides that swing past each other and swap depth order, with
 * SVThumbThroughTransitionGeometry giving the motion, the colours and the order. loadResources()
 * builds the pile from the stage size, direction and option, and drawFrame() uses it for both
 * slides. The frame's records are reused from one slide to the next, so placement and colour are
 * both set before each draw.
 */
#include "SVMetalTransitionRendererThumbThrough.h"

SVMetalTransitionRendererThumbThrough::SVMetalTransitionRendererThumbThrough(
    const SVStageTransitionValues &transitionValues, const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::thumbThrough, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererThumbThrough::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    m_pile = SVThumbThroughTransitionGeometry::forStage(double(settingsValues().width), double(settingsValues().height),
                                                        transitionValues().direction, transitionValues().option);
}

SVFloat4x4 SVMetalTransitionRendererThumbThrough::matrix(double easedFraction, Kind kind) const
{
    // The reversed sense enters only here; colour and drawing order depend on the eased fraction
    // alone.
    return m_pile.matrix(easedFraction, kind == Kind::incoming, reversed());
}

SVFloat4 SVMetalTransitionRendererThumbThrough::color(double easedFraction, Kind kind) const
{
    return SVThumbThroughTransitionGeometry::color(easedFraction, kind == Kind::incoming);
}

void SVMetalTransitionRendererThumbThrough::drawFrame(Frame &frame, double transitionFraction)
{
    const double t = SVThumbThroughTransitionGeometry::easedFraction(transitionFraction);
    // The shadow is put into the record once for both slides, ahead of the draws that size their
    // quad by it.
    m_pile.shadow.apply(frame.transition);
    // The slide drawn second lies on top: the outgoing one during the first half.
    for (const Kind kind : drawingOrder(SVThumbThroughTransitionGeometry::incomingFirst(t))) {
        frame.vertex.layerToStageMatrix = matrix(t, kind);
        frame.transition.color = color(t, kind);
        drawSide(kind, frame, m_pile.shadow.shouldDrawShadow);
    }
}
