/*
 * Scales 8-bit four-channel pictures on the CPU with a separable kernel. axis() folds the Lanczos
 * rows and the Gaussian into one table of weights for a direction, and resample() builds two such
 * tables, one for the width and one for the height. The target rows are then split into bands over
 * threads: within a band, input rows are widened to floats, filtered across into a ring, and
 * summed down into 8-bit output. The threads share the tables and the source for reading, while
 * the ring and the target rows belong to one band.
 */
#include "SVSoftwareResample.h"

#include "platform/foundation/ThreadSplit.h"

#include "platform/gpu/Passes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The weights of one output texel over the input texels [first, first + weights.size()).
struct Row {
    int first = 0;
    std::vector<double> weights;
};

// The GPU's Lanczos pass along one axis: output texel p centred at (p + 0.5) * scale, every input texel
// within three widened lobes weighted, the clamped ones on the edge texel, normalised.
std::vector<Row> lanczosRows(int sourceSize, int targetSize, double band)
{
    std::vector<Row> rows(static_cast<std::size_t>(targetSize));
    // Equal sizes with the whole band need no filter: output texel p takes input texel p with
    // weight 1.
    if (sourceSize == targetSize && band >= 1) {
        for (int p = 0; p < targetSize; ++p)
            rows[std::size_t(p)] = {p, {1.0}};
        return rows;
    }
    const double scale = double(sourceSize) / double(targetSize);
    const double stretch = SVSoftwareResample::stretch(scale, band);
    const double support = 3.0 * stretch;
    // For 100 texels into 50, scale and stretch are 2 and support is 6. Texel 0 is then centred at
    // 1 and its taps run from -5 to 7, which clamp to 0 ... 7, so the row holds 8 weights.
    for (int p = 0; p < targetSize; ++p) {
        const double centre = (p + 0.5) * scale;
        const int first = int(std::floor(centre - support));
        const int last = int(std::ceil(centre + support));
        const int low = std::clamp(first, 0, sourceSize - 1);
        const int high = std::clamp(last, 0, sourceSize - 1);
        Row &row = rows[std::size_t(p)];
        row.first = low;
        row.weights.assign(std::size_t(high - low + 1), 0.0);
        double total = 0;
        // Runs over the unclamped range, so taps beyond the picture add their weight to the edge
        // texel; in the example above -5 ... -1 all land on texel 0.
        for (int i = first; i <= last; ++i) {
            const double w = SVSoftwareResample::lanczos3((i + 0.5 - centre) / stretch);
            row.weights[std::size_t(std::clamp(i, 0, sourceSize - 1) - low)] += w;
            total += w;
        }
        // The sampled window does not sum to exactly 1; dividing by the total keeps a flat colour
        // unchanged, also at the edges.
        for (double &w : row.weights)
            w /= total;
    }
    return rows;
}

// A row of 8-bit texels as floats, four a texel.
void widen(const std::uint8_t *in, float *out, int width)
{
    int x = 0;
#if defined(__SSE2__)
    // Four texels are 16 bytes, one full register, and the loop condition keeps the load inside
    // the row. Interleaving with zero widens the bytes to 16 and then to 32 bits, unsigned, before
    // the conversion to float.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + std::size_t(x) * 4));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        float *at = out + std::size_t(x) * 4;
        _mm_storeu_ps(at, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(at + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(at + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(at + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
#endif
    // Takes the texels the vector loop left, or the whole row without SSE2. For a width of 10 the
    // vector loop covers texels 0 ... 7 and this one starts at float 32.
    for (std::size_t i = std::size_t(x) * 4; i < std::size_t(width) * 4; ++i)
        out[i] = float(in[i]);
}

// One row across: each output texel the weighted sum of its taps of the widened input row.
void across(const float *in, float *out, const SVSoftwareResample::Axis &axis, int targetWidth)
{
    const int taps = axis.taps;
    for (int x = 0; x < targetWidth; ++x) {
        // axis() keeps first + taps within the input width, so the reads below need no clamping.
        const float *from = in + std::size_t(axis.first[std::size_t(x)]) * 4;
        const float *weights = axis.weights.data() + std::size_t(x) * std::size_t(taps);
#if defined(__SSE2__)
        // Two sums, so that the additions do not wait on each other.
        __m128 even = _mm_setzero_ps();
        __m128 odd = _mm_setzero_ps();
        int t = 0;
        for (; t + 2 <= taps; t += 2) {
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(from + 4 * t), _mm_set1_ps(weights[t])));
            odd = _mm_add_ps(odd, _mm_mul_ps(_mm_loadu_ps(from + 4 * t + 4), _mm_set1_ps(weights[t + 1])));
        }
        // An odd number of taps leaves one over: with 7, the pairs cover 0 ... 5 and this adds tap
        // 6.
        if (t < taps)
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(from + 4 * t), _mm_set1_ps(weights[t])));
        _mm_storeu_ps(out + std::size_t(x) * 4, _mm_add_ps(even, odd));
#else
        float sum[4] = {0, 0, 0, 0};
        for (int t = 0; t < taps; ++t)
            for (int c = 0; c < 4; ++c)
                sum[c] += from[4 * t + c] * weights[t];
        std::copy(sum, sum + 4, out + std::size_t(x) * 4);
#endif
    }
}

