#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <utility>

// The outgoing slide zooms towards the viewer and gives way to the incoming one.
class SVMetalTransitionRendererZoom : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererZoom(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // The scales of the slide drawn first and of the one drawn over it at the eased fraction. A zoom
    // factor of 0 or below (or not a number) cannot scale a picture and counts as 1.
    static std::pair<double, double> scales(double easedFraction, double amount);
};
