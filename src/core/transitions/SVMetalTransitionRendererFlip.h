#pragma once

#include "SVFlipTransitionGeometry.h"
#include "SVMetalTransitionRendererSpatial.h"

// The stage turns over like a card, or in strips one after another, the incoming slide on its back.
class SVMetalTransitionRendererFlip : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererFlip(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);

    // Fixed on load.
    const SVFlipTransitionGeometry &flip() const { return m_flip; }
    SVFloat4 shadingColor(double fraction) const { return SVFlipTransitionGeometry::shadingColor(fraction); }

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;
    void unloadResources() override;

private:
    SVFlipTransitionGeometry m_flip;
    BufferPtr m_stripedVertexBuffer;
};
