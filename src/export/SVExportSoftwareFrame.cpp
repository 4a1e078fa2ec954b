#include "SVExportSoftwareFrame.h"

#include "SVExportSoftwareFramePixels.h"
#include "SVExportSoftwareFrameSoftEdge.h"
#include "SVExportSoftwareFrameVectors.h"

#include "engine/SVFramePass.h"
#include "engine/SVStageRendererProtocol.h"
#include "gpustage/SVMetalRenderer.h"
#include "gpustage/SVMetalTransitionRenderer.h"
#include "platform/foundation/ThreadSplit.h"
#include "platform/gpu/PixelReadback.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

std::atomic<int> SVExportSoftwareFrame::bandThreads{2};

struct SVExportSoftwareFrame::Kept {
    std::weak_ptr<platform::gpu::Texture> texture;
    // The readback's own bytes, kept as they came: a copy would hold the picture twice while it is made.
    QByteArray bytes;
    const quint32 *texels() const { return reinterpret_cast<const quint32 *>(bytes.constData()); }
    int width = 0;
    int height = 0;
    bool used = false;
};

namespace {

using namespace svsoftwareframe;

constexpr double fixedOne = double(std::int64_t(1) << 24);

// The layer's picture and its placement in the frame, where a plain draw of it covers the frame opaquely (or,
// where `edge` is set, all of it but the border its soft edge reaches into).
struct Placed {
    SVMetalImageLayerRenderer *renderer = nullptr;
    platform::gpu::TexturePtr texture;
    // Frame pixel (column, row) to texel position (x, y), less half a texel: x = a + b column + c row.
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
    std::optional<SoftEdge> edge;
};

// `softEdge`: the layer may also cover the frame but for the border its soft edge reaches into.
std::optional<Placed> placed(const SVFramePass &frame, const SVFramePass::Layer &layer,
                             const SVStageRendererProtocol &stage, int width, int height, bool softEdge = false)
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
    const std::optional<QRectF> opaque = picture->opaqueRect(context);
    const bool covers = stage.coversFrame(opaque);
    if (!opaque || (!covers && (!softEdge || width <= 2 * edgeBorder + 1 || height <= 2 * edgeBorder + 1)))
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
    if (covers)
        return result;
    // The opaque picture's band, as the program gets it, leaves no more than the border of the frame.
    const SVMetalUniformsLayer band =
        picture->layerUniforms(context.lifetimeFraction, context.opacity, layer.layerTransform, mask);
    result.edge = softEdgeOf(band, px, py, tile->vertices, width, height);
    if (!result.edge)
        return std::nullopt;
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
    platform::gpu::PixelReadback::Pixels pixels = m_readback->read(*texture);
    auto kept = std::make_unique<Kept>();
    kept->texture = texture;
    kept->width = pixels.width;
    kept->height = pixels.height;
    kept->used = true;
    const std::size_t count = std::size_t(pixels.width) * std::size_t(pixels.height);
    if (pixels.bytes.size() < qsizetype(count * 4))
        return nullptr;
    kept->bytes = std::move(pixels.bytes);
    // The frame is BGRA: RGBA texels swap their red and blue.
    if (pixels.format == platform::gpu::PixelFormat::rgba8) {
        auto *texels = reinterpret_cast<quint32 *>(kept->bytes.data());
        for (std::size_t i = 0; i < count; ++i)
            texels[i] = (texels[i] & 0xff00ff00u) | ((texels[i] & 0xffu) << 16) | ((texels[i] >> 16) & 0xffu);
    }
    m_kept.push_back(std::move(kept));
    return m_kept.back().get();
}

namespace {

bool tiny(const Source &s)
{
    return s.width < 2 || s.height < 2;
}

// Rows first … last of a frame `width` wide, `pixel(column, row)` one at a time.
template <typename Pixel> void plainRows(quint32 *frame, int width, int first, int last, const Pixel &pixel)
{
    for (int row = first; row < last; ++row) {
        quint32 *out = frame + std::size_t(row) * std::size_t(width);
        for (int column = 0; column < width; ++column)
            out[column] = pixel(column, row);
    }
}

} // namespace

