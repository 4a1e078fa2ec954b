#pragma once

#include "SVExportSoftwareFrameSource.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The pixels of an export's plainest frames one look-up at a time, rounded as the software rasteriser rounds
// them: the reference that the loops taking several pixels a step (SVExportSoftwareFrameVectors.cpp) match bit
// for bit, and what the frames' first and last few columns and their soft edges are drawn with.
namespace svsoftwareframe {

using Source = SVExportSoftwareFrameSource;

// p a / 255 per 8-bit channel, rounded.
inline quint32 scaled(quint32 p, quint32 a)
{
    quint32 rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    quint32 ga = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ga;
}

// A texel's channels in four 16-bit lanes: blue, red (the low lane of each half), green, alpha.
inline std::uint64_t spread(quint32 p)
{
    const std::uint64_t x = p;
    return (x & 0xffu) | ((x & 0xff00u) << 8) | ((x & 0xff0000u) << 16) | ((x & 0xff000000u) << 24);
}

// A texel position in 2^-24 texels (less half a texel) along one axis: the two texels around it, clamped to
// the edge, and the weight of the second, the position's 8 bits below the texel, as the rasteriser's
// filtering of 8-bit textures takes them.
struct Axis {
    int first, second;
    quint32 weight;
};

inline Axis axis(std::int64_t position, int size)
{
    const std::int64_t index = position >> 24;
    return {int(std::clamp<std::int64_t>(index, 0, size - 1)), int(std::clamp<std::int64_t>(index + 1, 0, size - 1)),
            quint32((position >> 16) & 255)};
}

// The four texels around a texel position and the weights of the right and the lower ones.
struct Neighbours {
    quint32 topLeft, topRight, bottomLeft, bottomRight;
    quint32 right, down;
};

inline Neighbours neighbours(const Source &source, std::int64_t x, std::int64_t y)
{
    const Axis across = axis(x, source.width);
    const Axis down = axis(y, source.height);
    const quint32 *top = source.texels + std::size_t(down.first) * std::size_t(source.width);
    const quint32 *bottom = source.texels + std::size_t(down.second) * std::size_t(source.width);
    return {top[across.first],     top[across.second], bottom[across.first],
            bottom[across.second], across.weight,      down.weight};
}

// One bilinear look-up as the layer's program covering the frame makes it: the weighted sum rounded once.
inline quint32 sample(const Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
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
inline quint32 sampleRounded(const Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
    return lerp(lerp(n.topLeft, n.topRight, n.right), lerp(n.bottomLeft, n.bottomRight, n.right), n.down);
}

// Where frame pixel (column, row)'s centre lies in a source's texels, as the source's steps give it.
struct TexelPosition {
    std::int64_t x, y;
};
inline TexelPosition texelPosition(const Source &source, int column, int row)
{
    return {source.x0 + source.xRow * row + source.xColumn * column,
            source.y0 + source.yRow * row + source.yColumn * column};
}

// A look-up laid over at an opacity: each channel weighted by the opacity in 2^-16 (`weight`, below 2^16),
// rounded, and no more than the 8-bit alpha of that opacity (which the weighted 255 would reach), as the
// rasteriser turns the program's weighted colour into 8 bits. The blend then adds what lies beneath, weighted
// by (255 - alpha) / 255.
inline quint32 weighted(quint32 channel, quint32 weight, quint32 alpha)
{
    return std::min(alpha, (((channel << 8) * weight >> 16) + 128) >> 8);
}

inline quint32 weightedPixel(quint32 p, quint32 weight, quint32 alpha)
{
    return weighted(p & 0xffu, weight, alpha) | (weighted((p >> 8) & 0xffu, weight, alpha) << 8) |
           (weighted((p >> 16) & 0xffu, weight, alpha) << 16);
}

// One pixel of a frame, one look-up at a time: the settled slide's, or where `top` is given the dissolve's,
// the upper picture's look-up weighted over the lower one's, as the 8-bit blend keeps (255 - alpha) / 255
// of what lies beneath.
inline quint32 plainPixel(const Source &bottom, const Source *top, quint32 weight, quint32 alpha, int column, int row)
{
    const TexelPosition below = texelPosition(bottom, column, row);
    if (!top)
        return sample(bottom, below.x, below.y) | 0xff000000u;
    const TexelPosition above = texelPosition(*top, column, row);
    return (weightedPixel(sampleRounded(*top, above.x, above.y), weight, alpha) +
            scaled(sampleRounded(bottom, below.x, below.y), 255 - alpha)) |
           0xff000000u;
}

// A picture's look-up weighted over a uniform colour, the colour already weighted by (255 - alpha) / 255
// (`under`).
inline quint32 overColourPixel(const Source &source, quint32 weight, quint32 alpha, quint32 under, int column, int row)
{
    const TexelPosition at = texelPosition(source, column, row);
    return (weightedPixel(sampleRounded(source, at.x, at.y), weight, alpha) + under) | 0xff000000u;
}

// The fragment's alpha as the rasteriser turns it into 8 bits for the blend: scaled by 255 / 256 in single
// precision and rounded to the nearest 256th (half way to the even one).
inline quint32 eightBits(double opacity)
{
    const float clamped = std::clamp(float(opacity), 0.0f, 1.0f);
    return quint32(std::nearbyint(clamped * (255.0f / 256.0f) * 256.0f));
}

// The opacity in 2^-16 that the program's colour is weighted by, below 2^16.
inline quint32 weightOf(double opacity)
{
    const float clamped = std::clamp(float(opacity), 0.0f, 1.0f);
    return quint32(std::min(65535L, std::lround(double(clamped) * 65536.0)));
}

} // namespace svsoftwareframe
