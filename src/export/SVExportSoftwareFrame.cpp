#include "SVExportSoftwareFrame.h"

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

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

inline Neighbours neighbours(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const Axis across = axis(x, source.width);
    const Axis down = axis(y, source.height);
    const quint32 *top = source.texels + std::size_t(down.first) * std::size_t(source.width);
    const quint32 *bottom = source.texels + std::size_t(down.second) * std::size_t(source.width);
    return {top[across.first],     top[across.second], bottom[across.first],
            bottom[across.second], across.weight,      down.weight};
}

// One bilinear look-up as the layer's program covering the frame makes it: the weighted sum rounded once.
inline quint32 sample(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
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
inline quint32 sampleRounded(const SVExportSoftwareFrame::Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
    return lerp(lerp(n.topLeft, n.topRight, n.right), lerp(n.bottomLeft, n.bottomRight, n.right), n.down);
}

// Where frame pixel (column, row)'s centre lies in a source's texels, as the source's steps give it.
struct TexelPosition {
    std::int64_t x, y;
};
inline TexelPosition texelPosition(const SVExportSoftwareFrame::Source &source, int column, int row)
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
inline quint32 plainPixel(const SVExportSoftwareFrame::Source &bottom, const SVExportSoftwareFrame::Source *top,
                          quint32 weight, quint32 alpha, int column, int row)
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
inline quint32 overColourPixel(const SVExportSoftwareFrame::Source &source, quint32 weight, quint32 alpha,
                               quint32 under, int column, int row)
{
    const TexelPosition at = texelPosition(source, column, row);
    return (weightedPixel(sampleRounded(source, at.x, at.y), weight, alpha) + under) | 0xff000000u;
}

// The look-ups of one source along a frame row, for the loops that take several pixels a step. Each takes
// two neighbouring texels from one load: per column the first of the pair of texel columns and the second's
// weight (four times, a 16-bit lane per channel), and where the texel rows change along the frame row, the
// same for the rows (the first row's offset into the texels). Where the look-up is clamped to an edge, the
// pair is the edge's two texels with the weight of the edge's own 0 or 256, which weighs the edge texel
// alone as clamping does. The frame's transform is affine, so where a row of the frame runs along a texel
// row (no rotation) the rows are the same all along it, and the columns the same in every frame row: those
// are worked out once. The pictures need at least 2 × 2 texels.
class RowLookups {
public:
    // `varying`: the rows per column, even where they are the same all along (as the loops drawing another
    // source beside this one take them).
    RowLookups(const SVExportSoftwareFrame::Source &source, int width, bool varying)
        : m_source(source), m_width(width), m_varying(varying), m_x(std::size_t(width)), m_wx(std::size_t(width))
    {
        if (varying) {
            m_y.resize(std::size_t(width));
            m_wy.resize(std::size_t(width));
        }
    }

    bool varies() const { return m_varying; }

    // Makes the look-ups of frame row `row`.
    void prepare(int row)
    {
        const SVExportSoftwareFrame::Source &s = m_source;
        if (!m_columnsMade || s.xRow != 0) {
            const std::int64_t start = s.x0 + s.xRow * row;
            for (int column = 0; column < m_width; ++column) {
                const Pair p = pair(start + s.xColumn * column, s.width);
                m_x[std::size_t(column)] = p.first;
                m_wx[std::size_t(column)] = p.weight * 0x0001000100010001ull;
            }
            m_columnsMade = true;
        }
        const std::int64_t start = s.y0 + s.yRow * row;
        if (!m_varying) {
            const Pair p = pair(start, s.height);
            top = s.texels + std::size_t(p.first) * std::size_t(s.width);
            wy = p.weight;
            return;
        }
        top = s.texels;
        for (int column = 0; column < m_width; ++column) {
            const Pair p = pair(start + s.yColumn * column, s.height);
            m_y[std::size_t(column)] = p.first * s.width;
            m_wy[std::size_t(column)] = p.weight * 0x0001000100010001ull;
        }
    }

    // Where the rows are the same all along: the upper texel row of the pair and the lower's weight;
    // otherwise the texels.
    const quint32 *top = nullptr;
    quint32 wy = 0;
    const std::uint64_t *wx() const { return m_wx.data(); }
    const std::uint64_t *wyColumns() const { return m_wy.data(); }

    // The upper and the lower pair of texels of column c's look-up.
    template <bool varying> const quint32 *upperPair(int c) const
    {
        return varying ? top + m_y[std::size_t(c)] + m_x[std::size_t(c)] : top + m_x[std::size_t(c)];
    }
    template <bool varying> const quint32 *lowerPair(int c) const { return upperPair<varying>(c) + m_source.width; }

private:
    struct Pair {
        int first;
        quint32 weight;
    };
    static Pair pair(std::int64_t position, int size)
    {
        const std::int64_t index = position >> 24;
        if (index < 0)
            return {0, 0};
        if (index >= size - 1)
            return {size - 2, 256};
        return {int(index), quint32((position >> 16) & 255)};
    }

    const SVExportSoftwareFrame::Source &m_source;
    int m_width;
    bool m_varying;
    bool m_columnsMade = false;
    std::vector<std::int32_t> m_x, m_y;
    std::vector<std::uint64_t> m_wx, m_wy;
};

#if defined(__SSE2__)
// The loops below keep a channel in each 16-bit lane, two pixels to 128 bits. A lerp of 8-bit values,
// a (256 - w) + b w, is taken as a 256 + (b - a) w: the 16-bit lanes wrap in between, but the result fits.

// Two pixels' 16-bit lanes u and l of each channel (the rows' sums) weighted by 256 - w and w (`first`'s
// weights for the first pixel, `second`'s for the other), rounded to 8 bits in 16-bit lanes. The sum needs 24
// bits a channel: the lanes are moved to signed (less 2^15) for the signed multiply-add in 32 bits, and the
// 2^15 (256 - w + w) added back with half of the 2^16 the sum is divided by.
inline __m128i rowsSum(__m128i upper, __m128i lower, __m128i first, __m128i second)
{
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i bias = _mm_set1_epi32((1 << 23) + (1 << 15));
    const __m128i u = _mm_xor_si128(upper, flip), l = _mm_xor_si128(lower, flip);
    const __m128i one = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u, l), first), bias), 16);
    const __m128i two = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u, l), second), bias), 16);
    return _mm_packs_epi32(one, two);
}

