#include "SVSoftwareTentBlur.h"

#include "platform/foundation/ThreadSplit.h"
#include "platform/gpu/Passes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Both passes have a form for 256-bit registers, chosen at run time.
#define SLIDOVIA_TENT_AVX2 1
#endif

namespace {

// The fixed point between the two axes: 1/64 of an 8-bit step. The row pass's sums (at most 255 * 64 * 251^2)
// stay below 2^31, and the rounding adds at most 1/128 of a step.
constexpr int kMiddleScale = 64;

// One row's step of the column pass over the channels [0, n) of a band: the row entering the boxes and the one
// leaving them (and the wide box's pair), the running boxes, the ring slot of the box leaving the tent, the
// tents, and where the row's fixed-point result goes (null while the band's tents fill).
struct ColumnRow {
    const std::uint8_t *entering;
    const std::uint8_t *leaving;
    const std::uint8_t *wideEntering;
    const std::uint8_t *wideLeaving;
    std::uint16_t *trailing;
    std::uint16_t *slot;
    std::int32_t *tent;
    std::uint16_t *wide; // null for a whole radius
    std::uint16_t *out;  // null for the rows above the band's first
    float fraction;
    float scale;
};

#if defined(SLIDOVIA_TENT_AVX2)
__attribute__((target("avx2"))) inline __m256i widened(const std::uint8_t *bytes)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
}

__attribute__((target("avx2"))) inline __m256i halfWidened(__m256i values, int half)
{
    return _mm256_cvtepu16_epi32(half ? _mm256_extracti128_si256(values, 1) : _mm256_castsi256_si128(values));
}

// The step over the channels that fill whole 256-bit registers, 32 at a time, as columnStep's 16 at a time;
// returns the channels done.
__attribute__((target("avx2"))) int columnStepWide(const ColumnRow &row, int n)
{
    const __m256 scales = _mm256_set1_ps(row.scale);
    const __m256 fractions = _mm256_set1_ps(row.fraction);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i rounded[4];
        for (int half = 0; half < 2; ++half) {
            const int at = i + 16 * half;
            __m256i *boxes = reinterpret_cast<__m256i *>(row.trailing + at);
            __m256i *ringRow = reinterpret_cast<__m256i *>(row.slot + at);
            const __m256i box = _mm256_sub_epi16(
                _mm256_add_epi16(_mm256_loadu_si256(boxes), widened(row.entering + at)), widened(row.leaving + at));
            const __m256i old = _mm256_loadu_si256(ringRow);
            _mm256_storeu_si256(boxes, box);
            _mm256_storeu_si256(ringRow, box);
            __m256i wideBox = _mm256_setzero_si256();
            if (row.wide) {
                __m256i *kept = reinterpret_cast<__m256i *>(row.wide + at);
                wideBox = _mm256_sub_epi16(_mm256_add_epi16(_mm256_loadu_si256(kept), widened(row.wideEntering + at)),
                                           widened(row.wideLeaving + at));
                _mm256_storeu_si256(kept, wideBox);
            }
            for (int quarter = 0; quarter < 2; ++quarter) {
                __m256i *tents = reinterpret_cast<__m256i *>(row.tent + at + 8 * quarter);
                const __m256i sum = _mm256_add_epi32(
                    _mm256_loadu_si256(tents), _mm256_sub_epi32(halfWidened(box, quarter), halfWidened(old, quarter)));
                _mm256_storeu_si256(tents, sum);
                __m256 value = _mm256_cvtepi32_ps(sum);
                if (row.wide)
                    value = _mm256_add_ps(value,
                                          _mm256_mul_ps(_mm256_cvtepi32_ps(halfWidened(wideBox, quarter)), fractions));
                rounded[2 * half + quarter] = _mm256_cvtps_epi32(_mm256_mul_ps(value, scales));
            }
        }
        if (row.out) {
            // The packing works within each 128-bit half: the permutation puts the sixteen values in order.
            for (int half = 0; half < 2; ++half)
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i *>(row.out + i + 16 * half),
                    _mm256_permute4x64_epi64(_mm256_packs_epi32(rounded[2 * half], rounded[2 * half + 1]), 0xD8));
        }
    }
    return i;
}
#endif

