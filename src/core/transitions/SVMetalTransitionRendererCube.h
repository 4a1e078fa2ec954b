#pragma once

#include "SVCubeTransitionGeometry.h"
#include "SVMetalTransitionRendererSpatial.h"

// The two slides are faces of a turning cube.
class SVMetalTransitionRendererCube : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererCube(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    // The cube of the transition's angle, fixed on load.
    const SVCubeTransitionGeometry &cube() const { return m_cube; }
    SVFloat4 shadingColor(double fraction, bool incoming) const;

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

protected:
    void loadResources() override;

private:
    SVCubeTransitionGeometry m_cube;
};
