/*
 * Turns the transition fraction into one uniforms record per frame and draws it with a pipeline
 * trimmed to that record. renderTransition computes the record, Variant::of reads from it which
 * slides, wobble and glow still count, and variantPipeline fetches or builds the pipeline for that
 * combination. Those pipelines are cached in mutable members tied to one context, and
 * unloadResources empties the cache. The same record must choose the variant and go to the draw,
 * since a trimmed pipeline ignores the parts it was built without.
 */
#include "SVMetalTransitionRendererBrokenTube.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SVMetalTransitionRendererBrokenTube::SVMetalTransitionRendererBrokenTube(
    const SVStageTransitionValues &transitionValues, const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::brokenTube, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererBrokenTube::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionBrokenTube);
}

SVMetalTransitionRendererBrokenTube::Variant
SVMetalTransitionRendererBrokenTube::Variant::of(const SVMetalUniformsTransition &record)
{
    Variant variant;
    // The outgoing weight is tested first, so a record with both weights 0, as at fraction 0.75,
    // counts as onlyIncoming.
    if (record.outgoingAlpha == 0.0f)
        variant.slides = onlyIncoming;
    else if (record.incomingAlpha == 0.0f)
        variant.slides = onlyOutgoing;
    variant.wobble = record.brokenTubeWobble.x != 0.0f && record.brokenTubeWobble.y != 0.0f;
    variant.glow = record.brokenTubeCollapseValue != 0.0f && record.brokenTubeCollapse[1] != 0.0f;
    return variant;
}

SVMetalTransitionRenderer::RenderPipelinePtr
SVMetalTransitionRendererBrokenTube::variantPipeline(const Variant &variant) const
{
    const auto metal = context();
    if (!metal)
        return nullptr;
    // The cached pipelines belong to the context that built them, so another context empties the
    // cache. Holding it weakly keeps this renderer from prolonging the context's life.
    if (m_pipelineContext.lock() != metal) {
        m_pipelineContext = metal;
        m_variants = {};
        m_variantsTried = {};
    }
    // Each built when first drawn with, once even when it cannot be built.
    const auto index = std::size_t(variant.index());
    RenderPipelinePtr &pipeline = m_variants[index];
    if (!m_variantsTried[index]) {
        m_variantsTried[index] = true;
        QStringList defines;
        if (variant.slides == Variant::onlyOutgoing)
            defines << QStringLiteral("ONLY_OUTGOING");
        if (variant.slides == Variant::onlyIncoming)
            defines << QStringLiteral("ONLY_INCOMING");
        if (!variant.wobble)
            defines << QStringLiteral("WITHOUT_WOBBLE");
        if (!variant.glow)
            defines << QStringLiteral("WITHOUT_GLOW");
        // No defines means both slides with wobble and glow, which is what the context's ready
        // pipeline draws.
        pipeline = defines.isEmpty() ? renderPipeline()
                                     : metal->buildPipeline(QStringLiteral("vertexGeneric"),
                                                            QStringLiteral("fragmentTransitionBrokenTube"),
                                                            platform::gpu::BlendState::premultipliedOver(), defines);
    }
    return pipeline;
}

void SVMetalTransitionRendererBrokenTube::unloadResources()
{
    SVMetalTransitionRenderer::unloadResources();
    m_pipelineContext.reset();
    m_variants = {};
    // Clearing the marks as well lets a variant that failed to build be tried again.
    m_variantsTried = {};
}

void SVMetalTransitionRendererBrokenTube::renderTransition(double transitionFraction,
                                                           double outgoingSlideLifetimeFraction,
                                                           double incomingSlideLifetimeFraction,
                                                           const std::optional<SVTime> &systemTime)
{
    updateEffectsFilters(systemTime);
    const SVMetalUniformsTransition record = transitionUniforms(transitionFraction);
    ensureLoaded();
    drawDoubleTextures(variantPipeline(Variant::of(record)), vertexBuffer(), 0, 6, vertexUniforms(), record,
                       effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction),
                       effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction));
}

SVMetalUniformsTransition SVMetalTransitionRendererBrokenTube::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    const double D = dividerFraction;
    const double p = fraction;
    // Up to the divider a runs from 0 to 1, after it b does, and c falls from 1 to 0 over the last
    // 5% before it. At fraction 0.73125, a is 0.975, b is 0 and c is 0.5. The 4 in b is 1 / (1 -
    // 0.75) and has to follow any change of dividerFraction.
    const double a = std::clamp(p / D, 0.0, 1.0);
    const double b = std::clamp((p - D) * 4.0, 0.0, 1.0);
    const double c = std::clamp(1.0 + (p - 0.95 * D) / (0.95 * D - D), 0.0, 1.0);
    const auto brightness = [&record](double x) {
        // Full size (x = 1) gives 1, half size 6.25, and a picture shrunk to nothing 16.
        const float k = float((4.0 - 3.0 * x) * (4.0 - 3.0 * x));
        record.color = {k, k, k, 1};
    };
    if (p < D) {
        const double s = 0.02 * a * std::sin(24.0 * a);
        // g shrinks from fraction 0.45 to about 0.525, h only from 0.5625 to about 0.6375, so one
        // direction has collapsed before the other starts. While g is 1, both glow values below
        // are exactly 0.
        const double g = std::clamp(1.0 - (a - 0.6) * 10.0, double(stageAspectRatio()) * 0.002, 1.0);
        const double h = std::clamp(1.0 - (a - 0.75) * 10.0, 0.002, 1.0);
        brightness(g);
        record.brokenTubeWobble = {0.4f, float(s), float(32.0 * std::numbers::pi), float(6.4 * std::numbers::pi)};
        record.brokenTubeCollapse[0] = float(0.1 * std::pow(a, 0.8));
        record.brokenTubeCollapse[1] = float(0.33 * std::pow(1.0 - g, 6.0));
        record.brokenTubeCollapseValue = float(8.0 * a * (1.0 - g));
        record.brokenTubeCollapseFactors = {0.5f, 0.5f, float(h), float(g)};
    } else {
        // The sixth power holds the incoming picture tiny for long: at fraction 0.875, b is 0.5
        // and q about 0.016, while its weight is already 0.25.
        const double q = std::pow(b, 6.0);
        brightness(q);
        record.brokenTubeCollapse[0] = float(0.1 * std::pow(a, 0.8));
        record.brokenTubeCollapse[1] = 0.0f;
        record.brokenTubeCollapseValue = 0.0f;
        record.brokenTubeCollapseFactors = {0.5f, 0.5f, float(q), float(q)};
    }
    record.outgoingAlpha = float(c);
    record.incomingAlpha = float(b * b);
    record.brokenTubeScale = 100.53096008f;
    return record;
}
