#pragma once

#include "SVBarnDoorTransitionGeometry.h"
#include "SVMetalTransitionRendererSpatial.h"

// The outgoing slide splits into two doors that swing open or slide apart over the incoming slide.
class SVMetalTransitionRendererBarnDoor : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererBarnDoor(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    // Fixed on load.
    SVBarnDoorTransitionGeometry::Style style() const { return m_style; }
    SVFloat4 shadingColor(double fraction) const { return SVBarnDoorTransitionGeometry::shadingColor(fraction); }

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;
    void unloadResources() override;

private:
    SVBarnDoorTransitionGeometry::Style m_style = SVBarnDoorTransitionGeometry::Style::swing;
    BufferPtr m_doorsBuffer;
};