// The four texels around the look-ups of frame columns c0 … c3: the upper left ones, the upper right
// ones, the lower left and the lower right, each of the four columns in turn.
template <bool varying>
[[gnu::always_inline]] inline void quad(const RowLookups &s, int c0, int c1, int c2, int c3, __m128i out[4])
{
    for (int lower = 0; lower < 2; ++lower) {
        const auto load = [&](int c) {
            return _mm_loadl_epi64(
                reinterpret_cast<const __m128i *>(lower ? s.lowerPair<varying>(c) : s.upperPair<varying>(c)));
        };
        const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(load(c0), load(c1)));
        const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(load(c2), load(c3)));
        out[2 * lower] = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        out[2 * lower + 1] = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

// sample() of four frame columns c … c + 3, in BGRA bytes.
template <bool varying> [[gnu::always_inline]] inline __m128i sampleFourSse2(const RowLookups &s, int c, __m128i wyPair)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i texels[4];
    quad<varying>(s, c, c + 1, c + 2, c + 3, texels);
    const __m128i tl = texels[0], tr = texels[1], bl = texels[2], br = texels[3];
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
        const auto unpack = [&](__m128i texels) {
            return h == 0 ? _mm_unpacklo_epi8(texels, zero) : _mm_unpackhi_epi8(texels, zero);
        };
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.wx() + c + 2 * h));
        const __m128i t = unpack(tl), b = unpack(bl);
        const __m128i upper = _mm_add_epi16(_mm_slli_epi16(t, 8), _mm_mullo_epi16(_mm_sub_epi16(unpack(tr), t), w));
        const __m128i lower = _mm_add_epi16(_mm_slli_epi16(b, 8), _mm_mullo_epi16(_mm_sub_epi16(unpack(br), b), w));
        __m128i first = wyPair, second = wyPair;
        if (varying) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.wyColumns() + c + 2 * h));
            const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), v);
            first = _mm_unpacklo_epi16(rest, v);
            second = _mm_unpackhi_epi16(rest, v);
        }
        halves[h] = rowsSum(upper, lower, first, second);
    }
    return _mm_packus_epi16(halves[0], halves[1]);
}

