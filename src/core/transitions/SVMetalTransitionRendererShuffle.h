#pragma once

#include "SVMetalTransitionRendererSpatial.h"
#include "SVShuffleTransitionGeometry.h"

// The two slides trade places like shuffled cards along a circular path in depth.
class SVMetalTransitionRendererShuffle : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererShuffle(const SVStageTransitionValues &transitionValues,
                                     const SVStageSettingsValues &settingsValues);

    // Fixed on load.
    const SVShuffleTransitionGeometry &path() const { return m_path; }
    SVFloat4x4 matrix(double pathAngle, Kind kind) const;
    SVFloat4 color(double easedFraction, Kind kind) const;

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;

private:
    SVShuffleTransitionGeometry m_path;
};