void SVExportSoftwareFrame::drawRows(const Source &bottom, const Source *top, double overOpacity, quint32 *frame,
                                     int width, int first, int last, Loops loops)
{
    const quint32 alpha = eightBits(overOpacity);
    const quint32 weight = weightOf(overOpacity);
    loops = platform::chosenVectorLoops(loops);
    if (loops == Loops::plain || width < 8 || tiny(bottom) || (top && tiny(*top))) {
        plainRows(frame, width, first, last,
                  [&](int column, int row) { return plainPixel(bottom, top, weight, alpha, column, row); });
        return;
    }
    vectorRows(bottom, top, weight, alpha, frame, width, first, last, loops);
}

void SVExportSoftwareFrame::drawRowsOverColour(const Source &source, double opacity, quint32 colour, quint32 *frame,
                                               int width, int first, int last, Loops loops)
{
    const quint32 alpha = eightBits(opacity);
    const quint32 weight = weightOf(opacity);
    const quint32 under = scaled(colour, 255 - alpha);
    loops = platform::chosenVectorLoops(loops);
    if (loops == Loops::plain || width < 8 || tiny(source)) {
        plainRows(frame, width, first, last,
                  [&](int column, int row) { return overColourPixel(source, weight, alpha, under, column, row); });
        return;
    }
    vectorRowsOverColour(source, weight, alpha, under, frame, width, first, last, loops);
}

