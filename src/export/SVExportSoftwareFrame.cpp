#include "SVExportSoftwareFrame.h"

#include "engine/SVFramePass.h"
#include "engine/SVStageRendererProtocol.h"
#include "gpustage/SVMetalRenderer.h"
#include "platform/gpu/PixelReadback.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::atomic<int> SVExportSoftwareFrame::bandThreads{2};

struct SVExportSoftwareFrame::Kept {
    std::weak_ptr<platform::gpu::Texture> texture;
    std::vector<quint32> texels;
    int width = 0;
    int height = 0;
    bool used = false;
};

namespace {

constexpr double fixedOne = double(std::int64_t(1) << 24);

// p a / 255 per 8-bit channel, rounded.
inline quint32 scaled(quint32 p, quint32 a)
{
    quint32 rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    quint32 ga = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ga;
}

#if !defined(__SSE2__)
// A texel's channels in four 16-bit lanes: blue, red (the low lane of each half), green, alpha.
inline std::uint64_t spread(quint32 p)
{
    const std::uint64_t x = p;
    return (x & 0xffu) | ((x & 0xff00u) << 8) | ((x & 0xff0000u) << 16) | ((x & 0xff000000u) << 24);
}
#endif

// The four texels around a texel position in 2^-24 texels (less half a texel), clamped to the edge, and the
// weights of the right and the lower ones: the position's 8 bits below the texel, as the rasteriser's
// filtering of 8-bit textures takes them.
struct Neighbours {
    quint32 topLeft, topRight, bottomLeft, bottomRight;
    quint32 right, down;
};

inline Neighbours neighbours(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const std::int64_t ix = x >> 24;
    const std::int64_t iy = y >> 24;
    const int lastX = source.width - 1;
    const int lastY = source.height - 1;
    const int x0 = int(std::clamp<std::int64_t>(ix, 0, lastX));
    const int x1 = int(std::clamp<std::int64_t>(ix + 1, 0, lastX));
    const int y0 = int(std::clamp<std::int64_t>(iy, 0, lastY));
    const int y1 = int(std::clamp<std::int64_t>(iy + 1, 0, lastY));
    const quint32 *top = source.texels + std::size_t(y0) * std::size_t(source.width);
    const quint32 *bottom = source.texels + std::size_t(y1) * std::size_t(source.width);
    return {top[x0], top[x1], bottom[x0], bottom[x1], quint32((x >> 16) & 255), quint32((y >> 16) & 255)};
}

// One bilinear look-up as the layer's program covering the frame makes it: the weighted sum rounded once.
inline quint32 sample(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
#if defined(__SSE2__)
    // A channel in each 16-bit lane: the left texel's four and the right one's, the columns' weights beside
    // them; each row's sum stays below 2^16, as the weights add up to 256.
    const __m128i zero = _mm_setzero_si128();
    const auto pair = [&zero](quint32 left, quint32 right) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(left)), _mm_cvtsi32_si128(int(right))), zero);
    };
    const auto weights = [](quint32 second) {
        return _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - second)), _mm_set1_epi16(short(second)));
    };
    const __m128i across = weights(n.right);
    const __m128i upper = _mm_mullo_epi16(pair(n.topLeft, n.topRight), across);
    const __m128i lower = _mm_mullo_epi16(pair(n.bottomLeft, n.bottomRight), across);
    const __m128i rows = _mm_add_epi16(_mm_unpacklo_epi64(upper, lower), _mm_unpackhi_epi64(upper, lower));
    // The rows' sum needs 24 bits a channel: the 16-bit products' low and high halves joined.
    const __m128i down = weights(n.down);
    const __m128i low = _mm_mullo_epi16(rows, down);
    const __m128i high = _mm_mulhi_epu16(rows, down);
    __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high)),
                                _mm_set1_epi32(32768));
    sum = _mm_srli_epi32(sum, 16);
    sum = _mm_packs_epi32(sum, sum);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    const std::uint64_t wx = n.right;
    const std::uint64_t wy = n.down;
    // Each lane of a row's sum stays below 2^16: the columns' weights add up to 256.
    const std::uint64_t upper = spread(n.topLeft) * (256 - wx) + spread(n.topRight) * wx;
    const std::uint64_t lower = spread(n.bottomLeft) * (256 - wx) + spread(n.bottomRight) * wx;
    // The rows' sum needs 24 bits a channel: two lanes of 32 bits at a time.
    constexpr std::uint64_t even = 0x0000ffff0000ffffull;
    constexpr std::uint64_t half = 0x0000800000008000ull;
    const std::uint64_t a = (((upper & even) * (256 - wy) + (lower & even) * wy + half) >> 16) & 0x000000ff000000ffull;
    const std::uint64_t b =
        ((((upper >> 16) & even) * (256 - wy) + ((lower >> 16) & even) * wy + half) >> 16) & 0x000000ff000000ffull;
    // a holds blue and red, b green and alpha, each at bits 0 and 32.
    return quint32(a & 0xffu) | (quint32(b & 0xffu) << 8) | (quint32((a >> 32) & 0xffu) << 16) |
           (quint32((b >> 32) & 0xffu) << 24);