// (a (256 - w) + b w + 128) / 256 in 16-bit lanes of 8-bit values.
inline __m128i lerpLanes(__m128i a, __m128i b, __m128i w)
{
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Lanes of 8-bit values times a / 255, rounded.
inline __m128i scaledLanes(__m128i lanes, __m128i a)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// sampleRounded() of four frame columns in two vectors of 16-bit lanes.
template <bool varying> [[gnu::always_inline]] inline void roundedFourSse2(const RowLookups &s, int c, __m128i out[2])
{
    const __m128i zero = _mm_setzero_si128();
    __m128i texels[4];
    quad<varying>(s, c, c + 1, c + 2, c + 3, texels);
    const __m128i tl = texels[0], tr = texels[1], bl = texels[2], br = texels[3];
    for (int h = 0; h < 2; ++h) {
        const auto unpack = [&](__m128i texels) {
            return h == 0 ? _mm_unpacklo_epi8(texels, zero) : _mm_unpackhi_epi8(texels, zero);
        };
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.wx() + c + 2 * h));
        const __m128i v = varying ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.wyColumns() + c + 2 * h))
                                  : _mm_set1_epi16(short(s.wy));
        const __m128i upper = lerpLanes(unpack(tl), unpack(tr), w);
        const __m128i lower = lerpLanes(unpack(bl), unpack(br), w);
        out[h] = lerpLanes(upper, lower, v);
    }
}

inline __m128i rowPairSse2(quint32 wy)
{
    return _mm_set1_epi32(int((256 - wy) | (wy << 16)));
}

// Columns begin … end (a multiple of 4 apart, out + begin aligned to 16 bytes) of a frame row.
template <bool varying> void settledSse2(const RowLookups &s, quint32 *out, int begin, int end)
{
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i pair = rowPairSse2(s.wy);
    for (int c = begin; c < end; c += 4)
        _mm_store_si128(reinterpret_cast<__m128i *>(out + c),
                        _mm_or_si128(sampleFourSse2<varying>(s, c, pair), opaque));
}

// The look-ups weighted as weighted() weighs them, in 16-bit lanes: (l 2^8 w / 2^16 + 128) / 2^8.
inline __m128i weightedLanes(__m128i lanes, __m128i weight, __m128i alpha)
{
    const __m128i t = _mm_mulhi_epu16(_mm_slli_epi16(lanes, 8), weight);
    return _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8), alpha);
}

template <bool varying>
void blendedSse2(const RowLookups &lower, const RowLookups &upper, quint32 weight, quint32 alpha, quint32 *out,
                 int begin, int end)
{
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i w = _mm_set1_epi16(short(weight));
    const __m128i a8 = _mm_set1_epi16(short(alpha));
    const __m128i under = _mm_set1_epi16(short(255 - alpha));
    for (int c = begin; c < end; c += 4) {
        __m128i a[2], b[2];
        roundedFourSse2<varying>(upper, c, a);
        roundedFourSse2<varying>(lower, c, b);
        const __m128i sum = _mm_packus_epi16(_mm_add_epi16(weightedLanes(a[0], w, a8), scaledLanes(b[0], under)),
                                             _mm_add_epi16(weightedLanes(a[1], w, a8), scaledLanes(b[1], under)));
        _mm_store_si128(reinterpret_cast<__m128i *>(out + c), _mm_or_si128(sum, opaque));
    }
}

