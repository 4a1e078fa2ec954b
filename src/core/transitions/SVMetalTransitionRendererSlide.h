#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <QPointF>

// The incoming slide slides in over the outgoing one.
class SVMetalTransitionRendererSlide : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererSlide(const SVStageTransitionValues &transitionValues,
                                   const SVStageSettingsValues &settingsValues);

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // The moving slide's offset when it and its shadow are wholly off the stage; whether it casts a shadow;
    // half the stage and the half sizes where the shadow begins and ends. Set on load.
    QPointF direction() const { return m_direction; }
    bool shouldDrawShadow() const { return m_shouldDrawShadow; }
    SVFloat2 layerSize() const { return m_layerSize; }
    SVFloat2 shadowInnerSize() const { return m_shadowInnerSize; }
    SVFloat2 shadowOuterSize() const { return m_shadowOuterSize; }

    // The shadow's size as a share of the smaller stage side.
    static constexpr double shadowSize = 0.05;

protected:
    void loadResources() override;

private:
    QPointF m_direction;
    bool m_shouldDrawShadow = false;
    SVFloat2 m_layerSize;
    SVFloat2 m_shadowInnerSize;
    SVFloat2 m_shadowOuterSize;
};
