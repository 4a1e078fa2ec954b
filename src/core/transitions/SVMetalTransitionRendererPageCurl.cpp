#include "SVMetalTransitionRendererPageCurl.h"

#include "SVPageCurlTransitionUniforms.h"
#include "model/SVColor.h"

#include <algorithm>
#include <limits>

SVMetalTransitionRendererPageCurl::SVMetalTransitionRendererPageCurl(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::pageCurl, transitionValues, settingsValues)
{
}

SVMetalTransitionRendererPageCurl::RenderPipelinePtr SVMetalTransitionRendererPageCurl::renderPipeline() const
{
    const auto metal = context();
    if (!metal || transitionValues().pageCurlShadow > 0)
        return contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
    // The catalogue's pipeline draws when the variant cannot be built.
    const auto withoutShadow =
        variantPipeline(QStringLiteral("fragmentTransitionPageCurl"), {QStringLiteral("WITHOUT_SHADOW")});
    return withoutShadow ? withoutShadow : contextPipeline(SVMetalContext::Pipeline::transitionPageCurl);
}

SVMetalUniformsTransition SVMetalTransitionRendererPageCurl::transitionUniforms(double fraction) const
{
    const auto &values = transitionValues();
    return SVPageCurlTransitionUniforms::fill(SVMetalTransitionRenderer::transitionUniforms(fraction), fraction,
                                              stageAspectRatio(), values.pageCurlAngle, values.pageCurlShadow,
                                              values.pageCurlBacksideColor);
}

namespace {

// A point of the stage's outline in texture coordinates, with its distance ahead of the curl line; a point
// where the outline crosses a band's edge carries that edge's value exactly.
struct OutlinePoint {
    float u;
    float v;
    float ahead;
};

} // namespace

SVMetalTransitionRendererPageCurl::Bands
SVMetalTransitionRendererPageCurl::bands(const SVMetalUniformsTransition &uniforms, float width, float height)
{
    // The distance ahead of the curl line as the fragment function measures it, in stage units of height 1.
    const float a = uniforms.aspectRatio;
    const float aheadX = -uniforms.curlLine.x;
    const float aheadY = -uniforms.curlLine.y;
    const auto distance = [&](float u, float v) {
        return (u * a - uniforms.curlLine.z) * aheadX + (v - uniforms.curlLine.w) * aheadY;
    };
    const float radius = std::max(uniforms.curlParameter * 0.3f, 1e-3f);
    // Fragments are classified by their centres as interpolated; the cylinder's band is widened by a
    // margin far beyond any interpolation error, so that the other two bands hold only fragments clearly
    // ahead of the line or behind the cylinder.
    const float margin = 2e-3f;
    const std::array<float, 2> edges{margin, -radius - margin};

    // The outline counter-clockwise (the stage is drawn with back faces culled), with the points where it
    // crosses the bands' edges, each computed from the corner earlier in the outline to the later one.
    const std::array<std::array<float, 2>, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    std::vector<OutlinePoint> outline;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto &from = corners[i];
        const auto &to = corners[(i + 1) % corners.size()];
        const float d0 = distance(from[0], from[1]);
        const float d1 = distance(to[0], to[1]);
        outline.push_back({from[0], from[1], d0});
        std::vector<float> crossings;
        for (const float edge : edges) {
            if ((d0 < edge && d1 > edge) || (d0 > edge && d1 < edge))
                crossings.push_back(edge);
        }
        // Along the side in the order of its points.
        std::sort(crossings.begin(), crossings.end(), [&](float x, float y) { return d1 > d0 ? x < y : x > y; });
        for (const float edge : crossings) {
            const float t = (edge - d0) / (d1 - d0);
            outline.push_back({from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, edge});
        }
    }

    Bands result;
    const float infinity = std::numeric_limits<float>::infinity();
    const std::array<std::array<float, 2>, 3> ranges{
        {{edges[0], infinity}, {edges[1], edges[0]}, {-infinity, edges[1]}}};
    for (std::size_t band = 0; band < ranges.size(); ++band) {
        // The slab of the band cut from the convex outline is convex: a fan of its points in outline order.
        std::vector<SVVertex> polygon;
        for (const OutlinePoint &point : outline) {
            if (point.ahead >= ranges[band][0] && point.ahead <= ranges[band][1])
                polygon.emplace_back((point.u - 0.5f) * width, (point.v - 0.5f) * height, point.u, point.v);
        }
        result.first[band] = int(result.vertices.size());
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
            result.vertices.push_back(polygon[0]);
            result.vertices.push_back(polygon[i]);
            result.vertices.push_back(polygon[i + 1]);
        }
        result.count[band] = int(result.vertices.size()) - result.first[band];
    }
    return result;
}

void SVMetalTransitionRendererPageCurl::renderTransition(double transitionFraction,
                                                         double outgoingSlideLifetimeFraction,
                                                         double incomingSlideLifetimeFraction,
                                                         const std::optional<SVTime> &systemTime)
{
    if (!ensureLoaded())
        return;
    updateEffectsFilters(systemTime);
    const SVMetalUniformsTransition transition = transitionUniforms(transitionFraction);
    const SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsEffects outgoing = effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction);
    const SVMetalUniformsEffects incoming = effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction);
    const RenderPipelinePtr whole = renderPipeline();
    const Bands split = bands(transition, float(settingsValues().width), float(settingsValues().height));
    const BufferPtr buffer = makeVertexBuffer(split.vertices);
    const QStringList shadow =
        transitionValues().pageCurlShadow > 0 ? QStringList{} : QStringList{QStringLiteral("WITHOUT_SHADOW")};
    const QString function = QStringLiteral("fragmentTransitionPageCurl");
    const std::array<RenderPipelinePtr, 3> pipelines{
        variantPipeline(function, {QStringLiteral("AHEAD_OF_ROLL")}), whole,
        variantPipeline(function, shadow + QStringList{QStringLiteral("BEHIND_ROLL")})};
    // Without the bands' variants (or their buffer) the whole curl draws the stage quad.
    if (!buffer || !pipelines[0] || !pipelines[2]) {
        drawDoubleTextures(whole, vertexBuffer(), 0, 6, vertex, transition, outgoing, incoming);
        return;
    }
    for (std::size_t band = 0; band < pipelines.size(); ++band) {
        if (split.count[band] > 0)
            drawDoubleTextures(pipelines[band], buffer, split.first[band], split.count[band], vertex, transition,
                               outgoing, incoming);
    }
}