template <bool varying>
void overColourSse2(const RowLookups &s, quint32 weight, quint32 alpha, quint32 under, quint32 *out, int begin, int end)
{
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i w = _mm_set1_epi16(short(weight));
    const __m128i a = _mm_set1_epi16(short(alpha));
    const __m128i beneath = _mm_unpacklo_epi8(_mm_set1_epi32(int(under)), _mm_setzero_si128());
    for (int c = begin; c < end; c += 4) {
        __m128i p[2];
        roundedFourSse2<varying>(s, c, p);
        const __m128i sum = _mm_packus_epi16(_mm_add_epi16(weightedLanes(p[0], w, a), beneath),
                                             _mm_add_epi16(weightedLanes(p[1], w, a), beneath));
        _mm_store_si128(reinterpret_cast<__m128i *>(out + c), _mm_or_si128(sum, opaque));
    }
}
#endif

#if defined(__x86_64__)
#define SV_SOFTWARE_FRAME_AVX2 1
// The same with 256-bit vectors, eight pixels a step. Unpacking and packing keep to 128-bit halves, so the
// texels are gathered in the order 0 1 4 5 2 3 6 7: unpacked, the low vector holds pixels 0 to 3 and the
// high one 4 to 7, as the weights load; the last pack's 64-bit quarters are put back in order.

template <bool varying>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void eight(const RowLookups &s, int c, __m256i &tl,
                                                                         __m256i &tr, __m256i &bl, __m256i &br)
{
    __m128i low[4], high[4];
    quad<varying>(s, c, c + 1, c + 4, c + 5, low);
    quad<varying>(s, c + 2, c + 3, c + 6, c + 7, high);
    tl = _mm256_set_m128i(high[0], low[0]);
    tr = _mm256_set_m128i(high[1], low[1]);
    bl = _mm256_set_m128i(high[2], low[2]);
    br = _mm256_set_m128i(high[3], low[3]);
}

__attribute__((target("avx2"))) inline __m256i rowsSumAvx2(__m256i upper, __m256i lower, __m256i first, __m256i second)
{
    const __m256i flip = _mm256_set1_epi16(short(0x8000));
    const __m256i bias = _mm256_set1_epi32((1 << 23) + (1 << 15));
    const __m256i u = _mm256_xor_si256(upper, flip), l = _mm256_xor_si256(lower, flip);
    const __m256i one =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u, l), first), bias), 16);
    const __m256i two =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u, l), second), bias), 16);
    return _mm256_packs_epi32(one, two);
}

template <bool varying>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i sampleEightAvx2(const RowLookups &s, int c,
                                                                                      __m256i wyPair)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i tl, tr, bl, br;
    eight<varying>(s, c, tl, tr, bl, br);
    __m256i halves[2];
    for (int h = 0; h < 2; ++h) {
        const auto unpack = [&](__m256i texels) __attribute__((target("avx2")))
        {
            return h == 0 ? _mm256_unpacklo_epi8(texels, zero) : _mm256_unpackhi_epi8(texels, zero);
        };
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.wx() + c + 4 * h));
        const __m256i t = unpack(tl), b = unpack(bl);
        const __m256i upper =
            _mm256_add_epi16(_mm256_slli_epi16(t, 8), _mm256_mullo_epi16(_mm256_sub_epi16(unpack(tr), t), w));
        const __m256i lower =
            _mm256_add_epi16(_mm256_slli_epi16(b, 8), _mm256_mullo_epi16(_mm256_sub_epi16(unpack(br), b), w));
        __m256i first = wyPair, second = wyPair;
        if (varying) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.wyColumns() + c + 4 * h));
            const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), v);
            first = _mm256_unpacklo_epi16(rest, v);
            second = _mm256_unpackhi_epi16(rest, v);
        }
        halves[h] = rowsSumAvx2(upper, lower, first, second);
    }
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(halves[0], halves[1]), 0xd8);
}