#endif
}

// a (1 - w) + b w per 8-bit channel, w in 256ths, rounded; two channels at a time in 16-bit lanes.
inline quint32 lerp(quint32 a, quint32 b, quint32 w)
{
    const quint32 v = 256 - w;
    const quint32 rb = ((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    const quint32 ga = ((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u;
    return (rb & 0x00ff00ffu) | (ga & 0xff00ff00u);
}

// The same look-up as the layer's full program makes it (a translucent draw, and the dissolve's layer
// beneath it): each row's pair rounded to 8 bits before the rows are weighted.
inline quint32 sampleRounded(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
    return lerp(lerp(n.topLeft, n.topRight, n.right), lerp(n.bottomLeft, n.bottomRight, n.right), n.down);
}

#if defined(__SSE2__)
// A texel's channels in the low four 16-bit lanes and another's in the high four.
inline __m128i pairOf(quint32 first, quint32 second)
{
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(first)), _mm_cvtsi32_si128(int(second))),
                             _mm_setzero_si128());
}

// The low and the high four lanes weighted by 256 - w and w, rounded to 8 bits, in the low four lanes.
inline __m128i lerpLanes(__m128i pair, quint32 w)
{
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - w)), _mm_set1_epi16(short(w)));
    const __m128i products = _mm_mullo_epi16(pair, weights);
    const __m128i sum = _mm_add_epi16(products, _mm_srli_si128(products, 8));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// sampleRounded() in 16-bit lanes.
inline __m128i sampleRoundedLanes(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
    const __m128i upper = lerpLanes(pairOf(n.topLeft, n.topRight), n.right);
    const __m128i lower = lerpLanes(pairOf(n.bottomLeft, n.bottomRight), n.right);
    return lerpLanes(_mm_unpacklo_epi64(upper, lower), n.down);
}

// Lanes of 8-bit values times a / 255, rounded.
inline __m128i scaledLanes(__m128i lanes, quint32 a)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, _mm_set1_epi16(short(a))), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

// The dissolve's pixel: the upper picture's look-up at opacity alpha / 255 over the lower one's, as the
// 8-bit blend keeps (255 - alpha) / 255 of what lies beneath.
inline quint32 blended(const SVExportSoftwareFrame::Source &lower, std::int64_t x, std::int64_t y,
                       const SVExportSoftwareFrame::Source &upper, std::int64_t u, std::int64_t v, quint32 alpha)
{
#if defined(__SSE2__)
    const __m128i sum = _mm_add_epi16(scaledLanes(sampleRoundedLanes(upper, u, v), alpha),
                                      scaledLanes(sampleRoundedLanes(lower, x, y), 255 - alpha));
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    return scaled(sampleRounded(upper, u, v), alpha) + scaled(sampleRounded(lower, x, y), 255 - alpha);
#endif
}

