#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <array>
#include <memory>

// The picture wobbles and collapses like an old tube set switched off.
class SVMetalTransitionRendererBrokenTube : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBrokenTube(const SVStageTransitionValues &transitionValues,
                                        const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    // The collapse of the outgoing picture into a line and a dot, then the incoming picture growing out of it.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

    // The base frame, through the variant of the pipeline that leaves out what the record makes nothing of.
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

    // The part of the transition the collapse takes.
    static constexpr double dividerFraction = 0.75;

    // What a frame's record leaves out of the picture: a slide of weight 0 (only one is read), the wobble
    // of strength or amplitude 0, the glowing line of value or strength 0. Each left-out part adds exactly
    // nothing to the picture, so each variant draws the same pixels as the full function.
    struct Variant {
        enum Slides { both, onlyOutgoing, onlyIncoming };
        Slides slides = both;
        bool wobble = true;
        bool glow = true;

        static Variant of(const SVMetalUniformsTransition &record);
        int index() const { return int(slides) * 4 + (wobble ? 2 : 0) + (glow ? 1 : 0); }
    };
    // The variant's pipeline of the view's context, built on first use; none without a context.
    RenderPipelinePtr variantPipeline(const Variant &variant) const;

protected:
    void unloadResources() override;

private:
    mutable std::weak_ptr<SVMetalContext> m_pipelineContext;
    mutable std::array<RenderPipelinePtr, 12> m_variants;
    mutable std::array<bool, 12> m_variantsTried{};
};
