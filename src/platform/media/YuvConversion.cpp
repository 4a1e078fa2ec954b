#include "YuvConversion.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::media {

namespace {

// The scaler's arithmetic, kept to the bit: a pixel's luma is first made a 14-bit value (weights in 15-bit
// fixed point, offset 16, rounded down), doubled to 15 bits, and rounded to 8 bits by its last 7. A pair's
// chroma is made the same way from the sums of the two pixels' channels (offset 128 twice), so the average
// of the pair is taken before the weights. Full range stretches the 15-bit values of the limited range.
constexpr int lumaOffset = (16 << 15) + (1 << 8);
constexpr int chromaOffset = (256 << 15) + (1 << 9);
constexpr int lumaFullLimit = 30189;
constexpr int lumaFullScale = 19077;
constexpr int lumaFullShift = 39057361;
constexpr int chromaFullLimit = 30775;
constexpr int chromaFullScale = 4663;
constexpr int chromaFullShift = 9289992;
// The 2:1 bicubic weights down the rows in 12-bit fixed point: chroma row k takes the 15-bit rows 2k - 3 to
// 2k + 4; the sum is rounded off by 19 bits.
constexpr int rowWeights[8] = {-58, -172, 492, 1786, 1786, 492, -172, -58};
constexpr int rowRounding = 1 << 18;

// Red, green and blue weights of Y, U and V for the limited range; full range is made from it.
constexpr int weights601[3][3] = {{8414, 16519, 3208}, {-4865, -9528, 14392}, {14392, -12061, -2332}};
constexpr int weights709[3][3] = {{5983, 20127, 2032}, {-3298, -11094, 14392}, {14392, -13073, -1320}};

struct Row {
    const uint8_t *bgra;
    // The row the conversion reads two after this one (or the frame's last row, near the end), asked of memory ahead:
    // a frame drawn just before is some 8 MB, past what the cache keeps.
    const uint8_t *ahead;
    uint8_t *luma; // null for rows only the chroma filter reads
    int16_t *u;
    int16_t *v;
    int width;
    const int (*weights)[3];
    bool fullRange;
};

uint8_t toByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

int lumaOf(const Row &row, int b, int g, int r)
{
    const int *w = row.weights[0];
    int value = ((w[0] * r + w[1] * g + w[2] * b + lumaOffset) >> 9) * 2;
    if (row.fullRange)
        value = (std::min(value, lumaFullLimit) * lumaFullScale - lumaFullShift) >> 14;
    return value;
}

int16_t chromaOf(const Row &row, int plane, int b, int g, int r)
{
    const int *w = row.weights[plane];
    int value = ((w[0] * r + w[1] * g + w[2] * b + chromaOffset) >> 10) * 2;
    if (row.fullRange)
        value = (std::min(value, chromaFullLimit) * chromaFullScale - chromaFullShift) >> 12;
    return int16_t(value);
}

// The pixels from `from` (even) to the end of the row.
void rowPlain(const Row &row, int from)
{
    for (int x = from; x < row.width; x += 2) {
        const uint8_t *p = row.bgra + 4 * x;
        if (row.luma) {
            row.luma[x] = toByte((lumaOf(row, p[0], p[1], p[2]) + 64) >> 7);
            row.luma[x + 1] = toByte((lumaOf(row, p[4], p[5], p[6]) + 64) >> 7);
        }
        const int b = p[0] + p[4];
        const int g = p[1] + p[5];
        const int r = p[2] + p[6];
        row.u[x / 2] = chromaOf(row, 1, b, g, r);
        row.v[x / 2] = chromaOf(row, 2, b, g, r);
    }
}

void filterPlain(const int16_t *const rows[8], uint8_t *out, int from, int count)
{
    for (int x = from; x < count; ++x) {
        int sum = rowRounding;
        for (int j = 0; j < 8; ++j)
            sum += rowWeights[j] * rows[j][x];
        out[x] = toByte(sum >> 19);
    }
}

#if defined(__SSE2__)
// Four pixels' words (two a vector) times a weight per channel give two 32-bit halves a pixel; added in
// pairs across two vectors they give one value a pixel. Chroma adds a pair's channels first, as words.
__m128i pairSums(__m128i a, __m128i b)
{
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

__m128i weightsOf(const int w[3])
{
    return _mm_setr_epi16(int16_t(w[2]), int16_t(w[1]), int16_t(w[0]), 0, int16_t(w[2]), int16_t(w[1]), int16_t(w[0]),
                          0);
}

// The full range's stretch of 15-bit values: the smaller of each and `limit`, times `scale`, less `shift`,
// shifted down by `bits`. The multiply-add takes each 32-bit lane as two words, of which the upper is 0.
__m128i stretchSse2(__m128i value, int limit, int scale, int shift, int bits)
{
    const __m128i top = _mm_set1_epi32(limit);
    const __m128i over = _mm_cmpgt_epi32(value, top);
    value = _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, value));
    return _mm_srai_epi32(_mm_sub_epi32(_mm_madd_epi16(value, _mm_set1_epi32(scale)), _mm_set1_epi32(shift)), bits);
}

