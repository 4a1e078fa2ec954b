/*
 * Draws two cards that swap depth order on the way, leaving the path, the colours and the order to
 * SVShuffleTransitionGeometry. loadResources() fixes the path for the stage, and drawFrame() then
 * asks it for each card's placement and colour. The base class calls drawFrame() with records made
 * anew for the frame, so what is changed in them does not reach the next one.
 */
#include "SVMetalTransitionRendererShuffle.h"

SVMetalTransitionRendererShuffle::SVMetalTransitionRendererShuffle(const SVStageTransitionValues &transitionValues,
                                                                   const SVStageSettingsValues &settingsValues)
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

void SVMetalTransitionRendererShuffle::drawFrame(Frame &frame, double transitionFraction)
{
    // Colour and drawing order follow the eased fraction t, placement the path angle made from it;
    // only the angle takes the reversed sense into account.
    const double t = SVShuffleTransitionGeometry::easedFraction(transitionFraction);
    const double alpha = m_path.pathAngle(t, reversed());
    // This comes before the loop because drawSide() picks the shadow's quad by the record's
    // shadowOuterSize.
    m_path.shadow.apply(frame.transition);
    // The card drawn second lies on top: the outgoing one during the first half.
    for (const Kind kind : drawingOrder(SVShuffleTransitionGeometry::incomingFirst(t))) {
        frame.vertex.layerToStageMatrix = matrix(alpha, kind);
        frame.transition.color = color(t, kind);
        drawSide(kind, frame, m_path.shadow.shouldDrawShadow);
    }
}
