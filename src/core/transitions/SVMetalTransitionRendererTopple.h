#pragma once

#include "SVMetalTransitionRendererSpatial.h"

// The outgoing slide tips over like a falling board; reversed, the incoming one rises into place.
class SVMetalTransitionRendererTopple : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererTopple(const SVStageTransitionValues &transitionValues,
                                    const SVStageSettingsValues &settingsValues);

    SVFloat4x4 matrix(double fraction, Kind kind) const;
    SVFloat4 color(double fraction, Kind kind) const;
    // The projective map (upper 3 x 3, by columns) from the texture coordinates of the stage to those of a
    // slide of that size placed by `placement`, at the same point of the view; edge-on, a map that sends
    // every point behind the viewer.
    static SVFloat4x4 stageToSlideMap(const SVFloat4x4 &viewProjection, const SVFloat4x4 &placement, double width,
                                      double height);

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
};