// One output row down: the weighted sum of the filtered rows, rounded to 8 bits.
void down(const float *const *rows, const float *weights, int taps, std::uint8_t *out, int width, bool swapRedBlue,
          bool opaque)
{
#if defined(__SSE2__)
    // The fourth channel is the top byte of a little-endian texel, so OR-ing this mask in forces
    // alpha to 255; a zero mask leaves the computed alpha alone.
    const __m128i alpha = _mm_set1_epi32(opaque ? int(0xff000000u) : 0);
    for (int x = 0; x < width; ++x) {
        const std::size_t at = std::size_t(x) * 4;
        __m128 sum = _mm_mul_ps(_mm_loadu_ps(rows[0] + at), _mm_set1_ps(weights[0]));
        for (int t = 1; t < taps; ++t)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(rows[t] + at), _mm_set1_ps(weights[t])));
        // Exchanges lanes 0 and 2 and leaves green and alpha in place.
        if (swapRedBlue)
            sum = _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 0, 1, 2));
        // Rounded to the nearest, clamped to 0 ... 255 by the saturating packs.
        const __m128i whole = _mm_cvtps_epi32(sum);
        // The negative lobes can push a sum out of range, for example to -12 or 270. The first
        // pack saturates to signed 16 bits and the second to unsigned 8, which gives 0 and 255.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
        const int texel = _mm_cvtsi128_si32(_mm_or_si128(bytes, alpha));
        // Copied as bytes, since the target need not be aligned for an int.
        std::copy_n(reinterpret_cast<const std::uint8_t *>(&texel), 4, out + at);
    }
#else
    for (int x = 0; x < width; ++x) {
        const std::size_t at = std::size_t(x) * 4;
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int t = 0; t < taps; ++t)
                sum += rows[t][at + std::size_t(c)] * weights[t];
            // 2 - c sends channel 0 to 2 and 2 to 0 and keeps 1; alpha is left out of the swap.
            const int channel = swapRedBlue && c != 3 ? 2 - c : c;
            out[at + std::size_t(channel)] =
                opaque && c == 3 ? 255 : std::uint8_t(std::clamp(std::lround(sum), 0l, 255l));
        }
    }
#endif
}

} // namespace

