/*
 * Runs the part of a frame that its subclasses share and draws single slides for them.
 * renderTransition() has beginFrame() check the resources and gather the records, then hands them
 * to the subclass's drawFrame(). That places and colours a slide in the records and calls
 * drawSide(), which picks the pipeline for the side and its shadow.
 */
#include "SVMetalTransitionRendererSpatial.h"

SVMetalTransitionRendererSpatial::RenderPipelinePtr SVMetalTransitionRendererSpatial::sidePipeline(Kind kind,
                                                                                                   bool shadow) const
{
    // One variant per side, so that a fragment reads only its own slide's texture.
    QStringList defines{kind == Kind::outgoing ? QStringLiteral("OUTGOING") : QStringLiteral("INCOMING")};
    if (shadow)
        defines << QStringLiteral("SHADOW");
    return variantPipeline(QStringLiteral("fragmentTransitionSide"), defines);
}

std::optional<SVMetalTransitionRendererSpatial::Frame>
SVMetalTransitionRendererSpatial::beginFrame(double transitionFraction, double outgoingSlideLifetimeFraction,
                                             double incomingSlideLifetimeFraction,
                                             const std::optional<SVTime> &systemTime)
{
    const auto metal = context();
    // The context is tested before its textures are read, and ensureLoaded() comes last, so
    // nothing is loaded while a texture is missing.
    if (!metal || !metal->outgoingStageTexture() || !metal->incomingStageTexture() || !ensureLoaded())
        return std::nullopt;
    // The filters are brought up to the time before the effects records are built. The values that
    // follow must keep the order of Frame's fields.
    updateEffectsFilters(systemTime);
    return Frame{vertexUniforms(), SVMetalTransitionRenderer::transitionUniforms(transitionFraction),
                 effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction),
                 effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction)};
}

void SVMetalTransitionRendererSpatial::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                        double incomingSlideLifetimeFraction,
                                                        const std::optional<SVTime> &systemTime)
{
    auto frame =
        beginFrame(transitionFraction, outgoingSlideLifetimeFraction, incomingSlideLifetimeFraction, systemTime);
    // The frame is passed by reference for drawFrame() to alter, and lives for this call only.
    if (frame)
        drawFrame(*frame, transitionFraction);
}

void SVMetalTransitionRendererSpatial::drawSide(Kind kind, const Frame &frame, const BufferPtr &buffer, int vertexStart,
                                                int vertexCount, bool shadow)
{
    // The selector goes into a copy, so the caller's frame keeps its own record and can be used
    // for the other side next.
    SVMetalUniformsTransition transition = frame.transition;
    transition.sideSelector = kind == Kind::outgoing ? SVFloat2{1, 0} : SVFloat2{0, 1};
    drawDoubleTextures(sidePipeline(kind, shadow), buffer, vertexStart, vertexCount, frame.vertex, transition,
                       frame.outgoing, frame.incoming);
}

void SVMetalTransitionRendererSpatial::drawSide(Kind kind, const Frame &frame, bool shadow)
{
    // A shadow reaches beyond the slide, so it needs the larger quad. The caller must have set
    // shadowOuterSize in the frame by then, as that size chooses the buffer.
    drawSide(kind, frame, shadow ? shadowVertexBuffer(frame.transition.shadowOuterSize) : vertexBuffer(), 0, 6, shadow);
}

std::array<SVMetalTransitionRendererSpatial::Kind, 2> SVMetalTransitionRendererSpatial::drawingOrder(bool incomingFirst)
{
    if (incomingFirst)
        return {Kind::incoming, Kind::outgoing};
    return {Kind::outgoing, Kind::incoming};
}