bool SVExportSoftwareFrame::draw(const SVFramePass &frame, const SVStageRendererProtocol &stage,
                                 const std::array<double, 4> &clearColour, int width, int height, QByteArray &bgra)
{
    if (width < 1 || height < 1 || (frame.foreground.renderer && frame.foreground.opacity > 0.0))
        return false;
    // The top layer of the slide drawn (a settled slide), or of each side of a cross-fade. Where there is
    // none beneath, the frame's clear colour lies there: before the first slide has faded in, under it as it
    // fades in (no outgoing layers) and under the last one as it fades out (no incoming layers; the outgoing
    // stage texture, which is its covering picture, weighted as the transition weighs it), and after that.
    const SVFramePass::Layer *settled = nullptr;
    const SVFramePass::Layer *coming = nullptr;
    double fraction = 0.0;
    const SVFramePass::Layer *fading = nullptr;
    double fadingWeight = 0.0;
    bool alone = false;
    if (frame.crossFadeIntoFrame) {
        const SVFramePass::LayerPass *outgoing = nullptr;
        const SVFramePass::LayerPass *incoming = nullptr;
        for (const SVFramePass::LayerPass &pass : frame.passes) {
            if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::outgoing)
                outgoing = &pass;
            else if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::incoming)
                incoming = &pass;
        }
        if (!incoming)
            return false;
        const bool leaving = outgoing && !outgoing->layers.empty();
        if (frame.transition.fraction <= 0.0 && !incoming->layers.empty()) {
            // The transition's first frame: the incoming slide, at none of its opacity yet, adds nothing
            // whatever it holds, and the frame is the outgoing slide as it settled (or the bare colour before
            // the first slide).
            if (leaving)
                settled = &outgoing->layers.back();
        } else if (incoming->layers.size() == 1) {
            if (leaving)
                settled = &outgoing->layers.back();
            coming = &incoming->layers.front();
            fraction = std::clamp(frame.transition.fraction, 0.0, 1.0);
        } else if (!incoming->layers.empty() || !outgoing) {
            return false;
        } else if (leaving) {
            // Without an incoming layer the frame takes both stage textures through the transition.
            const auto *transition = dynamic_cast<const SVMetalTransitionRenderer *>(frame.transition.renderer);
            if (!transition)
                return false;
            fading = &outgoing->layers.back();
            fadingWeight =
                std::clamp(double(transition->transitionUniforms(frame.transition.fraction).outgoingAlpha), 0.0, 1.0);
        }
    } else if (frame.layersIntoFrame) {
        std::size_t layers = 0;
        for (const SVFramePass::LayerPass &pass : frame.passes) {
            if (pass.drawn && !pass.layers.empty()) {
                settled = &pass.layers.back();
                layers += pass.layers.size();
            }
        }
        alone = layers == 1;
    } else {
        return false;
    }
    std::optional<Placed> below;
    if (settled) {
        // Only a slide's one picture may show what lies beneath it through its soft edge: the clear colour.
        below = placed(frame, *settled, stage, width, height, alone);
        if (!below)
            return false;
    }
    std::optional<Placed> above;
    double overOpacity = 0.0;
    // The weights of the dissolve's pass, where the incoming picture's soft edge reaches into the frame.
    float outgoingWeight = 0.0f, incomingWeight = 0.0f;
    if (coming) {
        above = placed(frame, *coming, stage, width, height, true);
        if (!above)
            return false;
        if (above->edge) {
            // The passes draw such a frame through both stage textures, the incoming one transparent where
            // the edge leaves it, and the dissolve's pass over the clear colour.
            const auto *transition = dynamic_cast<const SVMetalTransitionRenderer *>(frame.transition.renderer);
            if (!transition)
                return false;
            const SVMetalUniformsTransition weights = transition->transitionUniforms(frame.transition.fraction);
            outgoingWeight = weights.outgoingAlpha;
            incomingWeight = weights.incomingAlpha;
        }
        // As the layer's program fades it: its record's opacity, in the blend's 8 bits.
        const SVTransform::Values &mask =
            above->renderer->effectValues().mask.enabled ? coming->maskTransform : coming->layerTransform;
        const double opacity =
            above->renderer
                ->layerUniforms(coming->lifetimeFraction, coming->opacity * fraction, coming->layerTransform, mask)
                .opacity;
        overOpacity = std::clamp(opacity, 0.0, 1.0);
    } else if (fading) {
        above = placed(frame, *fading, stage, width, height);
        if (!above)
            return false;
        overOpacity = fadingWeight;
    } else if (below && below->edge) {
        // The slide's one picture over the clear colour, as its full program draws it at its opacity (which
        // is whole, or the picture would not count as opaque).
        above = std::move(below);
        below.reset();
        overOpacity = 1.0;
    }
    // Faded in wholly, or not at all yet, one side is the frame. The stage texture fading out is weighted
    // over the colour however little it has faded.
    const bool wholly = coming && overOpacity * 255.0 >= 254.5;
    // Through a soft edge the clear colour shows, opaquely and with no background picture over it.
    if (above && above->edge && (wholly || frame.background.renderer || !(clearColour[3] >= 1.0)))
        return false;
    const bool blends = above && !wholly && (fading || overOpacity * 255.0 >= 0.5);
    // The clear colour shows: the frame is cleared to it opaquely, and no background picture lies over it.
    const bool bare = !wholly && !below;
    if (bare && (frame.background.renderer || !(clearColour[3] >= 1.0)))
        return false;
    // A channel of the clear colour as the rasteriser stores it: in single precision, to the nearest step.
    const auto channel = [&clearColour](int i) {
        return quint32(std::nearbyint(std::clamp(float(clearColour[std::size_t(i)]), 0.0f, 1.0f) * 255.0f));
    };
    const quint32 colour = 0xff000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2);

    for (const auto &kept : m_kept)
        kept->used = false;
    const auto source = [this](const Placed &layer) -> std::optional<Source> {
        const Kept *kept = texels(layer.texture);
        if (!kept || kept->width < 1 || kept->height < 1)
            return std::nullopt;
        Source result;
        result.texels = kept->texels();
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
    const std::optional<Source> bottom = wholly ? source(*above) : below ? source(*below) : std::nullopt;
    const std::optional<Source> top = blends ? source(*above) : std::nullopt;
    if ((!bare && !bottom) || (blends && !top))
        return false;
    std::erase_if(m_kept, [](const auto &kept) { return !kept->used; });

    const auto size = qsizetype(width) * height * 4;
    if (bgra.size() != size || !bgra.isDetached())
        bgra = QByteArray(size, Qt::Uninitialized);
    auto *pixels = reinterpret_cast<quint32 *>(bgra.data());
    const Source *over = top ? &*top : nullptr;
    platform::splitOverThreads(height, std::min(bandThreads.load(), std::max(1, height / 16)),
                               [&](int first, int last) {
                                   if (!bare)
                                       drawRows(*bottom, over, overOpacity, pixels, width, first, last);
                                   else if (over)
                                       drawRowsOverColour(*over, overOpacity, colour, pixels, width, first, last);
                                   else
                                       std::fill(pixels + std::size_t(first) * std::size_t(width),
                                                 pixels + std::size_t(last) * std::size_t(width), colour);
                               });
    // The border the soft edge reaches into, a pixel at a time where the edge takes something away.
    if (over && above->edge) {
        std::optional<Dissolve> dissolve;
        if (coming)
            dissolve = Dissolve{bottom ? &*bottom : nullptr, outgoingWeight, incomingWeight};
        drawSoftEdge(*above->edge, *over, overOpacity, dissolve, colour, pixels, width, height);
    }
    return true;
}
