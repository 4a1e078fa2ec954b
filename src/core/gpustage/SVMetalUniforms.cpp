#include "SVMetalUniforms.h"

#include "SVMetalContext.h"
#include "engine/SVLayerEffectValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Every byte zero, padding included: the shaders read a bool as the low byte of a whole word.
template <class Record> void clear(Record *record)
{
    std::memset(static_cast<void *>(record), 0, sizeof(Record));
}

SVFloat4 narrowed(const SVColor::Values &color)
{
    return {float(color.r), float(color.g), float(color.b), float(color.a)};
}

// The trapezoid of a key window: the x of its curve's first four points, 0 in lanes without a point,
// opened a little at both feet.
SVFloat4 keyRange(const SVEnvelope::Curve &curve)
{
    std::array<float, 4> x{0, 0, 0, 0};
    for (std::size_t i = 0; i < 4 && i < curve.points.size(); ++i)
        x[i] = float(curve.points[i].x);
    return {x[0] - 0.001f, x[1], x[2], x[3] + 0.001f};
}

SVFloat4 widened(const SVFloat4 &range, float by)
{
    return {range.x - by, range.y - by, range.z + by, range.w + by};
}

} // namespace

SVFloat4 shaderColor(const SVColor::Values &c)
{
    return {float(SVColor::linear2sRGB(c.r) * c.a), float(SVColor::linear2sRGB(c.g) * c.a),
            float(SVColor::linear2sRGB(c.b) * c.a), float(c.a)};
}

SVMetalUniformsVertex::SVMetalUniformsVertex(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    layerToStageMatrix = layerToMaskMatrix = viewProjectionMatrix = rotationMatrix = SVFloat4x4::identity();
}

SVMetalUniformsLayer::SVMetalUniformsLayer(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    opacity = 1;
    maskOpacity = 1;
    strokeColor = {1, 1, 1, 1};
    shadowColor = {0, 0, 0, 1};
}

SVMetalUniformsEffects::SVMetalUniformsEffects(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    lensDistortionCenter = lensDistortionAspect = lensDistortionParameters = {0.5f, 0.5f};
    colorMatrix = SVFloat4x4::identity();
    contrastOffset = 1;
    gammaOffset = 1;
    colorCorrectionGamma = 1;
    grayscaleWeights = {0.299f, 0.587f, 0.114f, 1};
    sepiaStrength = 1;
    sepiaColor = {1, 1, 1, 1};
    vignetteInverseFactor = 1;
    vignetteInnerRadius = {0.7f, 0.7f};
    vignetteOuterRadius = {1, 1};
    filmGrainScale = {1, 1};
    filmScratches[3] = 2;
    filmBlotchSize = {1, 1};
    filmFlicker = 1;
    videoLines[1] = videoLines[2] = videoLines[3] = 1;
    videoFlicker = 1;
    chromaKeyDespillColor = {1, 1, 1, 1};
}

void SVMetalUniformsEffects::setChromaKey(const SVLayerEffectValues::ChromaKey &key)
{
    if (!key.enabled)
        return;
    chromaKeyEnabled = true;
    chromaKeyHueRange = keyRange(key[&SVChromaKeyEffectValues::maskHue]);
    chromaKeySaturationRange = keyRange(key[&SVChromaKeyEffectValues::maskSat]);
    chromaKeyLumaRange = keyRange(key[&SVChromaKeyEffectValues::maskLuma]);
    const float despill = float(key[&SVChromaKeyEffectValues::despillFactor]);
    chromaKeyDespillFactor = despill;
    const float margin = despill * 0.1f + 0.05f;
    chromaKeyHueDespillRange = widened(chromaKeyHueRange, 0.1f * margin);
    chromaKeySaturationDespillRange = widened(chromaKeySaturationRange, margin);
    chromaKeyLumaDespillRange = widened(chromaKeyLumaRange, margin);
    chromaKeyDespillColor = shaderColor(key[&SVChromaKeyEffectValues::despillColor]);
}

SVMetalUniformsTransition::SVMetalUniformsTransition(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    incomingAlpha = 1;
    sideSelector = {0, 1};
    color = {1, 1, 1, 1};
    parameters = {1, 1, 1, 1};
    aspectRatio = 1;
    sectorSelector[1] = sectorSelector[3] = 1;
    brokenTubeScale = 1;
    brokenTubeCollapseFactors = {0.5f, 0.5f, 1, 1};
    curlAngle = 1.2f;
    curlParameter = 0.3f;
    curlShadowParameter = 0.4f;
    shadowColor = {0, 0, 0, 1};
}

