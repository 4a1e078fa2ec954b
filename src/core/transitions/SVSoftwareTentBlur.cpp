#include "SVSoftwareTentBlur.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The fixed point between the two axes: 1/64 of an 8-bit step. The row pass's sums (at most 255 * 64 * 251^2)
// stay below 2^31, and the rounding adds at most 1/128 of a step.
constexpr int kMiddleScale = 64;

// Runs work(first, last) over [0, count) cut into up to `threads` parts, one on the calling thread.
template <typename Work> void splitOver(int count, int threads, const Work &work)
{
    const int parts = std::clamp(threads, 1, std::max(1, count));
    std::vector<std::thread> others;
    others.reserve(std::size_t(parts - 1));
    for (int part = 1; part < parts; ++part)
        others.emplace_back([&work, part, parts, count] { work(count * part / parts, count * (part + 1) / parts); });
    work(0, count / parts);
    for (std::thread &thread : others)
        thread.join();
}

// Texels across a strip of the column pass: its ring of box sums (one row per kernel tap, at most 251 of
// them) stays within a core's cache.
constexpr int kStripTexels = 64;

// Down the channels [begin, begin + n) of every row: the tent of 8-bit texels into fixed point. Each row adds a
// box of w = radius + 1 rows ending at it (the clamped first row repeating above the top; at most 255 w, so
// 16 bits hold it); the sum of the last w boxes is the tent of weights w - |d| round the row r above.
void blurColumns(const std::uint8_t *source, std::uint16_t *middle, int width, int height, int radius,
                 std::size_t begin, int n)
{
    const int w = radius + 1;
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint16_t> ring(std::size_t(w) * std::size_t(n), 0);
    std::vector<std::uint16_t> trailing(static_cast<std::size_t>(n));
    std::vector<std::int32_t> tent(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        trailing[std::size_t(i)] = std::uint16_t(source[begin + std::size_t(i)] * w);
    const float scale = float(kMiddleScale) / float(w * w);
    int slotIndex = 0;
    for (int t = 0; t < height + radius; ++t) {
        const std::uint8_t *entering = source + std::size_t(std::min(t, height - 1)) * stride + begin;
        const std::uint8_t *leaving = source + std::size_t(std::clamp(t - w, 0, height - 1)) * stride + begin;
        std::uint16_t *slot = ring.data() + std::size_t(slotIndex) * std::size_t(n);
        slotIndex = slotIndex + 1 == w ? 0 : slotIndex + 1;
        std::uint16_t *out = t >= radius ? middle + std::size_t(t - radius) * stride + begin : nullptr;
        int i = 0;
#if defined(__SSE2__)
        // Sixteen channels at a time: the boxes in 16 bits, the tents in 32.
        const __m128i zero = _mm_setzero_si128();
        const __m128 scales = _mm_set1_ps(scale);
        for (; i + 16 <= n; i += 16) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(entering + i));
            const __m128i off = _mm_loadu_si128(reinterpret_cast<const __m128i *>(leaving + i));
            __m128i *boxes = reinterpret_cast<__m128i *>(trailing.data() + i);
            __m128i *ringRow = reinterpret_cast<__m128i *>(slot + i);
            __m128i *tents = reinterpret_cast<__m128i *>(tent.data() + i);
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
                    rounded[2 * half + quarter] = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), scales));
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
            const std::uint16_t box = std::uint16_t(trailing[std::size_t(i)] + entering[i] - leaving[i]);
            trailing[std::size_t(i)] = box;
            tent[std::size_t(i)] += int(box) - int(slot[i]);
            slot[i] = box;
            if (out)
                out[i] = std::uint16_t(float(tent[std::size_t(i)]) * scale + 0.5f);
        }
    }
}

