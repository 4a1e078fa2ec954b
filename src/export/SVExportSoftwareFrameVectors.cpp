#include "SVExportSoftwareFrameVectors.h"

#include "SVExportSoftwareFramePixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace svsoftwareframe {

namespace {

// The sums along a frame row of the texel rows it reads, kept for the frame rows after it. Where a picture is
// not turned, every frame row reads its two texel rows at the same columns with the same weights, so a texel
// row's sums are the same whichever frame row reads them: each is made once, not once for each of the frame
// rows (about two at a stage's scale) that read it. Two rows are kept, the pair one frame row reads; the
// next reads at least the lower of them again unless it has moved on by more than a texel. Each pixel's sums
// take four 16-bit lanes, as the loops leave them before they weigh the rows.
class RowSums {
public:
    struct alignas(32) Lanes {
        std::uint64_t lanes[4];
    };
    // Frame columns c … c + 7 of a step, where their pairs of texels lie in one stretch of 16 texels of a row:
    // the stretch's first texel, and each pair's left texel less that, in the order the loops gather them.
    struct alignas(32) Group {
        std::int32_t at[8];
        // -1 where the pairs spread over more, or the stretch would run past the row's end.
        std::int32_t first;
    };
    std::vector<Group> groups;

    // Readies the sums for frame columns begin … end (a multiple of 8 apart), answering whether those differ
    // from the columns before (when `groups` are to be made for them).
    bool columns(int begin, int end)
    {
        if (begin == m_begin && end == m_end)
            return false;
        m_begin = begin;
        m_end = end;
        m_rows = {-1, -1};
        for (std::vector<Lanes> &slot : m_slots)
            slot.resize(std::size_t(end - begin) / 4);
        return true;
    }
    // The sums of texel rows `row` and `row` + 1, each made by `make(texel row, sums)` where it is not kept.
    template <typename Make> std::pair<const Lanes *, const Lanes *> pair(int row, const Make &make)
    {
        const int upper = slotOf(row), lower = slotOf(row + 1);
        const int u = upper >= 0 ? upper : lower == 0 ? 1 : 0;
        if (upper < 0)
            fill(u, row, make);
        const int l = lower >= 0 ? lower : 1 - u;
        if (lower < 0)
            fill(l, row + 1, make);
        return {m_slots[std::size_t(u)].data(), m_slots[std::size_t(l)].data()};
    }

private:
    int slotOf(int row) const
    {
        for (int i = 0; i < 2; ++i) {
            if (m_rows[std::size_t(i)] == row)
                return i;
        }
        return -1;
    }
    template <typename Make> void fill(int slot, int row, const Make &make)
    {
        m_rows[std::size_t(slot)] = row;
        make(row, m_slots[std::size_t(slot)].data());
    }

    std::array<std::vector<Lanes>, 2> m_slots;
    std::array<int, 2> m_rows{-1, -1};
    int m_begin = -1, m_end = -1;
};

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
    RowLookups(const Source &source, int width, bool varying)
        : m_source(source), m_width(width), m_varying(varying), m_x(std::size_t(width)), m_wx(std::size_t(width))
    {
        if (varying) {
            m_y.resize(std::size_t(width));
            m_wy.resize(std::size_t(width));
        }
    }

    bool varies() const { return m_varying; }
    // Whether a texel row's sums (RowSums) serve every frame row that reads it: each frame row reads its two
    // texel rows at the same columns with the same weights (a picture not turned), and its eight-pixel steps
    // begin at the same column (a frame of whole steps, so that the rows' aligned stores start alike).
    bool keepsRowSums() const { return !m_varying && m_source.xRow == 0 && m_width % 8 == 0; }

    // Makes the look-ups of frame row `row`.
    void prepare(int row)
    {
        const Source &s = m_source;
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
            topRow = p.first;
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
    int topRow = 0;
    quint32 wy = 0;
    const std::uint64_t *wx() const { return m_wx.data(); }
    // The first texel column of each frame column's pair.
    const std::int32_t *columns() const { return m_x.data(); }
    const Source &source() const { return m_source; }
    // Where they are kept (keepsRowSums()).
    RowSums sums;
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

    const Source &m_source;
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

// The pairs of neighbouring texels at p0 … p3: the left one of each pair, and the right one.
[[gnu::always_inline]] inline void pairs(const quint32 *p0, const quint32 *p1, const quint32 *p2, const quint32 *p3,
                                         __m128i &left, __m128i &right)
{
    const auto load = [](const quint32 *p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)); };
    const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(load(p0), load(p1)));
    const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(load(p2), load(p3)));
    left = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The four texels around the look-ups of frame columns c0 … c3: the upper left ones, the upper right
