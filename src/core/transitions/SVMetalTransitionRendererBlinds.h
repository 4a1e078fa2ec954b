#pragma once

#include "SVBlindsTransitionGeometry.h"
#include "SVMetalTransitionRendererSpatial.h"

// Parallel stripes turn over one after another, the outgoing slide on their fronts and the incoming one
// on their backs.
class SVMetalTransitionRendererBlinds : public SVMetalTransitionRendererSpatial {
public:
    SVMetalTransitionRendererBlinds(const SVStageTransitionValues &transitionValues,
                                    const SVStageSettingsValues &settingsValues);

    // Fixed on load.
    int stripeCount() const { return m_stripeCount; }
    const SVBlindsTransitionGeometry::Timing &timing() const { return m_timing; }
    // The stripes drawn now: those of the restricted angle, or reversed those of the opposite angle, each
    // with the turn and shades of its own angle.
    const SVBlindsTransitionGeometry::Mesh &stripes() const { return reversed() ? m_reversedStripes : m_stripes; }
    // The turn of one stripe of the stripes drawn now, in degrees.
    double angle(double fraction, int stripe, Kind kind) const;
    // The colour factor of one side of a stripe at that turn.
    SVFloat4 shadingColor(double angle, Kind kind) const;

protected:
    void drawFrame(Frame &frame, double transitionFraction) override;
    void loadResources() override;
    void unloadResources() override;

private:
    int m_stripeCount = 0;
    SVBlindsTransitionGeometry::Timing m_timing;
    SVBlindsTransitionGeometry::Mesh m_stripes;
    SVBlindsTransitionGeometry::Mesh m_reversedStripes;
    BufferPtr m_stripeBuffer;
    BufferPtr m_reversedStripeBuffer;
};