// The layer's picture and its placement in the frame, where a plain draw of it covers the frame opaquely.
struct Placed {
    SVMetalImageLayerRenderer *renderer = nullptr;
    platform::gpu::TexturePtr texture;
    // Frame pixel (column, row) to texel position (x, y), less half a texel: x = a + b column + c row.
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
};

std::optional<Placed> placed(const SVFramePass &frame, const SVFramePass::Layer &layer,
                             const SVStageRendererProtocol &stage, int width, int height)
{
    auto *picture = dynamic_cast<SVMetalImageLayerRenderer *>(layer.renderer);
    if (!picture || layer.selectionStyle != SVLayerSelectionStyle::none || !picture->functionConstants().isEmpty() ||
        picture->placeholderValues().isPlaceholder)
        return std::nullopt;
    const SVLayerEffectValues &effects = picture->effectValues();
    if (effects.blendMode.enabled && effects.blendMode.mode != SVBlendMode::normal)
        return std::nullopt;
    // Where the layer at its own opacity covers the frame opaquely, its program keeps every fragment whole
    // (the soft edge and the mask lie outside), so the frame is its picture's look-ups alone.
    const SVLayerDrawContext context = frame.drawContextOf(layer);
    if (!stage.coversFrame(picture->opaqueRect(context)))
        return std::nullopt;
    const auto tile = picture->plainTile();
    if (!tile || tile->texture->levelCount() != 1 ||
        (tile->texture->format() != platform::gpu::PixelFormat::rgba8 &&
         tile->texture->format() != platform::gpu::PixelFormat::bgra8))
        return std::nullopt;
    const SVTransform::Values &mask = effects.mask.enabled ? layer.maskTransform : layer.layerTransform;
    const SVMetalUniformsVertex record = picture->vertexUniforms(layer.layerTransform, mask);
    const SVFloat4x4 m = SVMetalRenderer::multiply(record.viewProjectionMatrix, record.layerToStageMatrix);
    const SVFloat4 &cx = m.columns[0];
    const SVFloat4 &cy = m.columns[1];
    const SVFloat4 &c3 = m.columns[3];
    if (cx.w != 0.0f || cy.w != 0.0f || !(c3.w > 0.0f))
        return std::nullopt;
    // Device = A layer + t; frame pixel centres to device: X = (column + 0.5) 2 / width - 1 and
    // Y = 1 - (row + 0.5) 2 / height (row 0 of the frame as read back is the device's top).
    const double a = double(cx.x) / c3.w, b = double(cy.x) / c3.w, c = double(cx.y) / c3.w, d = double(cy.y) / c3.w;
    const double tx = double(c3.x) / c3.w, ty = double(c3.y) / c3.w;
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-30)
        return std::nullopt;
    // Layer position as a function of the pixel: p = A^-1 (X - t).
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double sx = 2.0 / width, sy = 2.0 / height;
    const double ox = 0.5 * sx - 1 - tx, oy = 1 - 0.5 * sy - ty;
    const double px[3] = {ia * ox + ib * oy, ia * sx, -ib * sy};
    const double py[3] = {ic * ox + id * oy, ic * sx, -id * sy};
    // Texture coordinates as a function of the layer position, from the quad's first triangle.
    const SVVertex &v0 = tile->vertices[0];
    const SVVertex &v1 = tile->vertices[1];
    const SVVertex &v2 = tile->vertices[2];
    const double e1x = v1.position.x - v0.position.x, e1y = v1.position.y - v0.position.y;
    const double e2x = v2.position.x - v0.position.x, e2y = v2.position.y - v0.position.y;
    const double area = e1x * e2y - e2x * e1y;
    if (!std::isfinite(area) || std::abs(area) < 1e-12)
        return std::nullopt;
    const auto plane = [&](float f0, float f1, float f2, double out[3]) {
        const double d1 = double(f1) - f0, d2 = double(f2) - f0;
        const double fx = (d1 * e2y - d2 * e1y) / area;
        const double fy = (e1x * d2 - e2x * d1) / area;
        const double f = f0 - fx * v0.position.x - fy * v0.position.y;
        for (int i = 0; i < 3; ++i)
            out[i] = (i == 0 ? f : 0.0) + fx * px[i] + fy * py[i];
    };
    Placed result;
    result.renderer = picture;
    result.texture = tile->texture;
    double s[3], t[3];
    plane(v0.texCoords.x, v1.texCoords.x, v2.texCoords.x, s);
    plane(v0.texCoords.y, v1.texCoords.y, v2.texCoords.y, t);
    const double w = tile->texture->width(), h = tile->texture->height();
    for (int i = 0; i < 3; ++i) {
        result.x[i] = s[i] * w - (i == 0 ? 0.5 : 0.0);
        result.y[i] = t[i] * h - (i == 0 ? 0.5 : 0.0);
    }
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(result.x[i]) || !std::isfinite(result.y[i]) || std::abs(result.x[i]) > 1e6 ||
            std::abs(result.y[i]) > 1e6)
            return std::nullopt;
    }
    return result;
}

} // namespace

