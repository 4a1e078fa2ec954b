/*
 * Holds what a transition needs between frames and leaves the picture to one class per kind. The
 * constructor fixes the kind, the transition's values and the settings; the slide effects and the
 * direction can be replaced at any time through their setters. A caller gets an instance from
 * make(), loads it, sets effects and direction, and then makes the frame calls with the fractions
 * of the moment. The template at the end binds each kind at compile time, and the aliases give
 * those classes plain names.
 */
#pragma once

#include "SVMetalRenderer.h"
#include "engine/SVTransitionRendererProtocol.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include <memory>

// The base of the transition renderers: the transition's and the slideshow's values, the slide-level
// effects of both slides, the direction, and the frame calls. The kinds differ only in the picture they
// will draw; until their drawing is filled in, the frame calls draw nothing.
class SVMetalTransitionRenderer : public SVMetalRenderer, public SVTransitionRendererProtocol {
public:
    // The kind is passed beside the values because the two may differ: make() hands over dissolve
    // for a transition whose own type is random or multiple.
    SVMetalTransitionRenderer(SVTransitionType kind, const SVTransitionObject::Values &transitionValues,
                              const SVSettings::Values &settingsValues);

    // The renderer of the transition's kind; dissolve for dissolve and for the pseudo kinds.
    static std::shared_ptr<SVMetalTransitionRenderer> make(const SVTransitionObject::Values &transitionValues,
                                                           const SVSettings::Values &settingsValues);

    // The kind that draws, which is the one to ask when it matters what is shown; the type inside
    // transitionValues() may be a pseudo kind.
    SVTransitionType kind() const { return m_kind; }
    const SVTransitionObject::Values &transitionValues() const { return m_transitionValues; }
    const SVSettings::Values &settingsValues() const { return m_settingsValues; }

    // Returns a reference to the member, so it shows what a later setter call stores; a caller
    // that needs the values of this moment must copy them.
    const SVSlideEffectValues &outgoingSlideEffectValues() const override { return m_outgoing; }
    void setOutgoingSlideEffectValues(const SVSlideEffectValues &values) override { m_outgoing = values; }
    const SVSlideEffectValues &incomingSlideEffectValues() const override { return m_incoming; }
    void setIncomingSlideEffectValues(const SVSlideEffectValues &values) override { m_incoming = values; }
    bool reversed() const override { return m_reversed; }
    void setReversed(bool reversed) override { m_reversed = reversed; }
    // The fractions and the time come in with each call and are not stored here, so an override
    // has to use them within the call.
    void prepareTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                           double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    void resize(const QSizeF &size) override;
    // The qualified name matters: an unqualified call would find this override again and recurse
    // without end. The same goes for setView().
    void setMaskPadding(float padding) override { SVMetalRenderer::setMaskPadding(padding); }
    void setView(const std::shared_ptr<SVStageViewProtocol> &view) override { SVMetalRenderer::setView(view); }
    // At once; with a group, the group is entered while loading.
    void load(platform::DispatchGroup *group = nullptr) override;

private:
    // Set by the constructor and without a setter, as are the values and settings below; another
    // transition needs another renderer.
    SVTransitionType m_kind;
    // Held as members of their own rather than as references, so the arguments of the constructor
    // need not outlive it.
    SVTransitionObject::Values m_transitionValues;
    SVSettings::Values m_settingsValues;
    // Default values until the setters are called. Each setter replaces one side only, so a
    // renderer used for a new pair of slides needs both. No lock guards this state, so setters and
    // frame calls on different threads must be kept apart by the caller.
    SVSlideEffectValues m_outgoing;
    SVSlideEffectValues m_incoming;
    // Nothing here sets it back, so a renderer that is used again keeps its last direction.
    bool m_reversed = false;
};

// One class per kind, so that each can get its own drawing.
template <SVTransitionType::Value Kind> class SVMetalTransitionRendererOf final : public SVMetalTransitionRenderer {
public:
    // The kind comes from the template argument, so class and kind() cannot disagree. A
    // specialization for one kind must be declared before makeKind() first uses that kind, or the
    // general template is instantiated instead.
    SVMetalTransitionRendererOf(const SVTransitionObject::Values &transitionValues,
                                const SVSettings::Values &settingsValues)
        : SVMetalTransitionRenderer(Kind, transitionValues, settingsValues)
    {
    }
};

using SVMetalTransitionRendererCut = SVMetalTransitionRendererOf<SVTransitionType::cut>;
using SVMetalTransitionRendererFade = SVMetalTransitionRendererOf<SVTransitionType::fade>;
using SVMetalTransitionRendererDissolve = SVMetalTransitionRendererOf<SVTransitionType::dissolve>;
using SVMetalTransitionRendererWipeLinear = SVMetalTransitionRendererOf<SVTransitionType::linearWipe>;
using SVMetalTransitionRendererSlide = SVMetalTransitionRendererOf<SVTransitionType::slide>;
using SVMetalTransitionRendererPush = SVMetalTransitionRendererOf<SVTransitionType::push>;
using SVMetalTransitionRendererFlip = SVMetalTransitionRendererOf<SVTransitionType::flip>;
using SVMetalTransitionRendererCube = SVMetalTransitionRendererOf<SVTransitionType::cube>;
using SVMetalTransitionRendererWipeCircular = SVMetalTransitionRendererOf<SVTransitionType::circularWipe>;
using SVMetalTransitionRendererWipeAngular = SVMetalTransitionRendererOf<SVTransitionType::angularWipe>;
using SVMetalTransitionRendererTwirl = SVMetalTransitionRendererOf<SVTransitionType::twirl>;
using SVMetalTransitionRendererZoom = SVMetalTransitionRendererOf<SVTransitionType::zoom>;
using SVMetalTransitionRendererAperture = SVMetalTransitionRendererOf<SVTransitionType::aperture>;
using SVMetalTransitionRendererShuffle = SVMetalTransitionRendererOf<SVTransitionType::shuffle>;
using SVMetalTransitionRendererTopple = SVMetalTransitionRendererOf<SVTransitionType::topple>;
using SVMetalTransitionRendererThumbThrough = SVMetalTransitionRendererOf<SVTransitionType::thumbThrough>;
using SVMetalTransitionRendererFlash = SVMetalTransitionRendererOf<SVTransitionType::flash>;
using SVMetalTransitionRendererPixelate = SVMetalTransitionRendererOf<SVTransitionType::pixelate>;
using SVMetalTransitionRendererBlinds = SVMetalTransitionRendererOf<SVTransitionType::blinds>;
using SVMetalTransitionRendererBrokenTube = SVMetalTransitionRendererOf<SVTransitionType::brokenTube>;
using SVMetalTransitionRendererBarnDoor = SVMetalTransitionRendererOf<SVTransitionType::barnDoor>;
using SVMetalTransitionRendererBlur = SVMetalTransitionRendererOf<SVTransitionType::blur>;
using SVMetalTransitionRendererPageCurl = SVMetalTransitionRendererOf<SVTransitionType::pageCurl>;