// One row of the column pass: each row adds a box of w = radius + 1 rows ending at it (at most 255 w, so 16 bits
// hold it); the sum of the last w boxes is the tent of weights w - |d| round the row r above. A fractional
// kernel adds `fraction` times the box of 2 w + 1 rows round that row, kept one row ahead.
void columnStep(const ColumnRow &row, int n)
{
#if defined(SLIDOVIA_TENT_AVX2)
    static const bool wideRegisters = __builtin_cpu_supports("avx2");
#endif
    const bool fractional = row.wide != nullptr;
    const float fraction = row.fraction;
    const float scale = row.scale;
    const std::uint8_t *entering = row.entering;
    const std::uint8_t *leaving = row.leaving;
    const std::uint8_t *wideEntering = row.wideEntering;
    const std::uint8_t *wideLeaving = row.wideLeaving;
    std::uint16_t *trailing = row.trailing;
    std::uint16_t *slot = row.slot;
    std::int32_t *tent = row.tent;
    std::uint16_t *wide = row.wide;
    std::uint16_t *out = row.out;
    int i = 0;
#if defined(__SSE2__)
#if defined(SLIDOVIA_TENT_AVX2)
    if (wideRegisters)
        i = columnStepWide(row, n);
#endif
    // Sixteen channels at a time: the boxes in 16 bits, the tents in 32.
    const __m128i zero = _mm_setzero_si128();
    const __m128 scales = _mm_set1_ps(scale);
    const __m128 fractions = _mm_set1_ps(fraction);
    for (; i + 16 <= n; i += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(entering + i));
        const __m128i off = _mm_loadu_si128(reinterpret_cast<const __m128i *>(leaving + i));
        __m128i *boxes = reinterpret_cast<__m128i *>(trailing + i);
        __m128i *ringRow = reinterpret_cast<__m128i *>(slot + i);
        __m128i *tents = reinterpret_cast<__m128i *>(tent + i);
        __m128i wideBoxes[2] = {zero, zero};
        if (fractional) {
            const __m128i wideIn = _mm_loadu_si128(reinterpret_cast<const __m128i *>(wideEntering + i));
            const __m128i wideOff = _mm_loadu_si128(reinterpret_cast<const __m128i *>(wideLeaving + i));
            __m128i *kept = reinterpret_cast<__m128i *>(wide + i);
            for (int half = 0; half < 2; ++half) {
                const __m128i added = half ? _mm_unpackhi_epi8(wideIn, zero) : _mm_unpacklo_epi8(wideIn, zero);
                const __m128i removed = half ? _mm_unpackhi_epi8(wideOff, zero) : _mm_unpacklo_epi8(wideOff, zero);
                wideBoxes[half] = _mm_sub_epi16(_mm_add_epi16(_mm_loadu_si128(kept + half), added), removed);
                _mm_storeu_si128(kept + half, wideBoxes[half]);
            }
        }
        __m128i rounded[4];
        for (int half = 0; half < 2; ++half) {
            const __m128i added = half ? _mm_unpackhi_epi8(in, zero) : _mm_unpacklo_epi8(in, zero);
            const __m128i removed = half ? _mm_unpackhi_epi8(off, zero) : _mm_unpacklo_epi8(off, zero);
            const __m128i box = _mm_sub_epi16(_mm_add_epi16(_mm_loadu_si128(boxes + half), added), removed);
            const __m128i old = _mm_loadu_si128(ringRow + half);
            _mm_storeu_si128(boxes + half, box);
            _mm_storeu_si128(ringRow + half, box);
            for (int quarter = 0; quarter < 2; ++quarter) {
                const __m128i now = quarter ? _mm_unpackhi_epi16(box, zero) : _mm_unpacklo_epi16(box, zero);
                const __m128i then = quarter ? _mm_unpackhi_epi16(old, zero) : _mm_unpacklo_epi16(old, zero);
                __m128i *at = tents + 2 * half + quarter;
                const __m128i sum = _mm_add_epi32(_mm_loadu_si128(at), _mm_sub_epi32(now, then));
                _mm_storeu_si128(at, sum);
                __m128 value = _mm_cvtepi32_ps(sum);
                if (fractional) {
                    const __m128i box =
                        quarter ? _mm_unpackhi_epi16(wideBoxes[half], zero) : _mm_unpacklo_epi16(wideBoxes[half], zero);
                    value = _mm_add_ps(value, _mm_mul_ps(_mm_cvtepi32_ps(box), fractions));
                }
                rounded[2 * half + quarter] = _mm_cvtps_epi32(_mm_mul_ps(value, scales));
            }
        }
        if (out) {
            // At most 255 * 64: the signed packing saturates nothing.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(rounded[0], rounded[1]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_packs_epi32(rounded[2], rounded[3]));
        }
    }