SVExportSoftwareFrame::SVExportSoftwareFrame() = default;

SVExportSoftwareFrame::~SVExportSoftwareFrame() = default;

void SVExportSoftwareFrame::clear()
{
    m_kept.clear();
    m_readback.reset();
}

const SVExportSoftwareFrame::Kept *SVExportSoftwareFrame::texels(const platform::gpu::TexturePtr &texture)
{
    for (const auto &kept : m_kept) {
        if (kept->texture.lock() == texture) {
            kept->used = true;
            return kept.get();
        }
    }
    if (!m_readback)
        m_readback = std::make_unique<platform::gpu::PixelReadback>();
    const platform::gpu::PixelReadback::Pixels pixels = m_readback->read(*texture);
    auto kept = std::make_unique<Kept>();
    kept->texture = texture;
    kept->width = pixels.width;
    kept->height = pixels.height;
    kept->used = true;
    const std::size_t count = std::size_t(pixels.width) * std::size_t(pixels.height);
    if (pixels.bytes.size() < qsizetype(count * 4))
        return nullptr;
    kept->texels.resize(count);
    std::memcpy(kept->texels.data(), pixels.bytes.constData(), count * 4);
    // The frame is BGRA: RGBA texels swap their red and blue.
    if (pixels.format == platform::gpu::PixelFormat::rgba8) {
        for (quint32 &texel : kept->texels)
            texel = (texel & 0xff00ff00u) | ((texel & 0xffu) << 16) | ((texel >> 16) & 0xffu);
    }
    m_kept.push_back(std::move(kept));
    return m_kept.back().get();
}

void SVExportSoftwareFrame::drawRows(const Source &bottom, const Source *top, double overOpacity, quint32 *frame,
                                     int width, int first, int last)
{
    // The fragment and the blend's factor for what lies beneath take the opacity in 8 bits.
    const auto alpha = quint32(std::lround(std::clamp(overOpacity, 0.0, 1.0) * 255.0));
    for (int row = first; row < last; ++row) {
        quint32 *out = frame + std::size_t(row) * std::size_t(width);
        std::int64_t x = bottom.x0 + bottom.xRow * row;
        std::int64_t y = bottom.y0 + bottom.yRow * row;
        if (!top) {
            for (int column = 0; column < width; ++column) {
                out[column] = sample(bottom, x, y) | 0xff000000u;
                x += bottom.xColumn;
                y += bottom.yColumn;
            }
            continue;
        }
        std::int64_t u = top->x0 + top->xRow * row;
        std::int64_t v = top->y0 + top->yRow * row;
        for (int column = 0; column < width; ++column) {
            out[column] = blended(bottom, x, y, *top, u, v, alpha) | 0xff000000u;
            x += bottom.xColumn;
            y += bottom.yColumn;
            u += top->xColumn;
            v += top->yColumn;
        }
    }
}