__attribute__((target("avx2"))) inline __m256i lerpLanesAvx2(__m256i a, __m256i b, __m256i w)
{
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

__attribute__((target("avx2"))) inline __m256i scaledLanesAvx2(__m256i lanes, __m256i a)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(lanes, a), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

template <bool varying>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void roundedEightAvx2(const RowLookups &s, int c,
                                                                                    __m256i out[2])
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i tl, tr, bl, br;
    eight<varying>(s, c, tl, tr, bl, br);
    for (int h = 0; h < 2; ++h) {
        const auto unpack = [&](__m256i texels) __attribute__((target("avx2")))
        {
            return h == 0 ? _mm256_unpacklo_epi8(texels, zero) : _mm256_unpackhi_epi8(texels, zero);
        };
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.wx() + c + 4 * h));
        const __m256i v = varying ? _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.wyColumns() + c + 4 * h))
                                  : _mm256_set1_epi16(short(s.wy));
        const __m256i upper = lerpLanesAvx2(unpack(tl), unpack(tr), w);
        const __m256i lower = lerpLanesAvx2(unpack(bl), unpack(br), w);
        out[h] = lerpLanesAvx2(upper, lower, v);
    }
}

// Columns begin … end (a multiple of 8 apart, out + begin aligned to 32 bytes) of a frame row.
template <bool varying>
__attribute__((target("avx2"))) void settledAvx2(const RowLookups &s, quint32 *out, int begin, int end)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i pair = _mm256_set1_epi32(int((256 - s.wy) | (s.wy << 16)));
    for (int c = begin; c < end; c += 8)
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(sampleEightAvx2<varying>(s, c, pair), opaque));
}

__attribute__((target("avx2"))) inline __m256i weightedLanesAvx2(__m256i lanes, __m256i weight, __m256i alpha)
{
    const __m256i t = _mm256_mulhi_epu16(_mm256_slli_epi16(lanes, 8), weight);
    return _mm256_min_epi16(_mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8), alpha);
}

template <bool varying>
__attribute__((target("avx2"))) void blendedAvx2(const RowLookups &lower, const RowLookups &upper, quint32 weight,
                                                 quint32 alpha, quint32 *out, int begin, int end)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i w = _mm256_set1_epi16(short(weight));
    const __m256i a8 = _mm256_set1_epi16(short(alpha));
    const __m256i under = _mm256_set1_epi16(short(255 - alpha));
    for (int c = begin; c < end; c += 8) {
        __m256i a[2], b[2];
        roundedEightAvx2<varying>(upper, c, a);
        roundedEightAvx2<varying>(lower, c, b);
        const __m256i sum =
            _mm256_packus_epi16(_mm256_add_epi16(weightedLanesAvx2(a[0], w, a8), scaledLanesAvx2(b[0], under)),
                                _mm256_add_epi16(weightedLanesAvx2(a[1], w, a8), scaledLanesAvx2(b[1], under)));
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(_mm256_permute4x64_epi64(sum, 0xd8), opaque));
    }
}

template <bool varying>
__attribute__((target("avx2"))) void overColourAvx2(const RowLookups &s, quint32 weight, quint32 alpha, quint32 under,
                                                    quint32 *out, int begin, int end)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i w = _mm256_set1_epi16(short(weight));
    const __m256i a = _mm256_set1_epi16(short(alpha));
    const __m256i beneath = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(under)), _mm256_setzero_si256());
    for (int c = begin; c < end; c += 8) {
        __m256i p[2];
        roundedEightAvx2<varying>(s, c, p);
        const __m256i sum = _mm256_packus_epi16(_mm256_add_epi16(weightedLanesAvx2(p[0], w, a), beneath),
                                                _mm256_add_epi16(weightedLanesAvx2(p[1], w, a), beneath));
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(_mm256_permute4x64_epi64(sum, 0xd8), opaque));
    }
}
#endif