#endif
    for (; i < n; ++i) {
        const std::uint16_t box = std::uint16_t(trailing[i] + entering[i] - leaving[i]);
        trailing[i] = box;
        tent[i] += int(box) - int(slot[i]);
        slot[i] = box;
        float value = float(tent[i]);
        if (fractional) {
            wide[i] = std::uint16_t(wide[i] + wideEntering[i] - wideLeaving[i]);
            value += fraction * float(wide[i]);
        }
        if (out)
            out[i] = std::uint16_t(value * scale + 0.5f);
    }
}

// The row pass's extended row and its boxes (four channels of one or two rows a block), kept across the rows of
// a band.
struct RowScratch {
    struct alignas(32) Block {
        std::int32_t channels[8];
    };
    std::vector<Block> extended;
    std::vector<Block> boxes;
    void reserve(std::size_t length, std::size_t boxCount)
    {
        if (extended.size() < length)
            extended.resize(length);
        if (boxes.size() < boxCount)
            boxes.resize(boxCount);
    }
};

// Along the rows [y0, y1): the same sums over the fixed-point values, rounded back to 8 bits, through a row
// reaching the radius (and one texel more for a fractional kernel) past each edge: boxes[t] holds the w texels
// from t on, the tent of x the w boxes from x on, the wide box the 2 w + 1 texels round x.
void blurRows(const std::uint16_t *middle, std::uint8_t *target, int width, SVSoftwareTentBlur::Kernel kernel, int y0,
              int y1, RowScratch &scratch)
{
    const int radius = kernel.radius;
    const int w = radius + 1;
    const bool fractional = kernel.fraction > 0.0f;
    // Texels before the row's first in the extended row, and the tent's first box past `radius` of them.
    const int pad = radius + (fractional ? 1 : 0);
    const int shift = pad - radius;
    const std::size_t stride = std::size_t(width) * 4;
    const std::size_t length = std::size_t(width + 2 * pad);
    const std::size_t boxCount = std::size_t(width + shift + radius);
    const float fraction = kernel.fraction;
    const float scale = 1.0f / (float(kMiddleScale) * (float(w * w) + fraction * float(2 * w + 1)));
    scratch.reserve(length, boxCount);
#if defined(__SSE2__)
    // __m128i as a vector's element would lose its alignment attribute: its storage is the scratch's blocks.
    __m128i *extended = reinterpret_cast<__m128i *>(scratch.extended.data());
    __m128i *boxes = reinterpret_cast<__m128i *>(scratch.boxes.data());
    const __m128i zero = _mm_setzero_si128();
    const __m128 scales = _mm_set1_ps(scale);
    const __m128 fractions = _mm_set1_ps(fraction);
    const auto texel = [&](const std::uint16_t *values) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(values)), zero);
    };
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t *row = middle + std::size_t(y) * stride;
        const __m128i first = texel(row);
        const __m128i last = texel(row + stride - 4);
        for (int j = 0; j < pad; ++j) {
            extended[std::size_t(j)] = first;
            extended[std::size_t(width + pad + j)] = last;
        }
        for (int x = 0; x < width; ++x)
            extended[std::size_t(pad + x)] = texel(row + 4 * x);
        __m128i sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm_add_epi32(sum, extended[std::size_t(j)]);
        boxes[0] = sum;
        for (std::size_t t = 1; t < boxCount; ++t) {
            sum = _mm_add_epi32(sum, _mm_sub_epi32(extended[t + std::size_t(radius)], extended[t - 1]));
            boxes[t] = sum;
        }
        // The wide box round texel 0: extended texels 0 ... 2 w (pad is w then).
        __m128i wideSum = zero;
        if (fractional)
            for (int j = 0; j <= 2 * w; ++j)
                wideSum = _mm_add_epi32(wideSum, extended[std::size_t(j)]);
        sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm_add_epi32(sum, boxes[std::size_t(shift + j)]);
        std::uint8_t *out = target + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            if (x > 0)
                sum = _mm_add_epi32(
                    sum, _mm_sub_epi32(boxes[std::size_t(x + shift + radius)], boxes[std::size_t(x + shift - 1)]));
            __m128 value = _mm_cvtepi32_ps(sum);
            if (fractional) {
                if (x > 0)
                    wideSum = _mm_add_epi32(
                        wideSum, _mm_sub_epi32(extended[std::size_t(x + 2 * w)], extended[std::size_t(x - 1)]));
                value = _mm_add_ps(value, _mm_mul_ps(_mm_cvtepi32_ps(wideSum), fractions));
            }
            const __m128i rounded = _mm_cvtps_epi32(_mm_mul_ps(value, scales));
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), zero);
            const int bytes = _mm_cvtsi128_si32(packed);
            std::memcpy(out + 4 * x, &bytes, 4);
        }
    }
