#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <QPointF>

// The incoming slide pushes the outgoing one off the stage.
class SVMetalTransitionRendererPush : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPush(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // Where one slide stands at the fraction: a translation in stage units, depth in z.
    SVFloat4x4 matrix(double fraction, Kind kind) const;

    // One stage extent along the push; the share of the transition flown back at each end, the depth
    // then and the gap between the slides as a share of an extent. Set on load.
    QPointF direction() const { return m_direction; }
    double flyBackFraction() const { return m_flyBackFraction; }
    double flyBackDistance() const { return m_flyBackDistance; }
    double pushGap() const { return m_pushGap; }

protected:
    void loadResources() override;

private:
    QPointF m_direction;
    double m_flyBackFraction = 0.0;
    double m_flyBackDistance = 0.0;
    double m_pushGap = 0.0;
};