// ones, the lower left and the lower right, each of the four columns in turn.
template <bool varying>
[[gnu::always_inline]] inline void quad(const RowLookups &s, int c0, int c1, int c2, int c3, __m128i out[4])
{
    for (int lower = 0; lower < 2; ++lower) {
        const auto at = [&](int c) { return lower ? s.lowerPair<varying>(c) : s.upperPair<varying>(c); };
        pairs(at(c0), at(c1), at(c2), at(c3), out[2 * lower], out[2 * lower + 1]);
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

constexpr int gatherOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// The pairs of texels at `at(c)` … `at(c + 7)` in that order: the left one of each pair, and the right one.
template <typename At>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void eightPairs(const At &at, int c, __m256i &left,
                                                                              __m256i &right)
{
    const auto *o = gatherOrder;
    __m128i left0, right0, left1, right1;
    pairs(at(c + o[0]), at(c + o[1]), at(c + o[2]), at(c + o[3]), left0, right0);
    pairs(at(c + o[4]), at(c + o[5]), at(c + o[6]), at(c + o[7]), left1, right1);
    left = _mm256_set_m128i(left1, left0);
    right = _mm256_set_m128i(right1, right0);
}

template <bool varying>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void eight(const RowLookups &s, int c, __m256i &tl,
                                                                         __m256i &tr, __m256i &bl, __m256i &br)
{
    eightPairs([&](int column) { return s.upperPair<varying>(column); }, c, tl, tr);
    eightPairs([&](int column) { return s.lowerPair<varying>(column); }, c, bl, br);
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

// The groups of frame columns begin … end (a multiple of 8 apart) of `s`'s sums.
void groupColumns(RowLookups &s, int begin, int end)
{
    std::vector<RowSums::Group> &groups = s.sums.groups;
    groups.resize(std::size_t(end - begin) / 8);
    const std::int32_t *x = s.columns();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::int32_t *columns = x + begin + 8 * int(g);
        const auto [least, most] = std::minmax_element(columns, columns + 8);
        RowSums::Group &group = groups[g];
        // The right texel of the last pair is the stretch's 16th at most.
        group.first = *most + 1 - *least < 16 && *least + 16 <= s.source().width ? *least : -1;
        for (int i = 0; i < 8; ++i)
            group.at[i] = columns[gatherOrder[i]] - *least;
    }
}

// The left and the right texels' 16-bit lanes weighted by 256 - w and w, or (`rounded`) that rounded to 8 bits.
template <bool rounded>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i pairSum(__m256i left, __m256i right, __m256i w)
{
    if (rounded)
        return lerpLanesAvx2(left, right, w);
    return _mm256_add_epi16(_mm256_slli_epi16(left, 8), _mm256_mullo_epi16(_mm256_sub_epi16(right, left), w));
}

// Texel row `row`'s sums along frame columns begin … end (a multiple of 8 apart) where they are kept: each column's
// pair weighted along the row, as sampleEightAvx2() weighs it before the rows, or
// (`rounded`) as roundedEightAvx2() does.
template <bool rounded>
__attribute__((target("avx2"))) void rowSumsAvx2(const RowLookups &s, int row, int begin, int end, RowSums::Lanes *out)
{
    const __m256i zero = _mm256_setzero_si256();
    // Read once: the stores could otherwise be taken to change them.
    const quint32 *const texels = s.source().texels + std::size_t(row) * std::size_t(s.source().width);
    const std::int32_t *const x = s.columns();
    const std::uint64_t *const weights = s.wx();
    const RowSums::Group *group = s.sums.groups.data();
    const __m256i one = _mm256_set1_epi32(1), seven = _mm256_set1_epi32(7);
    // The texel row two on in the direction the frame's rows go, which the frame rows after are to read: a
    // picture larger than the cache comes from memory a row at a time.
    const Source &source = s.source();
    const int ahead = std::clamp(row + (source.yRow < 0 ? -2 : 2), 0, source.height - 1);
    const char *const next = reinterpret_cast<const char *>(texels + std::ptrdiff_t(ahead - row) * source.width);
    for (int c = begin; c < end; c += 8, out += 2, ++group) {
        __m256i left, right;
        _mm_prefetch(next + std::ptrdiff_t(x[c]) * 4, _MM_HINT_T0);
        if (group->first >= 0) {
            // Two loads of the stretch, the pairs picked from them: a texel past the first eight from the second.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(texels + group->first));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(texels + group->first + 8));
            const auto pick = [&](__m256i at) __attribute__((target("avx2")))
            {
                return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, at), _mm256_permutevar8x32_epi32(b, at),
                                          _mm256_cmpgt_epi32(at, seven));
            };
            const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i *>(group->at));
            left = pick(at);
            right = pick(_mm256_add_epi32(at, one));
        } else {
            eightPairs([&](int column) { return texels + x[column]; }, c, left, right);
        }
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights + c));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights + c + 4));
        const __m256i low = pairSum<rounded>(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero), w0);
        const __m256i high = pairSum<rounded>(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero), w1);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out), low);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + 1), high);
    }
}