#else
    std::int32_t *extended = scratch.extended.data()->channels;
    std::int32_t *boxes = scratch.boxes.data()->channels;
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t *row = middle + std::size_t(y) * stride;
        std::uint8_t *out = target + std::size_t(y) * stride;
        for (std::size_t j = 0; j < length; ++j)
            for (int c = 0; c < 4; ++c)
                extended[j * 4 + c] = row[std::size_t(std::clamp(int(j) - pad, 0, width - 1)) * 4 + c];
        for (int c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (int j = 0; j < w; ++j)
                sum += extended[std::size_t(j) * 4 + c];
            boxes[std::size_t(c)] = sum;
            for (std::size_t t = 1; t < boxCount; ++t) {
                sum += extended[(t + std::size_t(radius)) * 4 + c] - extended[(t - 1) * 4 + c];
                boxes[t * 4 + c] = sum;
            }
            std::int32_t wideSum = 0;
            if (fractional)
                for (int j = 0; j <= 2 * w; ++j)
                    wideSum += extended[std::size_t(j) * 4 + c];
            sum = 0;
            for (int j = 0; j < w; ++j)
                sum += boxes[std::size_t(shift + j) * 4 + c];
            for (int x = 0; x < width; ++x) {
                if (x > 0) {
                    sum += boxes[std::size_t(x + shift + radius) * 4 + c] - boxes[std::size_t(x + shift - 1) * 4 + c];
                    if (fractional)
                        wideSum += extended[std::size_t(x + 2 * w) * 4 + c] - extended[std::size_t(x - 1) * 4 + c];
                }
                const float value = float(sum) + fraction * float(wideSum);
                out[4 * x + c] = std::uint8_t(std::clamp(value * scale + 0.5f, 0.0f, 255.0f));
            }
        }
    }
#endif
}

#if defined(SLIDOVIA_TENT_AVX2)
// The texel at `offset` of two rows, widened to 32 bits a channel.
__attribute__((target("avx2"))) inline __m256i texelPair(const std::uint16_t *upper, const std::uint16_t *lower,
                                                         std::size_t offset)
{
    return _mm256_cvtepu16_epi32(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(upper + offset)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i *>(lower + offset))));
}