bool SVExportSoftwareFrame::draw(const SVFramePass &frame, const SVStageRendererProtocol &stage, int width, int height,
                                 QByteArray &bgra)
{
    if (width < 1 || height < 1 || (frame.foreground.renderer && frame.foreground.opacity > 0.0))
        return false;
    // The top layer of the slide drawn (a settled slide), or of each side of a cross-fade.
    const SVFramePass::Layer *settled = nullptr;
    const SVFramePass::Layer *coming = nullptr;
    double fraction = 0.0;
    if (frame.crossFadeIntoFrame) {
        const SVFramePass::LayerPass *outgoing = nullptr;
        const SVFramePass::LayerPass *incoming = nullptr;
        for (const SVFramePass::LayerPass &pass : frame.passes) {
            if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::outgoing)
                outgoing = &pass;
            else if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::incoming)
                incoming = &pass;
        }
        if (!outgoing || outgoing->layers.empty() || !incoming || incoming->layers.size() != 1)
            return false;
        settled = &outgoing->layers.back();
        coming = &incoming->layers.front();
        fraction = std::clamp(frame.transition.fraction, 0.0, 1.0);
    } else if (frame.layersIntoFrame) {
        for (const SVFramePass::LayerPass &pass : frame.passes) {
            if (pass.drawn && !pass.layers.empty())
                settled = &pass.layers.back();
        }
    }
    if (!settled)
        return false;
    const std::optional<Placed> below = placed(frame, *settled, stage, width, height);
    if (!below)
        return false;
    std::optional<Placed> above;
    double overOpacity = 0.0;
    if (coming) {
        above = placed(frame, *coming, stage, width, height);
        if (!above)
            return false;
        // As the layer's program fades it: its record's opacity, in the blend's 8 bits.
        const SVTransform::Values &mask =
            above->renderer->effectValues().mask.enabled ? coming->maskTransform : coming->layerTransform;
        const double opacity =
            above->renderer
                ->layerUniforms(coming->lifetimeFraction, coming->opacity * fraction, coming->layerTransform, mask)
                .opacity;
        overOpacity = std::clamp(opacity, 0.0, 1.0);
    }
    for (const auto &kept : m_kept)
        kept->used = false;
    const auto source = [this](const Placed &layer) -> std::optional<Source> {
        const Kept *kept = texels(layer.texture);
        if (!kept || kept->width < 1 || kept->height < 1)
            return std::nullopt;
        Source result;
        result.texels = kept->texels.data();
        result.width = kept->width;
        result.height = kept->height;
        const auto fixed = [](double value) { return std::int64_t(std::floor(value * fixedOne)); };
        result.x0 = fixed(layer.x[0]);
        result.xColumn = fixed(layer.x[1]);
        result.xRow = fixed(layer.x[2]);
        result.y0 = fixed(layer.y[0]);
        result.yColumn = fixed(layer.y[1]);
        result.yRow = fixed(layer.y[2]);
        return result;
    };
    // Faded in wholly, or not at all yet, one side is the frame.
    const bool wholly = above && overOpacity * 255.0 >= 254.5;
    const bool blends = above && !wholly && overOpacity * 255.0 >= 0.5;
    const std::optional<Source> bottom = wholly ? source(*above) : source(*below);
    const std::optional<Source> top = blends ? source(*above) : std::nullopt;
    if (!bottom || (blends && !top))
        return false;
    std::erase_if(m_kept, [](const auto &kept) { return !kept->used; });

    const auto size = qsizetype(width) * height * 4;
    if (bgra.size() != size || !bgra.isDetached())
        bgra = QByteArray(size, Qt::Uninitialized);
    auto *pixels = reinterpret_cast<quint32 *>(bgra.data());
    const Source *over = top ? &*top : nullptr;
    const int bands = std::clamp(bandThreads.load(), 1, std::max(1, height / 16));
    const auto drawBand = [&](int band) {
        drawRows(*bottom, over, overOpacity, pixels, width, height * band / bands, height * (band + 1) / bands);
    };
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band) {
        // A band whose thread cannot be had is drawn here.
        try {
            helpers.emplace_back(drawBand, band);
        } catch (const std::system_error &) {
            drawBand(band);
        }
    }
    drawBand(0);
    for (std::thread &helper : helpers)
        helper.join();
    return true;
}