// How many pixels into the frame a layer's soft edge may reach for the CPU to draw it: its band is about two
// pixels wide, so this takes a picture whose edge lies on the frame's edge or a pixel or so inside it (a pan
// starting at the picture's edge), not one that leaves a strip of the frame bare.
constexpr int edgeBorder = 4;

// The GLSL smoothstep, in single precision as the program works it out.
inline float smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The soft edge of a layer that covers all of the frame but a border of at most edgeBorder pixels: the layer
// position of frame pixel (column, row)'s centre (x = a + b column + c row, and y), the band along each axis
// and the quad the picture is drawn on, all in layer units.
struct SoftEdge {
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
    float inner[2] = {0, 0};
    float outer[2] = {0, 0};
    double low[2] = {0, 0};
    double high[2] = {0, 0};

    // The layer position of frame pixel (column, row)'s centre.
    std::pair<double, double> position(int column, int row) const
    {
        return {x[0] + x[1] * column + x[2] * row, y[0] + y[1] * column + y[2] * row};
    }
    // Whether that position lies inside the band's inner edges, where the program keeps the whole fragment.
    bool inside(int column, int row) const
    {
        const auto [px, py] = position(column, row);
        return std::abs(float(px)) <= inner[0] && std::abs(float(py)) <= inner[1];
    }
    // The share of frame pixel (column, row) the layer's program keeps, as its soft edge gives it; none
    // outside the quad, where nothing is drawn.
    float coverage(int column, int row) const
    {
        const auto [px, py] = position(column, row);
        if (!(px >= low[0] && px <= high[0] && py >= low[1] && py <= high[1]))
            return 0.0f;
        return 1.0f - std::max(smooth(inner[0], outer[0], std::abs(float(px))),
                               smooth(inner[1], outer[1], std::abs(float(py))));
    }
};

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
    SoftEdge edge;
    std::copy(px, px + 3, edge.x);
    std::copy(py, py + 3, edge.y);
    edge.inner[0] = band.layerEdgeMin.x;
    edge.inner[1] = band.layerEdgeMin.y;
    edge.outer[0] = band.layerEdgeMax.x;
    edge.outer[1] = band.layerEdgeMax.y;
    if (!(edge.outer[0] > edge.inner[0]) || !(edge.outer[1] > edge.inner[1]))
        return std::nullopt;
    edge.low[0] = edge.high[0] = v0.position.x;
    edge.low[1] = edge.high[1] = v0.position.y;
    for (const SVVertex &vertex : tile->vertices) {
        edge.low[0] = std::min(edge.low[0], double(vertex.position.x));
        edge.high[0] = std::max(edge.high[0], double(vertex.position.x));
        edge.low[1] = std::min(edge.low[1], double(vertex.position.y));
        edge.high[1] = std::max(edge.high[1], double(vertex.position.y));
    }
    // The frame within the border lies inside the band (the layer's transform is affine, so its corners do).
    for (const int column : {edgeBorder, width - 1 - edgeBorder}) {
        for (const int row : {edgeBorder, height - 1 - edgeBorder}) {
            if (!edge.inside(column, row))
                return std::nullopt;
        }
    }
    result.edge = edge;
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

// The fragment's alpha as the rasteriser turns it into 8 bits for the blend: scaled by 255 / 256 in single
// precision and rounded to the nearest 256th (half way to the even one).
quint32 eightBits(double opacity)
{
    const float clamped = std::clamp(float(opacity), 0.0f, 1.0f);
    return quint32(std::nearbyint(clamped * (255.0f / 256.0f) * 256.0f));
}