// The row pass over two rows at once, each texel's four channels of both in one 256-bit register: half the
// instructions of blurRows for the same sums, on processors that have the wider registers.
__attribute__((target("avx2"))) void blurRowPairs(const std::uint16_t *middle, std::uint8_t *target, int width,
                                                  SVSoftwareTentBlur::Kernel kernel, int y0, int y1,
                                                  RowScratch &scratch)
{
    const int radius = kernel.radius;
    const int w = radius + 1;
    const bool fractional = kernel.fraction > 0.0f;
    const int pad = radius + (fractional ? 1 : 0);
    const int shift = pad - radius;
    const std::size_t stride = std::size_t(width) * 4;
    const std::size_t length = std::size_t(width + 2 * pad);
    const std::size_t boxCount = std::size_t(width + shift + radius);
    const float fraction = kernel.fraction;
    const float scale = 1.0f / (float(kMiddleScale) * (float(w * w) + fraction * float(2 * w + 1)));
    scratch.reserve(length, boxCount);
    __m256i *extended = reinterpret_cast<__m256i *>(scratch.extended.data());
    __m256i *boxes = reinterpret_cast<__m256i *>(scratch.boxes.data());
    const __m256i zero = _mm256_setzero_si256();
    const __m256 scales = _mm256_set1_ps(scale);
    const __m256 fractions = _mm256_set1_ps(fraction);
    for (int y = y0; y + 1 < y1; y += 2) {
        const std::uint16_t *upper = middle + std::size_t(y) * stride;
        const std::uint16_t *lower = upper + stride;
        const __m256i first = texelPair(upper, lower, 0);
        const __m256i last = texelPair(upper, lower, stride - 4);
        for (int j = 0; j < pad; ++j) {
            extended[std::size_t(j)] = first;
            extended[std::size_t(width + pad + j)] = last;
        }
        for (int x = 0; x < width; ++x)
            extended[std::size_t(pad + x)] = texelPair(upper, lower, std::size_t(4 * x));
        __m256i sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm256_add_epi32(sum, extended[std::size_t(j)]);
        boxes[0] = sum;
        for (std::size_t t = 1; t < boxCount; ++t) {
            sum = _mm256_add_epi32(sum, _mm256_sub_epi32(extended[t + std::size_t(radius)], extended[t - 1]));
            boxes[t] = sum;
        }
        __m256i wideSum = zero;
        if (fractional)
            for (int j = 0; j <= 2 * w; ++j)
                wideSum = _mm256_add_epi32(wideSum, extended[std::size_t(j)]);
        sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm256_add_epi32(sum, boxes[std::size_t(shift + j)]);
        std::uint8_t *upperOut = target + std::size_t(y) * stride;
        std::uint8_t *lowerOut = upperOut + stride;
        for (int x = 0; x < width; ++x) {
            if (x > 0)
                sum = _mm256_add_epi32(
                    sum, _mm256_sub_epi32(boxes[std::size_t(x + shift + radius)], boxes[std::size_t(x + shift - 1)]));
            __m256 value = _mm256_cvtepi32_ps(sum);
            if (fractional) {
                if (x > 0)
                    wideSum = _mm256_add_epi32(
                        wideSum, _mm256_sub_epi32(extended[std::size_t(x + 2 * w)], extended[std::size_t(x - 1)]));
                value = _mm256_add_ps(value, _mm256_mul_ps(_mm256_cvtepi32_ps(wideSum), fractions));
            }
            const __m256i rounded = _mm256_cvtps_epi32(_mm256_mul_ps(value, scales));
            // Each 128-bit half packs its own row's texel into its lowest four bytes.
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(rounded, rounded), zero);
            const int upperBytes = _mm_cvtsi128_si32(_mm256_castsi256_si128(packed));
            const int lowerBytes = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
            std::memcpy(upperOut + 4 * x, &upperBytes, 4);
            std::memcpy(lowerOut + 4 * x, &lowerBytes, 4);
        }
    }
    if ((y1 - y0) % 2 != 0)
        blurRows(middle, target, width, kernel, y1 - 1, y1, scratch);
}
#endif

// The rows [0, count) of `middle` along the rows into `target`, two at a time where the wider registers serve.
void rowPass(const std::uint16_t *middle, std::uint8_t *target, int width, SVSoftwareTentBlur::Kernel kernel, int count,
             RowScratch &scratch)
{
#if defined(SLIDOVIA_TENT_AVX2)
    static const bool pairs = __builtin_cpu_supports("avx2");
    if (pairs) {
        blurRowPairs(middle, target, width, kernel, 0, count, scratch);
        return;
    }
#endif
    blurRows(middle, target, width, kernel, 0, count, scratch);
}