// The row sums of `s`'s two texel rows for the frame row it is prepared for, made where they are not kept.
template <bool rounded>
std::pair<const RowSums::Lanes *, const RowSums::Lanes *> keptSums(RowLookups &s, int begin, int end)
{
    if (s.sums.columns(begin, end))
        groupColumns(s, begin, end);
    return s.sums.pair(s.topRow,
                       [&](int row, RowSums::Lanes *into) { rowSumsAvx2<rounded>(s, row, begin, end, into); });
}

__attribute__((target("avx2"))) inline __m256i keptLanes(const RowSums::Lanes *lanes)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes));
}

// settledAvx2<false>() from the rows' kept sums.
__attribute__((target("avx2"))) void settledFromSumsAvx2(RowLookups &s, quint32 *out, int begin, int end)
{
    const auto [upper, lower] = keptSums<false>(s, begin, end);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i pair = _mm256_set1_epi32(int((256 - s.wy) | (s.wy << 16)));
    const RowSums::Lanes *u = upper, *l = lower;
    for (int c = begin; c < end; c += 8, u += 2, l += 2) {
        const __m256i one = rowsSumAvx2(keptLanes(u), keptLanes(l), pair, pair);
        const __m256i two = rowsSumAvx2(keptLanes(u + 1), keptLanes(l + 1), pair, pair);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(_mm256_permute4x64_epi64(_mm256_packus_epi16(one, two), 0xd8), opaque));
    }
}

// roundedEightAvx2() of frame columns c … c + 7, looked up as they go or (FromSums) from the rows' kept sums.
template <bool varying> struct LookedUp {
    const RowLookups &s;
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void operator()(int c, __m256i out[2]) const
    {
        roundedEightAvx2<varying>(s, c, out);
    }
};
struct FromSums {
    FromSums(RowLookups &s, int begin, int end) : rows(keptSums<true>(s, begin, end)), begin(begin), wy(s.wy) {}
    std::pair<const RowSums::Lanes *, const RowSums::Lanes *> rows;
    int begin;
    quint32 wy;
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void operator()(int c, __m256i out[2]) const
    {
        const std::size_t at = std::size_t(c - begin) / 4;
        const __m256i v = _mm256_set1_epi16(short(wy));
        for (std::size_t h = 0; h < 2; ++h)
            out[h] = lerpLanesAvx2(keptLanes(rows.first + at + h), keptLanes(rows.second + at + h), v);
    }
};

__attribute__((target("avx2"))) inline __m256i weightedLanesAvx2(__m256i lanes, __m256i weight, __m256i alpha)
{
    const __m256i t = _mm256_mulhi_epu16(_mm256_slli_epi16(lanes, 8), weight);
    return _mm256_min_epi16(_mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8), alpha);
}