// The opacity in 2^-16 that the program's colour is weighted by, below 2^16.
quint32 weightOf(double opacity)
{
    const float clamped = std::clamp(float(opacity), 0.0f, 1.0f);
    return quint32(std::min(65535L, std::lround(double(clamped) * 65536.0)));
}

// A picture's look-up where its soft edge keeps `share` of it, over a uniform opaque colour: the full
// program's colour weighted by the share, and the 8-bit blend over the colour.
quint32 edgeOverColourPixel(const SVExportSoftwareFrame::Source &source, float share, quint32 colour, int column,
                            int row)
{
    const quint32 alpha = eightBits(share);
    return overColourPixel(source, weightOf(share), alpha, scaled(colour, 255 - alpha), column, row);
}

// A dissolve's pixel where the incoming picture's soft edge keeps `share` of it, as the passes draw it through
// the stage textures: the incoming texel is the full program's colour weighted by the share (transparent for
// the rest), the outgoing one the settled look-up (none before the first slide); the dissolve weighs the two
// in single precision, and the 8-bit blend lays the rounded sum over the clear colour.
quint32 dissolvedEdgePixel(const SVExportSoftwareFrame::Source *outgoing, const SVExportSoftwareFrame::Source &incoming,
                           float share, float outgoingWeight, float incomingWeight, quint32 colour, int column, int row)
{
    const quint32 alpha = eightBits(share);
    const TexelPosition at = texelPosition(incoming, column, row);
    const quint32 upper = weightedPixel(sampleRounded(incoming, at.x, at.y), weightOf(share), alpha) | (alpha << 24);
    quint32 lower = 0;
    if (outgoing) {
        const TexelPosition under = texelPosition(*outgoing, column, row);
        lower = sample(*outgoing, under.x, under.y) | 0xff000000u;
    }
    quint32 mixed[4];
    for (int i = 0; i < 4; ++i) {
        const float sum =
            outgoingWeight * float((lower >> (8 * i)) & 255u) + incomingWeight * float((upper >> (8 * i)) & 255u);
        mixed[i] = quint32(std::nearbyint(std::clamp(sum, 0.0f, 255.0f)));
    }
    const quint32 beneath = scaled(colour, 255 - mixed[3]);
    quint32 result = 0xff000000u;
    for (int i = 0; i < 3; ++i)
        result |= std::min(255u, mixed[i] + ((beneath >> (8 * i)) & 255u)) << (8 * i);
    return result;
}

bool tiny(const SVExportSoftwareFrame::Source &s)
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

// Rows first … last, `step` pixels at a time by `span(row, out, begin, end)` between a first few and a last
// few drawn one at a time by `pixel`, so that the stores of the steps are aligned.
template <typename Pixel, typename Span>
void steppedRows(quint32 *frame, int width, int first, int last, int step, const Pixel &pixel, const Span &span)
{
    for (int row = first; row < last; ++row) {
        quint32 *out = frame + std::size_t(row) * std::size_t(width);
        const auto misplaced = int((reinterpret_cast<std::uintptr_t>(out) / sizeof(quint32)) % std::uintptr_t(step));
        const int begin = std::min(width, misplaced == 0 ? 0 : step - misplaced);
        const int end = begin + (width - begin) / step * step;
        for (int column = 0; column < begin; ++column)
            out[column] = pixel(column, row);
        for (int column = end; column < width; ++column)
            out[column] = pixel(column, row);
        if (begin != end)
            span(row, out, begin, end);
    }
}

} // namespace