// The output rows [y0, y1) of the whole kernel: the column pass over the band's whole width, starting with the
// boxes of the rows above it, each pair of its rows handed straight to the row pass, so that the fixed-point
// rows stay in the core's cache instead of going to memory and back between the passes.
void blurBand(const std::uint8_t *source, std::uint8_t *target, int width, int height,
              SVSoftwareTentBlur::Kernel kernel, int y0, int y1)
{
    const int radius = kernel.radius;
    const int w = radius + 1;
    const bool fractional = kernel.fraction > 0.0f;
    const std::size_t stride = std::size_t(width) * 4;
    const int n = int(stride);
    const auto row = [&](int y) { return source + std::size_t(std::clamp(y, 0, height - 1)) * stride; };
    std::vector<std::uint16_t> ring(std::size_t(w) * stride, 0);
    std::vector<std::int32_t> tent(stride, 0);
    // The box ending at the row above the band (the clamped edge rows repeating above the top), and the wide
    // box one row ahead of it.
    std::vector<std::uint16_t> trailing(stride, 0);
    std::vector<std::uint16_t> wide(fractional ? stride : 0, 0);
    for (int y = y0 - w; y < y0; ++y) {
        const std::uint8_t *texels = row(y);
        for (std::size_t i = 0; i < stride; ++i)
            trailing[i] = std::uint16_t(trailing[i] + texels[i]);
    }
    if (fractional)
        for (int y = y0 - 2 * w; y <= y0; ++y) {
            const std::uint8_t *texels = row(y);
            for (std::size_t i = 0; i < stride; ++i)
                wide[i] = std::uint16_t(wide[i] + texels[i]);
        }
    std::vector<std::uint16_t> middle(2 * stride);
    RowScratch scratch;
    const float fraction = kernel.fraction;
    const float scale = float(kMiddleScale) / (float(w * w) + fraction * float(2 * w + 1));
    int slotIndex = 0;
    int held = 0;
    for (int t = y0; t < y1 + radius; ++t) {
        std::uint16_t *slot = ring.data() + std::size_t(slotIndex) * stride;
        slotIndex = slotIndex + 1 == w ? 0 : slotIndex + 1;
        // The row centred on t - radius, once the band's tents hold all of their w boxes.
        std::uint16_t *out = t - radius >= y0 ? middle.data() + std::size_t(held) * stride : nullptr;
        columnStep({row(t), row(t - w), row(t + 1), row(t - 2 * w), trailing.data(), slot, tent.data(),
                    fractional ? wide.data() : nullptr, out, fraction, scale},
                   n);
        if (out && (++held == 2 || t - radius == y1 - 1)) {
            rowPass(middle.data(), target + std::size_t(t - radius + 1 - held) * stride, width, kernel, held, scratch);
            held = 0;
        }
    }
}

} // namespace

void SVSoftwareTentBlur::blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, int radius,
                              int threads)
{
    blur(source, target, width, height, Kernel{radius, 0.0f}, threads);
}

void SVSoftwareTentBlur::blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, Kernel kernel,
                              int threads)
{
    if (width <= 0 || height <= 0)
        return;
    kernel.radius = std::max(kernel.radius, 0);
    // The wide box's 16-bit sums hold up to 257 texels; a kernel that wide is no fraction away from the next.
    if (!(kernel.fraction > 0.0f) || 2 * kernel.radius + 3 > 257)
        kernel.fraction = 0.0f;
    if (kernel.radius == 0 && kernel.fraction == 0.0f) {
        if (source != target)
            std::memmove(target, source, std::size_t(width) * std::size_t(height) * 4);
        return;
    }
    // The bands read rows above and below their own: blurred in place, they read a copy of the picture.
    if (source == target) {
        m_source.assign(source, source + std::size_t(width) * std::size_t(height) * 4);
        source = m_source.data();
    }
    // Each band starts with the boxes of the rows above it and fills its tents over `radius` rows: bands
    // shorter than the kernel would mostly repeat that start.
    const int bands = std::clamp(height / std::max(1, 2 * (kernel.radius + 1)), 1, std::max(1, threads));
    platform::splitOverThreads(bands, bands, [&](int first, int last) {
        for (int band = first; band < last; ++band)
            blurBand(source, target, width, height, kernel, int(std::int64_t(height) * band / bands),
                     int(std::int64_t(height) * (band + 1) / bands));
    });
}

SVSoftwareTentBlur::Reduction SVSoftwareTentBlur::reduction(int width, int height, int factor, int margin)
{
    Reduction reduction;
    reduction.factor = std::max(factor, 1);
    reduction.margin = std::max(margin, 0);
    reduction.width = (width + reduction.factor - 1) / reduction.factor + 2 * reduction.margin;
    reduction.height = (height + reduction.factor - 1) / reduction.factor + 2 * reduction.margin;
    // A texel x of the picture (centre at x + 0.5) lies at (x + 0.5) / factor + margin in the reduced copy.
    reduction.map = {float(width) / float(reduction.factor * reduction.width),
                     float(height) / float(reduction.factor * reduction.height),
                     float(reduction.margin) / float(reduction.width),
                     float(reduction.margin) / float(reduction.height)};
    return reduction;
}