__m128i lumaSse2(__m128i sums, bool fullRange)
{
    __m128i value = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(lumaOffset)), 9);
    value = _mm_add_epi32(value, value);
    if (fullRange)
        value = stretchSse2(value, lumaFullLimit, lumaFullScale, lumaFullShift, 14);
    return _mm_srai_epi32(_mm_add_epi32(value, _mm_set1_epi32(64)), 7);
}

__m128i chromaSse2(__m128i sums, bool fullRange)
{
    __m128i value = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(chromaOffset)), 10);
    value = _mm_add_epi32(value, value);
    if (fullRange)
        value = stretchSse2(value, chromaFullLimit, chromaFullScale, chromaFullShift, 12);
    return value;
}

// Eight pixels a step.
void rowSse2(const Row &row, int)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy = weightsOf(row.weights[0]);
    const __m128i wu = weightsOf(row.weights[1]);
    const __m128i wv = weightsOf(row.weights[2]);
    int x = 0;
    for (; x + 8 <= row.width; x += 8) {
        _mm_prefetch(reinterpret_cast<const char *>(row.ahead + 4 * x), _MM_HINT_T0);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row.bgra + 4 * x));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row.bgra + 4 * x + 16));
        // Pixels 0 1, 2 3, 4 5 and 6 7 as words.
        const __m128i p[4] = {_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero),
                              _mm_unpacklo_epi8(second, zero), _mm_unpackhi_epi8(second, zero)};
        if (row.luma) {
            const __m128i first4 =
                lumaSse2(pairSums(_mm_madd_epi16(p[0], wy), _mm_madd_epi16(p[1], wy)), row.fullRange);
            const __m128i last4 = lumaSse2(pairSums(_mm_madd_epi16(p[2], wy), _mm_madd_epi16(p[3], wy)), row.fullRange);
            const __m128i words = _mm_packs_epi32(first4, last4);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(row.luma + x), _mm_packus_epi16(words, words));
        }
        // The channels of pairs 0 and 1, and of 2 and 3, added as words (each sum under 2^9).
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi64(p[0], p[1]), _mm_unpackhi_epi64(p[0], p[1]));
        const __m128i high = _mm_add_epi16(_mm_unpacklo_epi64(p[2], p[3]), _mm_unpackhi_epi64(p[2], p[3]));
        const __m128i u = chromaSse2(pairSums(_mm_madd_epi16(low, wu), _mm_madd_epi16(high, wu)), row.fullRange);
        const __m128i v = chromaSse2(pairSums(_mm_madd_epi16(low, wv), _mm_madd_epi16(high, wv)), row.fullRange);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(row.u + x / 2), _mm_packs_epi32(u, u));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(row.v + x / 2), _mm_packs_epi32(v, v));
    }
    rowPlain(row, x);
}

__m128i weightPair(int j)
{
    return _mm_set1_epi32(int(uint32_t(uint16_t(rowWeights[j + 1])) << 16 | uint16_t(rowWeights[j])));
}