SVMetalUniformsSelection::SVMetalUniformsSelection(const SVMetalContext *context, double stageViewScale, QSizeF size,
                                                   double zoom, double dashesPadding)
{
    clear(this);
    edgeColor = {0, 0, 0, 1};
    frameColor = {1, 1, 1, 1};
    if (!context) {
        innerEdgeMin = innerEdgeMax = layerEdgeMin = layerEdgeMax = viewEdgeMin = {1, 1};
        outerEdgeMin = outerEdgeMax = frameEdgeMin = frameEdgeMax = viewEdgeMax = {2, 2};
        dashSize = {10, 10};
        handleInnerRadius = {4, 5};
        handleOuterRadius = {5, 6};
        return;
    }
    const QSizeF view = context->viewSize();
    const double s = context->contentScaleFactor();
    const double v = stageViewScale;
    const double k = zoom * v;
    const double p = s / k;
    const double hp = p / 2;
    const double e = 1 / k;
    const double hw = size.width() / 2;
    const double hh = size.height() / 2;
    const double r = 3.5 * s / k;
    const double vx = (view.width() / 2 - dashesPadding) * s / v;
    const double vy = (view.height() / 2 - dashesPadding) * s / v;
    const auto pair = [](double x, double y) { return SVFloat2{float(x), float(y)}; };
    innerEdgeMin = pair(hw - hp - e, hh - hp - e);
    innerEdgeMax = pair(hw - hp + e, hh - hp + e);
    outerEdgeMin = pair(hw + p + hp - e, hh + p + hp - e);
    outerEdgeMax = pair(hw + p + hp + e, hh + p + hp + e);
    layerEdgeMin = pair(std::max(0.0, hw) - e, std::max(0.0, hh) - e);
    layerEdgeMax = pair(std::max(0.0, hw) + e, std::max(0.0, hh) + e);
    frameEdgeMin = pair(hw + p - e, hh + p - e);
    frameEdgeMax = pair(hw + p + e, hh + p + e);
    viewEdgeMin = pair(vx - 3 / v, vy - 3 / v);
    viewEdgeMax = pair(vx, vy);
    dashSize = pair(6 * s / v, 6 * s / v);
    handleInnerRadius = pair(r, r + e);
    handleOuterRadius = pair(r + e, r + 2 * e);
    const SVFloat2 handles[] = {pair(-hw, hh), pair(0, hh),    pair(hw, hh), pair(-hw, 0),
                                pair(hw, 0),   pair(-hw, -hh), pair(0, -hh), pair(hw, -hh)};
    std::copy(std::begin(handles), std::end(handles), handleCenters);
    handleCount = 8;
}

SVMetalUniformsDashedRoundRect::SVMetalUniformsDashedRoundRect(QSizeF size, double lineWidth, double radius)
{
    clear(this);
    const float w = float(size.width());
    const float h = float(size.height());
    const float l = float(lineWidth);
    const float r = float(radius);
    // Seven tenths of a quarter of the corner circle, to a whole number (halves away from zero).
    const float d = std::round(r * 2 * std::numbers::pi_v<float> * 0.25f * 0.7f);
    const float hx = (w - 4 * l) / 2;
    const float hy = (h - 4 * l) / 2;
    // A side shorter than one line width holds no dash: without the floor at 0 the count would go
    // negative and the gap divide by zero.
    const auto gap = [&](float straight) {
        const float n = std::max(0.0f, std::floor((straight - l) / (d + l)));
        return (straight - n * d) / (n + 1);
    };
    const float gx = gap((w - 4 * l) - 2 * r);
    const float gy = gap((h - 4 * l) - 2 * r);
    color = {0.35f, 0.35f, 0.35f, 0.8f};
    halfSizes = {hx, hy, hx - l, hy - l};
    dashPeriodAndGap = {d + gx, d + gy, gx, gy};
    upperCornerCentres = {r - hx, hy - r, hx - r, hy - r};
    lowerCornerCentres = {r - hx, r - hy, hx - r, r - hy};
    cornerRadius = r;
    innerCornerRadius = r - l;
}

SVMetalUniformsComicEffect::SVMetalUniformsComicEffect(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    edgeWeights = {0.3f, 0.4f, 0.3f, 0};
    levels = 5;
    edgeStrength = 1;
    edgeThreshold = 10;
    smoothness = 0.01f;
    amount = 1;
}

SVMetalUniformsSeparatedBilateralBlur::SVMetalUniformsSeparatedBilateralBlur(bool initialize)
{
    clear(this);
    if (!initialize)
        return;
    maximum = {1919, 1079};
    direction = {1, 0};
    radius = 7;
    step = 2;
    sigma = 3.5f;
    threshold = 0.5f;
}

SVMetalUniformsCircles::SVMetalUniformsCircles(const SVColor::Values &color, const std::vector<Circle> &circles)
    : SVMetalUniformsCircles([&] {
          std::vector<ColoredCircle> colored;
          colored.reserve(circles.size());
          for (const Circle &circle : circles)
              colored.push_back({circle.x, circle.y, circle.radius, color});
          return colored;
      }())
{
}

SVMetalUniformsCircles::SVMetalUniformsCircles(const std::vector<ColoredCircle> &circles)
{
    clear(this);
    if (circles.empty() || circles.size() > std::size_t(maxCount))
        return;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        colors[i] = narrowed(circles[i].color);
        centers[i] = {float(circles[i].x), float(circles[i].y)};
        radii[i] = {float(circles[i].radius), float(circles[i].radius)};
    }
    count = int32_t(circles.size());
}

SVMetalUniformsCopyAlphaChannel::SVMetalUniformsCopyAlphaChannel(uint32_t width_, uint32_t height_, uint32_t offsetX_,
                                                                 uint32_t offsetY_)
    : width(width_), height(height_), offsetX(offsetX_), offsetY(offsetY_)
{
}

SVMetalUniformsShadow::SVMetalUniformsShadow(double amount, const SVColor::Values &c)
{
    clear(this);
    color = {float(c.r * amount), float(c.g * amount), float(c.b * amount), float(c.a * amount)};
}

SVMetalUniformsDebugMipmap::SVMetalUniformsDebugMipmap(SVFloat4 color_, float stride_)
{
    clear(this);
    color = color_;
    stride = stride_;
}