void SVSoftwareTentBlur::reduce(const std::uint8_t *source, int width, int height, const Reduction &reduction,
                                std::uint8_t *target, int threads)
{
    if (width <= 0 || height <= 0)
        return;
    platform::splitOverThreads(reduction.height, threads, [&](int first, int last) {
        reduceRows(source, width, height, reduction, target, first, last);
    });
}

void SVSoftwareTentBlur::reduceRows(const std::uint8_t *source, int width, int height, const Reduction &reduction,
                                    std::uint8_t *target, int first, int last)
{
    const int factor = reduction.factor;
    const int margin = reduction.margin;
    const std::size_t stride = std::size_t(width) * 4;
    // A block row's column sums (at most 16 rows of 255), then each block's texels across.
    std::vector<std::uint16_t> columns(stride);
    // The factors are powers of two: a block's mean is a shift.
    const std::uint32_t count = std::uint32_t(factor) * std::uint32_t(factor);
    int shift = 0;
    while ((1u << shift) < count)
        ++shift;
    for (int by = first; by < last; ++by) {
        std::fill(columns.begin(), columns.end(), std::uint16_t(0));
        for (int j = 0; j < factor; ++j) {
            const std::uint8_t *row =
                source + std::size_t(std::clamp((by - margin) * factor + j, 0, height - 1)) * stride;
            std::size_t k = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (; k + 16 <= stride; k += 16) {
                const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + k));
                __m128i *sums = reinterpret_cast<__m128i *>(columns.data() + k);
                _mm_storeu_si128(sums, _mm_add_epi16(_mm_loadu_si128(sums), _mm_unpacklo_epi8(in, zero)));
                _mm_storeu_si128(sums + 1, _mm_add_epi16(_mm_loadu_si128(sums + 1), _mm_unpackhi_epi8(in, zero)));
            }
#endif
            for (; k < stride; ++k)
                columns[k] = std::uint16_t(columns[k] + row[k]);
        }
        std::uint8_t *out = target + std::size_t(by) * std::size_t(reduction.width) * 4;
        for (int bx = 0; bx < reduction.width; ++bx) {
            const int x0 = (bx - margin) * factor;
            const bool inside = x0 >= 0 && x0 + factor <= width;
#if defined(__SSE2__)
            if (inside) {
                // A texel's four sums in 32 bits each.
                const __m128i zero = _mm_setzero_si128();
                const std::uint16_t *texel = columns.data() + std::size_t(x0) * 4;
                __m128i sum = _mm_set1_epi32(int(count / 2));
                for (int i = 0; i < factor; ++i)
                    sum = _mm_add_epi32(
                        sum,
                        _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(texel + 4 * i)), zero));
                const __m128i mean = _mm_srli_epi32(sum, shift);
                const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(mean, mean), zero));
                std::memcpy(out + 4 * bx, &bytes, 4);
                continue;
            }
#endif
            std::uint32_t sums[4] = {0, 0, 0, 0};
            for (int i = 0; i < factor; ++i) {
                // Past an edge the edge texels repeat.
                const int x = inside ? x0 + i : std::clamp(x0 + i, 0, width - 1);
                const std::uint16_t *texel = columns.data() + std::size_t(x) * 4;
                for (int c = 0; c < 4; ++c)
                    sums[c] += texel[c];
            }
            for (int c = 0; c < 4; ++c)
                out[4 * bx + c] = std::uint8_t((sums[c] + count / 2) >> shift);
        }
    }
}

namespace {

// Where the texel centre `x` of the picture falls between two texels of the reduced copy: the first of them,
// clamped to the copy, and the second's weight in units of 1 / (2 factor). A centre lies at
// (x + 0.5) / factor + margin reduced texels, which is (2 x + 1 + 2 factor margin) / (2 factor); the
// bilinear read starts half a texel before it.
struct Tap {
    int first;
    int second;
    std::uint32_t weight;
};

Tap tapOf(int x, int factor, int margin, int size)
{
    const int units = 2 * factor;
    const int position = 2 * x + 1 + units * margin - factor;
    const int first = position / units;
    const auto clamped = [size](int i) { return std::clamp(i, 0, size - 1); };
    return {clamped(first), clamped(first + 1), std::uint32_t(position - first * units)};
}

} // namespace

