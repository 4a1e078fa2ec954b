#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <array>
#include <optional>

// The base of the kinds that move the two slides through space on geometry of their own (faces, boards,
// stripes, doors, strips, cards): each slide is drawn on its own with its colour factor in the record's
// `color`, through a pipeline that reads the one side's stage texture with that slide's effects, and with
// its drop shadow in the same pass when asked.
class SVMetalTransitionRendererSpatial : public SVMetalTransitionRenderer {
public:
    using SVMetalTransitionRenderer::SVMetalTransitionRenderer;

    // The pipeline of one side, with or without its shadow, of the view's context: built on first use with
    // the context current; none without a context or when the shader cannot be built.
    RenderPipelinePtr sidePipeline(Kind kind, bool shadow) const;

    // The frame's records, then the kind's drawing; nothing when the frame cannot be drawn.
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

protected:
    // The records of one frame; a kind sets the placement and colour factor of each slide before drawing it.
    struct Frame {
        SVMetalUniformsVertex vertex;
        SVMetalUniformsTransition transition;
        SVMetalUniformsEffects outgoing;
        SVMetalUniformsEffects incoming;
    };

    // Draws both slides of one frame at the transition fraction.
    virtual void drawFrame(Frame &frame, double transitionFraction) = 0;

    // The frame's records with the base's transition record, once the film effect's values are fresh for
    // the time; none when nothing can be drawn (no context, a stage texture missing, no buffers).
    std::optional<Frame> beginFrame(double transitionFraction, double outgoingSlideLifetimeFraction,
                                    double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime);
    // One slide over `vertexCount` vertices of `buffer`, with its shadow when `shadow` is true.
    void drawSide(Kind kind, const Frame &frame, const BufferPtr &buffer, int vertexStart, int vertexCount,
                  bool shadow = false);
    // The same over the stage quad, or with the shadow over the quad that the shadow covers.
    void drawSide(Kind kind, const Frame &frame, bool shadow = false);
    // The order in which two slides are drawn: the one drawn second lies on top.
    static std::array<Kind, 2> drawingOrder(bool incomingFirst);
};
