#pragma once

#include "transitions/SVMetalTransitionRendererCut.h"

#include "platform/foundation/KVO.h"

#include <memory>
#include <vector>

class SVSlideObject;

// Puts the editing stage's slide on the screen: the incoming stage texture alone, over the whole view,
// with the slide effects (grayscale, sepia, vignette, film, video) of the slide being edited, which it
// observes and redraws on.
class SVAuthoringSlideRenderer : public SVMetalTransitionRendererCut {
public:
    SVAuthoringSlideRenderer(const SVStageTransitionValues &transitionValues,
                             const SVStageSettingsValues &settingsValues);
    explicit SVAuthoringSlideRenderer(const SVStageSettingsValues &settingsValues);

    std::shared_ptr<SVSlideObject> slideObject() const { return m_slideObject.lock(); }
    // Ends the observation of the previous slide; none observes nothing.
    virtual void updateKVO(const std::shared_ptr<SVSlideObject> &slide);
    // Coalesced on the main queue: updateValues(), then the redraw.
    virtual void updateValuesAndRedrawView();
    // The slide's effect values into the incoming side; nothing without a slide.
    virtual void updateValues();
    virtual void redrawView();

    // The outgoing fraction is not used: the editing stage shows one slide.
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

    // The view measured in stage units, as two triangles (and twice that, texture coordinates -0.5 … 1.5).
    static std::vector<SVVertex> viewQuadVertices(double halfWidth, double halfHeight);
    static std::vector<SVVertex> extendedViewQuadVertices(double halfWidth, double halfHeight);

protected:
    void buildVertexBuffer() override;

private:
    void addObservers(const std::shared_ptr<SVSlideObject> &slide, const QStringList &keys, const QString &prefix);

    std::weak_ptr<SVSlideObject> m_slideObject;
    std::vector<platform::KVO> m_observers;
};
