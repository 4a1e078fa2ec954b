#include "SVMetalTransitionRendererTopple.h"

#include "SVToppleTransitionGeometry.h"

SVMetalTransitionRendererTopple::SVMetalTransitionRendererTopple(const SVStageTransitionValues &transitionValues,
                                                                 const SVStageSettingsValues &settingsValues)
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

void SVMetalTransitionRendererTopple::drawFrame(Frame &frame, double transitionFraction)
{
    // The slide standing still first, the turning one over it.
    for (const Kind kind : drawingOrder(SVToppleTransitionGeometry::incomingFirst(reversed()))) {
        frame.vertex.layerToStageMatrix = matrix(transitionFraction, kind);
        frame.transition.color = color(transitionFraction, kind);
        drawSide(kind, frame);
    }
}
