#pragma once

#include "SVCubeTransitionGeometry.h"
#include "SVMetalTransitionRendererSpatial.h"

// The two slides are faces of a turning cube.
class SVMetalTransitionRendererCube : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererCube(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);

    // The cube of the transition's angle, fixed on load.
    const SVCubeTransitionGeometry &cube() const { return m_cube; }
    SVFloat4 shadingColor(double fraction, bool incoming) const;

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;

private:
    SVCubeTransitionGeometry m_cube;
};