// `lower` and `upper` are LookedUp or FromSums.
template <typename Rounded>
__attribute__((target("avx2"))) void blendedAvx2(const Rounded &lower, const Rounded &upper, quint32 weight,
                                                 quint32 alpha, quint32 *out, int begin, int end)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i w = _mm256_set1_epi16(short(weight));
    const __m256i a8 = _mm256_set1_epi16(short(alpha));
    const __m256i under = _mm256_set1_epi16(short(255 - alpha));
    for (int c = begin; c < end; c += 8) {
        __m256i a[2], b[2];
        upper(c, a);
        lower(c, b);
        const __m256i sum =
            _mm256_packus_epi16(_mm256_add_epi16(weightedLanesAvx2(a[0], w, a8), scaledLanesAvx2(b[0], under)),
                                _mm256_add_epi16(weightedLanesAvx2(a[1], w, a8), scaledLanesAvx2(b[1], under)));
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(_mm256_permute4x64_epi64(sum, 0xd8), opaque));
    }
}

// `s` is LookedUp or FromSums.
template <typename Rounded>
__attribute__((target("avx2"))) void overColourAvx2(const Rounded &s, quint32 weight, quint32 alpha, quint32 under,
                                                    quint32 *out, int begin, int end)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i w = _mm256_set1_epi16(short(weight));
    const __m256i a = _mm256_set1_epi16(short(alpha));
    const __m256i beneath = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(under)), _mm256_setzero_si256());
    for (int c = begin; c < end; c += 8) {
        __m256i p[2];
        s(c, p);
        const __m256i sum = _mm256_packus_epi16(_mm256_add_epi16(weightedLanesAvx2(p[0], w, a), beneath),
                                                _mm256_add_epi16(weightedLanesAvx2(p[1], w, a), beneath));
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + c),
                           _mm256_or_si256(_mm256_permute4x64_epi64(sum, 0xd8), opaque));
    }
}
#endif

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

void vectorRows(const Source &bottom, const Source *top, quint32 weight, quint32 alpha, quint32 *frame, int width,
                int first, int last, platform::VectorLoops loops)
{
    using Loops = platform::VectorLoops;
    const auto pixel = [&](int column, int row) { return plainPixel(bottom, top, weight, alpha, column, row); };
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
                if (lower.keepsRowSums() && (!upper || upper->keepsRowSums())) {
                    if (!upper)
                        settledFromSumsAvx2(lower, out, begin, end);
                    else
                        blendedAvx2(FromSums(lower, begin, end), FromSums(*upper, begin, end), weight, alpha, out,
                                    begin, end);
                } else if (!upper) {
                    varying ? settledAvx2<true>(lower, out, begin, end) : settledAvx2<false>(lower, out, begin, end);
                } else if (varying) {
                    blendedAvx2(LookedUp<true>{lower}, LookedUp<true>{*upper}, weight, alpha, out, begin, end);
                } else {
                    blendedAvx2(LookedUp<false>{lower}, LookedUp<false>{*upper}, weight, alpha, out, begin, end);
                }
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

void vectorRowsOverColour(const Source &source, quint32 weight, quint32 alpha, quint32 under, quint32 *frame, int width,
                          int first, int last, platform::VectorLoops loops)
{
    using Loops = platform::VectorLoops;
    const auto pixel = [&](int column, int row) { return overColourPixel(source, weight, alpha, under, column, row); };
    const bool varying = source.yColumn != 0;
    RowLookups lookups(source, width, varying);
    steppedRows(frame, width, first, last, loops == Loops::avx2 ? 8 : 4, pixel,
                [&](int row, quint32 *out, int begin, int end) {
                    lookups.prepare(row);
#if defined(SV_SOFTWARE_FRAME_AVX2)
                    if (loops == Loops::avx2) {
                        if (lookups.keepsRowSums())
                            overColourAvx2(FromSums(lookups, begin, end), weight, alpha, under, out, begin, end);
                        else if (varying)
                            overColourAvx2(LookedUp<true>{lookups}, weight, alpha, under, out, begin, end);
                        else
                            overColourAvx2(LookedUp<false>{lookups}, weight, alpha, under, out, begin, end);
                        return;
                    }
#endif
#if defined(__SSE2__)
                    varying ? overColourSse2<true>(lookups, weight, alpha, under, out, begin, end)
                            : overColourSse2<false>(lookups, weight, alpha, under, out, begin, end);
#endif
                });
}

} // namespace svsoftwareframe
