#pragma once

#include "SVSlideEffectValues.h"
#include "SVTime.h"

#include <QSizeF>
#include <optional>

#include <memory>

class SVStageViewProtocol;
namespace platform {
class DispatchGroup;
}

// What the engine uses of a transition renderer: the slide-level effects of the slide that leaves and of
// the slide that comes in, the direction, and the two calls of each frame. The render call draws the
// transition from the outgoing and the incoming layer pass into the frame's pass.
class SVTransitionRendererProtocol {
public:
    virtual ~SVTransitionRendererProtocol() = default;

    virtual const SVSlideEffectValues &outgoingSlideEffectValues() const = 0;
    virtual void setOutgoingSlideEffectValues(const SVSlideEffectValues &values) = 0;
    virtual const SVSlideEffectValues &incomingSlideEffectValues() const = 0;
    virtual void setIncomingSlideEffectValues(const SVSlideEffectValues &values) = 0;
    // Play the transition backwards.
    virtual bool reversed() const = 0;
    virtual void setReversed(bool reversed) = 0;
    virtual void prepareTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                   double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) = 0;
    virtual void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                  double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) = 0;
    // Whether, once over, it draws the incoming stage texture as it is and nothing else, so that the slide
    // may be drawn straight into the frame in its place (SVFramePass::layersIntoFrame).
    virtual bool drawsOnlyTheSlideOnceOver() const { return false; }
    // Whether it draws the outgoing stage texture weighted by 1 - fraction plus the incoming one weighted by
    // the fraction, over the stage and nothing else (without slide effects and played forwards), so that two
    // slides that each cover the frame opaquely may be drawn straight into the frame in its place
    // (SVFramePass::crossFadeIntoFrame).
    virtual bool drawsAsCrossFade() const { return false; }
    virtual void resize(const QSizeF &size) = 0;
    // Points of padding around the stage.
    virtual void setMaskPadding(float padding) = 0;
    // The stage view it draws into, held weakly.
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view) = 0;
    // Loads the GPU resources at once; with a group, the group is entered while loading.
    virtual void load(platform::DispatchGroup *group = nullptr) = 0;
};