// Eight values a step: the rows are interleaved in pairs so that one multiply-add weighs two rows.
void filterSse2(const int16_t *const rows[8], uint8_t *out, int, int count)
{
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        __m128i low = _mm_set1_epi32(rowRounding);
        __m128i high = low;
        for (int j = 0; j < 8; j += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[j] + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[j + 1] + x));
            const __m128i w = weightPair(j);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        const __m128i words = _mm_packs_epi32(_mm_srai_epi32(low, 19), _mm_srai_epi32(high, 19));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(words, words));
    }
    filterPlain(rows, out, x, count);
}
#endif

#if defined(__x86_64__)
#define SLIDOVIA_YUV_AVX2 1
// The same with 256-bit vectors, sixteen pixels a step. Unpacking, adding in pairs and packing keep to the
// 128-bit halves: luma comes out in order and its quarters are put back in order after the pack; chroma
// comes out as pairs 0 1 4 5 2 3 6 7 and is put in order before it.

__attribute__((target("avx2"))) inline __m256i pairSumsAvx2(__m256i a, __m256i b)
{
    const __m256 fa = _mm256_castsi256_ps(a);
    const __m256 fb = _mm256_castsi256_ps(b);
    return _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                            _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

__attribute__((target("avx2"))) inline __m256i stretchAvx2(__m256i value, int limit, int scale, int shift, int bits)
{
    value = _mm256_min_epi32(value, _mm256_set1_epi32(limit));
    return _mm256_srai_epi32(
        _mm256_sub_epi32(_mm256_madd_epi16(value, _mm256_set1_epi32(scale)), _mm256_set1_epi32(shift)), bits);
}

__attribute__((target("avx2"))) inline __m256i lumaAvx2(__m256i sums, bool fullRange)
{
    __m256i value = _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(lumaOffset)), 9);
    value = _mm256_add_epi32(value, value);
    if (fullRange)
        value = stretchAvx2(value, lumaFullLimit, lumaFullScale, lumaFullShift, 14);
    return _mm256_srai_epi32(_mm256_add_epi32(value, _mm256_set1_epi32(64)), 7);
}

// Eight chroma values in order as words, of the pairs' channels 0 1 | 2 3 and 4 5 | 6 7.
__attribute__((target("avx2"))) inline __m128i chromaAvx2(__m256i low, __m256i high, __m256i w, bool fullRange)
{
    const __m256i sums = pairSumsAvx2(_mm256_madd_epi16(low, w), _mm256_madd_epi16(high, w));
    __m256i value = _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(chromaOffset)), 10);
    value = _mm256_add_epi32(value, value);
    if (fullRange)
        value = stretchAvx2(value, chromaFullLimit, chromaFullScale, chromaFullShift, 12);
    value = _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    return _mm_packs_epi32(_mm256_castsi256_si128(value), _mm256_extracti128_si256(value, 1));
}

__attribute__((target("avx2"))) void rowAvx2(const Row &row, int)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wy = _mm256_broadcastsi128_si256(weightsOf(row.weights[0]));
    const __m256i wu = _mm256_broadcastsi128_si256(weightsOf(row.weights[1]));
    const __m256i wv = _mm256_broadcastsi128_si256(weightsOf(row.weights[2]));
    int x = 0;
    for (; x + 16 <= row.width; x += 16) {
        _mm_prefetch(reinterpret_cast<const char *>(row.ahead + 4 * x), _MM_HINT_T0);
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row.bgra + 4 * x));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row.bgra + 4 * x + 32));
        // Pixels 0 1 | 4 5, 2 3 | 6 7, 8 9 | 12 13 and 10 11 | 14 15 as words.
        const __m256i p[4] = {_mm256_unpacklo_epi8(first, zero), _mm256_unpackhi_epi8(first, zero),
                              _mm256_unpacklo_epi8(second, zero), _mm256_unpackhi_epi8(second, zero)};
        if (row.luma) {
            const __m256i low =
                lumaAvx2(pairSumsAvx2(_mm256_madd_epi16(p[0], wy), _mm256_madd_epi16(p[1], wy)), row.fullRange);
            const __m256i high =
                lumaAvx2(pairSumsAvx2(_mm256_madd_epi16(p[2], wy), _mm256_madd_epi16(p[3], wy)), row.fullRange);
            const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row.luma + x),
                             _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
        }
        const __m256i low = _mm256_add_epi16(_mm256_unpacklo_epi64(p[0], p[1]), _mm256_unpackhi_epi64(p[0], p[1]));
        const __m256i high = _mm256_add_epi16(_mm256_unpacklo_epi64(p[2], p[3]), _mm256_unpackhi_epi64(p[2], p[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row.u + x / 2), chromaAvx2(low, high, wu, row.fullRange));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row.v + x / 2), chromaAvx2(low, high, wv, row.fullRange));
    }
    // The compiler leaves the upper halves dirty here; 128-bit code after it would run at half speed.
    _mm256_zeroupper();
    rowPlain(row, x);
}