double SVSoftwareResample::lanczos3(double x)
{
    x = std::abs(x);
    // At 0 the formula below is 0 / 0; its limit there is 1.
    if (x < 1e-5)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    // The product of both sincs written as one fraction. At x = 1.5 it is 3 * -1 * 1 / 22.2, about
    // -0.135: the second lobe is negative, which sharpens edges and can overshoot.
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

double SVSoftwareResample::stretch(double scale, double band)
{
    // Scale 3 with the whole band gives 3; an enlargement with scale 0.5 gives 1, so the window
    // still spans three lobes of source texels on either side.
    return std::max(scale / std::clamp(band, double(platform::gpu::Passes::minimumBand), 1.0), 1.0);
}

SVSoftwareResample::Axis SVSoftwareResample::axis(int sourceSize, int targetSize, double sigma, double band)
{
    sourceSize = std::max(sourceSize, 1);
    targetSize = std::max(targetSize, 1);
    const std::vector<Row> lanczos = lanczosRows(sourceSize, targetSize, band);
    // The blur's weights as the GPU's pass has them (centre first), over the resample's rows with the edge
    // rows clamped.
    const std::vector<float> gaussian = platform::gpu::Passes::gaussianWeights(float(sigma));
    // The weights are one-sided with the centre at index 0, so a single weight means radius 0 and
    // no blur.
    const int radius = int(gaussian.size()) - 1;
    std::vector<Row> rows(static_cast<std::size_t>(targetSize));
    int taps = 1;
    for (int p = 0; p < targetSize; ++p) {
        // The starts and ends of the Lanczos rows never decrease with p, so the first and last
        // rows under the blur bound the input span of all those between them.
        const Row &from = lanczos[std::size_t(std::max(p - radius, 0))];
        const Row &to = lanczos[std::size_t(std::min(p + radius, targetSize - 1))];
        Row &row = rows[std::size_t(p)];
        row.first = from.first;
        row.weights.assign(std::size_t(to.first + int(to.weights.size()) - from.first), 0.0);
        // Blurring the resampled picture equals summing its Lanczos rows with Gaussian weights.
        // Rows past either end repeat the edge row, as a clamped blur would read them.
        for (int k = -radius; k <= radius; ++k) {
            const Row &part = lanczos[std::size_t(std::clamp(p + k, 0, targetSize - 1))];
            const double g = gaussian[std::size_t(std::abs(k))];
            for (std::size_t i = 0; i < part.weights.size(); ++i)
                row.weights[std::size_t(part.first - row.first) + i] += g * part.weights[i];
        }
        taps = std::max(taps, int(row.weights.size()));
    }
    // Every texel reads as many taps, from a first texel that keeps them inside the input.
    taps = std::min(taps, sourceSize);
    Axis axis;
    axis.taps = taps;
    axis.first.resize(std::size_t(targetSize));
    axis.weights.assign(std::size_t(targetSize) * std::size_t(taps), 0.0f);
    for (int p = 0; p < targetSize; ++p) {
        const Row &row = rows[std::size_t(p)];
        // Near the far edge the window moves back to stay inside the input. With 100 source
        // texels, 13 taps and a row of 10 weights from 90 on, first becomes 87 and the weights
        // fill slots 3 ... 12; slots 0 ... 2 stay 0.
        const int first = std::min(row.first, sourceSize - taps);
        axis.first[std::size_t(p)] = first;
        for (std::size_t i = 0; i < row.weights.size(); ++i)
            axis.weights[std::size_t(p) * std::size_t(taps) + std::size_t(row.first - first) + i] =
                float(row.weights[i]);
    }
    return axis;
}

void SVSoftwareResample::resample(const std::uint8_t *source, int width, int height, std::ptrdiff_t sourceStride,
                                  std::uint8_t *target, int targetWidth, int targetHeight, std::ptrdiff_t targetStride,
                                  double sigma, double band, bool swapRedBlue, bool opaque, int threads)
{
    // An empty picture or copy leaves the target untouched. Otherwise the two buffers must not
    // overlap, because target rows are written while source rows are still to be read.
    if (width < 1 || height < 1 || targetWidth < 1 || targetHeight < 1)
        return;
    const Axis horizontal = axis(width, targetWidth, sigma, band);
    const Axis vertical = axis(height, targetHeight, sigma, band);
    const int taps = vertical.taps;
    // Handles the target rows [firstRow, endRow). Each band fills a ring of its own, so input rows
    // near a border between bands are filtered in both, and no locking is needed.
    const auto rowsOf = [&](int firstRow, int endRow) {
        if (firstRow >= endRow)
            return;
        // The input row widened to floats, and a ring of rows filtered across: input row r sits in slot
        // r % taps, and an output row reads `taps` consecutive input rows.
        std::vector<float> widened(std::size_t(width) * 4);
        const std::size_t rowFloats = std::size_t(targetWidth) * 4;
        std::vector<float> ring(rowFloats * std::size_t(taps));
        std::vector<const float *> rows(static_cast<std::size_t>(taps));
        int next = vertical.first[std::size_t(firstRow)];
        for (int y = firstRow; y < endRow; ++y) {
            const int first = vertical.first[std::size_t(y)];
            // Rows already in the ring are kept, and input rows that lie before the new window are
            // skipped. With 13 taps, when first goes from 4 to 6, next is 17: rows 17 and 18 go
            // into slots 4 and 5, over rows 4 and 5, which are no longer read. This relies on
            // first never decreasing from one output row to the next.
            next = std::max(next, first);
            for (; next < first + taps; ++next) {
                widen(source + std::ptrdiff_t(next) * sourceStride, widened.data(), width);
                across(widened.data(), ring.data() + std::size_t(next % taps) * rowFloats, horizontal, targetWidth);
            }
            // Puts the ring's slots back in input order, so that rows[t] meets weight t.
            for (int t = 0; t < taps; ++t)
                rows[std::size_t(t)] = ring.data() + std::size_t((first + t) % taps) * rowFloats;
            down(rows.data(), vertical.weights.data() + std::size_t(y) * std::size_t(taps), taps,
                 target + std::ptrdiff_t(y) * targetStride, targetWidth, swapRedBlue, opaque);
        }
    };
    platform::splitOverThreads(targetHeight, threads, rowsOf);
}