void SVExportSoftwareFrame::drawRows(const Source &bottom, const Source *top, double overOpacity, quint32 *frame,
                                     int width, int first, int last, Loops loops)
{
    const quint32 alpha = eightBits(overOpacity);
    const quint32 weight = weightOf(overOpacity);
    loops = platform::chosenVectorLoops(loops);
    const auto pixel = [&](int column, int row) { return plainPixel(bottom, top, weight, alpha, column, row); };
    if (loops == Loops::plain || width < 8 || tiny(bottom) || (top && tiny(*top))) {
        plainRows(frame, width, first, last, pixel);
        return;
    }
    // Where the texel rows change along a frame row (a turned picture), they are looked up per column.
    const bool varying = bottom.yColumn != 0 || (top && top->yColumn != 0);
    RowLookups lower(bottom, width, varying);
    std::optional<RowLookups> upper;
    if (top)
        upper.emplace(*top, width, varying);
    steppedRows(
        frame, width, first, last, loops == Loops::avx2 ? 8 : 4, pixel, [&](int row, quint32 *out, int begin, int end) {
            lower.prepare(row);
            if (upper)
                upper->prepare(row);
#if defined(SV_SOFTWARE_FRAME_AVX2)
            if (loops == Loops::avx2) {
                if (!upper)
                    varying ? settledAvx2<true>(lower, out, begin, end) : settledAvx2<false>(lower, out, begin, end);
                else
                    varying ? blendedAvx2<true>(lower, *upper, weight, alpha, out, begin, end)
                            : blendedAvx2<false>(lower, *upper, weight, alpha, out, begin, end);
                return;
            }
#endif
#if defined(__SSE2__)
            if (!upper)
                varying ? settledSse2<true>(lower, out, begin, end) : settledSse2<false>(lower, out, begin, end);
            else
                varying ? blendedSse2<true>(lower, *upper, weight, alpha, out, begin, end)
                        : blendedSse2<false>(lower, *upper, weight, alpha, out, begin, end);
#endif
        });
}

void SVExportSoftwareFrame::drawRowsOverColour(const Source &source, double opacity, quint32 colour, quint32 *frame,
                                               int width, int first, int last, Loops loops)
{
    const quint32 alpha = eightBits(opacity);
    const quint32 weight = weightOf(opacity);
    const quint32 under = scaled(colour, 255 - alpha);
    loops = platform::chosenVectorLoops(loops);
    const auto pixel = [&](int column, int row) { return overColourPixel(source, weight, alpha, under, column, row); };
    if (loops == Loops::plain || width < 8 || tiny(source)) {
        plainRows(frame, width, first, last, pixel);
        return;
    }
    const bool varying = source.yColumn != 0;
    RowLookups lookups(source, width, varying);
    steppedRows(frame, width, first, last, loops == Loops::avx2 ? 8 : 4, pixel,
                [&](int row, quint32 *out, int begin, int end) {
                    lookups.prepare(row);
#if defined(SV_SOFTWARE_FRAME_AVX2)
                    if (loops == Loops::avx2) {
                        varying ? overColourAvx2<true>(lookups, weight, alpha, under, out, begin, end)
                                : overColourAvx2<false>(lookups, weight, alpha, under, out, begin, end);
                        return;
                    }
#endif
#if defined(__SSE2__)
                    varying ? overColourSse2<true>(lookups, weight, alpha, under, out, begin, end)
                            : overColourSse2<false>(lookups, weight, alpha, under, out, begin, end);
#endif
                });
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
        const SoftEdge &edge = *above->edge;
        const Source *outgoing = bottom ? &*bottom : nullptr;
        const auto edgePixel = [&](int column, int row) {
            const float share = edge.coverage(column, row);
            if (share >= 1.0f)
                return;
            quint32 &out = pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)];
            out = coming
                      ? dissolvedEdgePixel(outgoing, *over, share, outgoingWeight, incomingWeight, colour, column, row)
                      : edgeOverColourPixel(*over, float(overOpacity) * share, colour, column, row);
        };
        for (int row = 0; row < height; ++row) {
            const bool whole = row < edgeBorder || row >= height - edgeBorder;
            for (int column = 0; column < width; ++column) {
                if (!whole && column == edgeBorder)
                    column = width - edgeBorder;
                edgePixel(column, row);
            }
        }
    }
    return true;
}