// Sixteen values a step; unpacking and packing again within the halves leaves them in order.
__attribute__((target("avx2"))) void filterAvx2(const int16_t *const rows[8], uint8_t *out, int, int count)
{
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        __m256i low = _mm256_set1_epi32(rowRounding);
        __m256i high = low;
        for (int j = 0; j < 8; j += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[j] + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[j + 1] + x));
            const __m256i w = _mm256_broadcastsi128_si256(weightPair(j));
            low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
            high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
        }
        const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(low, 19), _mm256_srai_epi32(high, 19));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                         _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
    _mm256_zeroupper();
    filterPlain(rows, out, x, count);
}
#endif

} // namespace

bool YuvConversion::handles(int width, int height)
{
    return width >= 2 && height >= 12 && width % 2 == 0 && height % 2 == 0;
}

YuvConversion::YuvConversion(int width, int height, Matrix matrix, bool fullRange)
    : m_width(width), m_height(height), m_fullRange(fullRange)
{
    const auto &weights = matrix == Matrix::bt709 ? weights709 : weights601;
    for (int plane = 0; plane < 3; ++plane)
        std::copy(weights[plane], weights[plane] + 3, m_weights[plane]);
}

void YuvConversion::convert(const uint8_t *bgra, ptrdiff_t stride, uint8_t *const planes[3], const int strides[3],
                            int first, int last, Loops loops) const
{
    loops = platform::chosenVectorLoops(loops);
    void (*row)(const Row &, int) = rowPlain;
    void (*filter)(const int16_t *const[8], uint8_t *, int, int) = filterPlain;
#if defined(__SSE2__)
    if (loops == Loops::sse2) {
        row = rowSse2;
        filter = filterSse2;
    }
#endif
#if defined(SLIDOVIA_YUV_AVX2)
    if (loops == Loops::avx2) {
        row = rowAvx2;
        filter = filterAvx2;
    }
#endif
    first = std::max(first, 0);
    last = std::min(last, m_height / 2);
    if (first >= last)
        return;
    // The 15-bit chroma of the last eight rows read, each row in the place of its number modulo 8: the eight
    // rows one chroma row takes are eight in a row, so they never share a place.
    const int half = m_width / 2;
    std::vector<int16_t> chroma(size_t(16) * size_t(half));
    const auto u = [&](int r) { return chroma.data() + size_t(r & 7) * size_t(half); };
    const auto v = [&](int r) { return chroma.data() + size_t(8 + (r & 7)) * size_t(half); };
    const auto clampRow = [&](int r) { return std::clamp(r, 0, m_height - 1); };
    int read = clampRow(2 * first - 3);
    for (int k = first; k < last; ++k) {
        for (const int needed = clampRow(2 * k + 4); read <= needed; ++read) {
            const bool ownLuma = read >= 2 * first && read < 2 * last;
            row(Row{bgra + stride * read, bgra + stride * clampRow(read + 2),
                    ownLuma ? planes[0] + ptrdiff_t(strides[0]) * read : nullptr, u(read), v(read), m_width, m_weights,
                    m_fullRange},
                0);
        }
        const int16_t *us[8];
        const int16_t *vs[8];
        for (int j = 0; j < 8; ++j) {
            us[j] = u(clampRow(2 * k - 3 + j));
            vs[j] = v(clampRow(2 * k - 3 + j));
        }
        filter(us, planes[1] + ptrdiff_t(strides[1]) * k, 0, half);
        filter(vs, planes[2] + ptrdiff_t(strides[2]) * k, 0, half);
    }
}

} // namespace platform::media
