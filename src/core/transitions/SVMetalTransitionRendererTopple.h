#pragma once

#include "SVMetalTransitionRendererSpatial.h"

// The outgoing slide tips over like a falling board; reversed, the incoming one rises into place.
class SVMetalTransitionRendererTopple : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererTopple(const SVStageTransitionValues &transitionValues,
                                    const SVStageSettingsValues &settingsValues);

    SVFloat4x4 matrix(double fraction, Kind kind) const;
    SVFloat4 color(double fraction, Kind kind) const;

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
};