void SVSoftwareTentBlur::scaleUp(const std::uint8_t *reduced, const Reduction &reduction, std::uint8_t *target,
                                 int width, int height, int threads)
{
    if (width <= 0 || height <= 0 || reduction.width <= 0 || reduction.height <= 0)
        return;
    platform::splitOverThreads(
        height, threads, [&](int first, int last) { scaleUpRows(reduced, reduction, target, width, first, last); });
}

void SVSoftwareTentBlur::scaleUpRows(const std::uint8_t *reduced, const Reduction &reduction, std::uint8_t *target,
                                     int width, int first, int last)
{
    const int factor = std::max(reduction.factor, 1);
    const std::uint32_t units = 2u * std::uint32_t(factor);
    std::vector<Tap> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[std::size_t(x)] = tapOf(x, factor, reduction.margin, reduction.width);
    // A reduced row read across at the picture's columns, in units of 1 / (2 factor) of a step: the two rows
    // that the picture's row lies between, kept while the next picture row lies between them too.
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint16_t> across[2] = {std::vector<std::uint16_t>(stride), std::vector<std::uint16_t>(stride)};
    int acrossRow[2] = {-1, -1};
    const auto readAcross = [&](int row, std::vector<std::uint16_t> &out) {
        const std::uint8_t *in = reduced + std::size_t(row) * std::size_t(reduction.width) * 4;
        for (int x = 0; x < width; ++x) {
            const Tap &tap = columns[std::size_t(x)];
            const std::uint8_t *a = in + std::size_t(tap.first) * 4;
            const std::uint8_t *b = in + std::size_t(tap.second) * 4;
            for (int c = 0; c < 4; ++c)
                out[std::size_t(x) * 4 + std::size_t(c)] =
                    std::uint16_t(std::uint32_t(a[c]) * (units - tap.weight) + std::uint32_t(b[c]) * tap.weight);
        }
    };
    const std::uint32_t whole = units * units;
    const int shift = std::countr_zero(whole);
    for (int y = first; y < last; ++y) {
        const Tap tap = tapOf(y, factor, reduction.margin, reduction.height);
        // The first row is often the second one of the picture row before.
        if (acrossRow[0] != tap.first) {
            if (acrossRow[1] == tap.first) {
                std::swap(across[0], across[1]);
                std::swap(acrossRow[0], acrossRow[1]);
            } else {
                readAcross(tap.first, across[0]);
                acrossRow[0] = tap.first;
            }
        }
        if (acrossRow[1] != tap.second) {
            readAcross(tap.second, across[1]);
            acrossRow[1] = tap.second;
        }
        const std::uint32_t below = units - tap.weight;
        const std::uint16_t *top = across[0].data();
        const std::uint16_t *bottom = across[1].data();
        std::uint8_t *out = target + std::size_t(y) * stride;
        // The factors are powers of two: the division is a shift.
        for (std::size_t k = 0; k < stride; ++k)
            out[k] = std::uint8_t((std::uint32_t(top[k]) * below + std::uint32_t(bottom[k]) * tap.weight + whole / 2) >>
                                  shift);
    }
}

SVSoftwareTentBlur::Kernel SVSoftwareTentBlur::reducedKernel(int radius, int factor)
{
    if (factor <= 1)
        return {std::max(radius, 0), 0.0f};
    // The spread (variance) of the tent of weights radius + 1 - |i| less those of the d-wide box going down
    // and the bilinear tent, 2 d wide, coming back, in reduced texels: the reduced tent's half-width h is
    // the one of that spread (its weights are max(0, h - |i|)).
    const double d2 = double(factor) * double(factor);
    const double variance = double(radius) * double(radius + 2) / 6;
    const double reduced = (variance - (d2 - 1) / 12 - (d2 - 1) / 6) / d2;
    const auto spread = [](double halfWidth) {
        const std::vector<float> weights = platform::gpu::Passes::tentWeights(halfWidth);
        double sum = 0;
        for (std::size_t i = 1; i < weights.size(); ++i)
            sum += 2.0 * double(weights[i]) * double(i * i);
        return sum;
    };
    double low = 1.0;
    double high = double(radius + 2) / factor + 2;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (spread(middle) < reduced ? low : high) = middle;
    }
    const int whole = int(std::floor(low));
    return {whole - 1, float(low - whole)};
}
