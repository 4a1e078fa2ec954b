#pragma once

#include "SVMetalTransitionRendererSpatial.h"
#include "SVThumbThroughTransitionGeometry.h"

// The slides are thumbed through like photographs in a pile, each swinging about a pivot beside the stage.
class SVMetalTransitionRendererThumbThrough : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererThumbThrough(const SVStageTransitionValues &transitionValues,
                                          const SVStageSettingsValues &settingsValues);

    // Fixed on load.
    const SVThumbThroughTransitionGeometry &pile() const { return m_pile; }
    SVFloat4x4 matrix(double easedFraction, Kind kind) const;
    SVFloat4 color(double easedFraction, Kind kind) const;

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;

private:
    SVThumbThroughTransitionGeometry m_pile;
};