// Along the rows [y0, y1): the same two boxes over the fixed-point values, rounded back to 8 bits, through
// a row reaching the radius past each edge: boxes[t] holds the w texels from t on, the tent of x the w boxes
// from x on.
void blurRows(const std::uint16_t *middle, std::uint8_t *target, int width, int radius, int y0, int y1)
{
    const int w = radius + 1;
    const std::size_t stride = std::size_t(width) * 4;
    const std::size_t length = std::size_t(width + 2 * radius);
    const float scale = 1.0f / (float(kMiddleScale) * float(w) * float(w));
#if defined(__SSE2__)
    // __m128i as a vector's element would lose its alignment attribute: its storage is a vector of Texel.
    struct alignas(16) Texel {
        std::int32_t channels[4];
    };
    std::vector<Texel> extendedTexels(length);
    std::vector<Texel> boxTexels(length - std::size_t(radius));
    __m128i *extended = reinterpret_cast<__m128i *>(extendedTexels.data());
    __m128i *boxes = reinterpret_cast<__m128i *>(boxTexels.data());
    const __m128i zero = _mm_setzero_si128();
    const __m128 scales = _mm_set1_ps(scale);
    const auto texel = [&](const std::uint16_t *values) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(values)), zero);
    };
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t *row = middle + std::size_t(y) * stride;
        const __m128i first = texel(row);
        const __m128i last = texel(row + stride - 4);
        for (int j = 0; j < radius; ++j) {
            extended[std::size_t(j)] = first;
            extended[std::size_t(width + radius + j)] = last;
        }
        for (int x = 0; x < width; ++x)
            extended[std::size_t(radius + x)] = texel(row + 4 * x);
        __m128i sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm_add_epi32(sum, extended[std::size_t(j)]);
        boxes[0] = sum;
        for (int t = 1; t < width + radius; ++t) {
            sum = _mm_add_epi32(sum, _mm_sub_epi32(extended[std::size_t(t + radius)], extended[std::size_t(t - 1)]));
            boxes[std::size_t(t)] = sum;
        }
        sum = zero;
        for (int j = 0; j < w; ++j)
            sum = _mm_add_epi32(sum, boxes[std::size_t(j)]);
        std::uint8_t *out = target + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            if (x > 0)
                sum = _mm_add_epi32(sum, _mm_sub_epi32(boxes[std::size_t(x + radius)], boxes[std::size_t(x - 1)]));
            const __m128i value = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), scales));
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(value, value), zero);
            const int bytes = _mm_cvtsi128_si32(packed);
            std::memcpy(out + 4 * x, &bytes, 4);
        }
    }
#else
    std::vector<std::int32_t> extended(length * 4);
    std::vector<std::int32_t> boxes((length - std::size_t(radius)) * 4);
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t *row = middle + std::size_t(y) * stride;
        std::uint8_t *out = target + std::size_t(y) * stride;
        for (std::size_t j = 0; j < length; ++j)
            for (int c = 0; c < 4; ++c)
                extended[j * 4 + c] = row[std::size_t(std::clamp(int(j) - radius, 0, width - 1)) * 4 + c];
        for (int c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (int j = 0; j < w; ++j)
                sum += extended[std::size_t(j) * 4 + c];
            boxes[c] = sum;
            for (int t = 1; t < width + radius; ++t) {
                sum += extended[std::size_t(t + radius) * 4 + c] - extended[std::size_t(t - 1) * 4 + c];
                boxes[std::size_t(t) * 4 + c] = sum;
            }
            sum = 0;
            for (int j = 0; j < w; ++j)
                sum += boxes[std::size_t(j) * 4 + c];
            for (int x = 0; x < width; ++x) {
                if (x > 0)
                    sum += boxes[std::size_t(x + radius) * 4 + c] - boxes[std::size_t(x - 1) * 4 + c];
                out[4 * x + c] = std::uint8_t(std::clamp(float(sum) * scale + 0.5f, 0.0f, 255.0f));
            }
        }
    }
#endif
}

} // namespace

void SVSoftwareTentBlur::blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, int radius,
                              int threads)
{
    if (width <= 0 || height <= 0)
        return;
    if (radius <= 0) {
        if (source != target)
            std::memmove(target, source, std::size_t(width) * std::size_t(height) * 4);
        return;
    }
    // Every texel of it is written before the rows read it.
    m_middle.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint16_t *middle = m_middle.data();
    const int strips = (width + kStripTexels - 1) / kStripTexels;
    splitOver(strips, threads, [&](int first, int last) {
        for (int strip = first; strip < last; ++strip) {
            const int x0 = strip * kStripTexels;
            const int x1 = std::min(width, x0 + kStripTexels);
            blurColumns(source, middle, width, height, radius, std::size_t(x0) * 4, (x1 - x0) * 4);
        }
    });
    splitOver(height, threads, [&](int first, int last) { blurRows(middle, target, width, radius, first, last); });
}
