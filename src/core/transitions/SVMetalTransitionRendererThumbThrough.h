#pragma once

#include "SVMetalTransitionRendererSpatial.h"
#include "SVThumbThroughTransitionGeometry.h"

// The slides are thumbed through like photographs in a pile, each swinging about a pivot beside the stage.
class SVMetalTransitionRendererThumbThrough : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererThumbThrough(const SVTransitionObject::Values &transitionValues,
                                          const SVSettings::Values &settingsValues);

    // Fixed on load.
    const SVThumbThroughTransitionGeometry &pile() const { return m_pile; }
    SVFloat4x4 matrix(double easedFraction, Kind kind) const;
    SVFloat4 color(double easedFraction, Kind kind) const;

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

protected:
    void loadResources() override;

private:
    SVThumbThroughTransitionGeometry m_pile;
};
