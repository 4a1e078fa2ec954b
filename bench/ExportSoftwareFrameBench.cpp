// The CPU-drawn frames of an export at 1080p on one thread, a settled slide and a cross-fade, drawn by the
// export's loops against the loop they replaced (one look-up at a time in 128-bit vectors, kept here as the
// baseline) in the same run, and by the export's 128-bit loops beside them. The pictures are copies of 2880 ×
// 1920 texels, as a slide's prefiltered copy of a photo for a 1080p stage; the settled slide is zoomed in
// by 1.1 and panned, the cross-fade lies half way. Before measuring, the baseline's frames and the export's
// are compared byte for byte (the cross-fade half way and at 0.3).
#include "SVExportSoftwareFrame.h"

#include "RatioReporter.h"

#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <vector>

namespace {

using Source = SVExportSoftwareFrame::Source;
using Loops = SVExportSoftwareFrame::Loops;

constexpr int frameWidth = 1920, frameHeight = 1080;
constexpr int copyWidth = 2880, copyHeight = 1920;

// The loop the export drew with before: every pixel's look-up on its own.
namespace baseline {

struct Neighbours {
    quint32 topLeft, topRight, bottomLeft, bottomRight;
    quint32 right, down;
};

inline Neighbours neighbours(const Source &source, std::int64_t x, std::int64_t y)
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

inline quint32 sample(const Source &source, std::int64_t x, std::int64_t y)
{
    const Neighbours n = neighbours(source, x, y);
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
}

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
inline __m128i sampleRoundedLanes(const Source &source, std::int64_t x, std::int64_t y)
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
// Lanes of 8-bit values weighted by w / 2^16, rounded, and no more than the 8-bit alpha a, as the rasteriser
// turns the program's weighted colour into 8 bits.
inline __m128i weightedLanes(__m128i lanes, quint32 w, quint32 a)
{
    const __m128i t = _mm_mulhi_epu16(_mm_slli_epi16(lanes, 8), _mm_set1_epi16(short(w)));
    return _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8), _mm_set1_epi16(short(a)));
}
inline quint32 blended(const Source &lower, std::int64_t x, std::int64_t y, const Source &upper, std::int64_t u,
                       std::int64_t v, quint32 weight, quint32 alpha)
{
    const __m128i sum = _mm_add_epi16(weightedLanes(sampleRoundedLanes(upper, u, v), weight, alpha),
                                      scaledLanes(sampleRoundedLanes(lower, x, y), 255 - alpha));
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

void drawRows(const Source &bottom, const Source *top, double overOpacity, quint32 *frame, int width, int first,
              int last)
{
    // The blend's factor for what lies beneath takes the opacity in 8 bits as the rasteriser rounds it, the
    // upper look-up the opacity in 2^-16.
    const float clamped = std::clamp(float(overOpacity), 0.0f, 1.0f);
    const auto alpha = quint32(std::nearbyint(clamped * (255.0f / 256.0f) * 256.0f));
    const auto weight = quint32(std::min(65535L, std::lround(double(clamped) * 65536.0)));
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
            out[column] = blended(bottom, x, y, *top, u, v, weight, alpha) | 0xff000000u;
            x += bottom.xColumn;
            y += bottom.yColumn;
            u += top->xColumn;
            v += top->yColumn;
        }
    }
}

} // namespace baseline

struct Pictures {
    std::vector<quint32> lower, upper;
    Source settled, bottom, top;
};

const Pictures &pictures()
{
    static const Pictures result = [] {
        Pictures p;
        QRandomGenerator random(77);
        for (auto *texels : {&p.lower, &p.upper}) {
            texels->resize(std::size_t(copyWidth) * copyHeight);
            for (quint32 &texel : *texels)
                texel = random.generate() | 0xff000000u;
        }
        const auto placed = [](const std::vector<quint32> &texels, double zoom, double panX, double panY) {
            const auto fixed = [](double value) { return std::int64_t(std::floor(value * double(1 << 24))); };
            const double step = double(copyWidth) / frameWidth / zoom;
            Source s;
            s.texels = texels.data();
            s.width = copyWidth;
            s.height = copyHeight;
            s.x0 = fixed(panX + 0.5 * step - 0.5);
            s.xColumn = fixed(step);
            s.y0 = fixed(panY + 0.5 * step - 0.5);
            s.yRow = fixed(step);
            return s;
        };
        p.settled = placed(p.lower, 1.1, 131.3, 97.7);
        p.bottom = placed(p.lower, 1.17, 201.1, 151.9);
        p.top = placed(p.upper, 1.02, 12.4, 20.6);
        return p;
    }();
    return result;
}

std::vector<quint32> &frame()
{
    static std::vector<quint32> result(std::size_t(frameWidth) * frameHeight);
    return result;
}

void settledBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        baseline::drawRows(pictures().settled, nullptr, 1.0, frame().data(), frameWidth, 0, frameHeight);
        benchmark::DoNotOptimize(frame().data());
    }
}

void crossFadeBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        baseline::drawRows(pictures().bottom, &pictures().top, 0.5, frame().data(), frameWidth, 0, frameHeight);
        benchmark::DoNotOptimize(frame().data());
    }
}

void settled(benchmark::State &state, Loops loops)
{
    for (auto _ : state) {
        SVExportSoftwareFrame::drawRows(pictures().settled, nullptr, 1.0, frame().data(), frameWidth, 0, frameHeight,
                                        loops);
        benchmark::DoNotOptimize(frame().data());
    }
}

void crossFade(benchmark::State &state, Loops loops)
{
    for (auto _ : state) {
        SVExportSoftwareFrame::drawRows(pictures().bottom, &pictures().top, 0.5, frame().data(), frameWidth, 0,
                                        frameHeight, loops);
        benchmark::DoNotOptimize(frame().data());
    }
}

void BM_SettledFrameBaseline(benchmark::State &state)
{
    settledBaseline(state);
}
void BM_SettledFrame(benchmark::State &state)
{
    settled(state, Loops::fastest);
}
void BM_SettledFrameSse2(benchmark::State &state)
{
    settled(state, Loops::sse2);
}
void BM_CrossFadeFrameBaseline(benchmark::State &state)
{
    crossFadeBaseline(state);
}
void BM_CrossFadeFrame(benchmark::State &state)
{
    crossFade(state, Loops::fastest);
}
void BM_CrossFadeFrameSse2(benchmark::State &state)
{
    crossFade(state, Loops::sse2);
}
BENCHMARK(BM_SettledFrameBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettledFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettledFrameSse2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFadeFrameBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFadeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFadeFrameSse2)->Unit(benchmark::kMillisecond);

// Whether the export's loops draw the baseline's bytes, for the settled slide and the cross-fade.
bool sameFrames()
{
    std::vector<quint32> expected(frame().size());
    const Pictures &p = pictures();
    for (const Loops loops : {Loops::sse2, Loops::fastest}) {
        for (const Source *top : {static_cast<const Source *>(nullptr), &p.top}) {
            const Source &bottom = top ? p.bottom : p.settled;
            for (const double opacity : {0.5, 0.3}) {
                baseline::drawRows(bottom, top, opacity, expected.data(), frameWidth, 0, frameHeight);
                SVExportSoftwareFrame::drawRows(bottom, top, opacity, frame().data(), frameWidth, 0, frameHeight,
                                                loops);
                if (std::memcmp(expected.data(), frame().data(), expected.size() * 4) != 0)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!sameFrames()) {
        std::fprintf(stderr, "the export's loops do not draw the baseline's bytes\n");
        return 1;
    }
    std::printf("256-bit loops: %s\n", SVExportSoftwareFrame::supports(Loops::avx2) ? "yes" : "no");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char *label, const char *name, const char *base) {
        if (reporter.time(base) > 0)
            RatioReporter::printRatio(label, reporter.time(name) / reporter.time(base), RatioReporter::noAim);
    };
    ratio("settled 1080p frame, export's loops / the one-look-up loop", "BM_SettledFrame", "BM_SettledFrameBaseline");
    ratio("the same, 128-bit loops", "BM_SettledFrameSse2", "BM_SettledFrameBaseline");
    ratio("cross-fade 1080p frame, export's loops / the one-look-up loop", "BM_CrossFadeFrame",
          "BM_CrossFadeFrameBaseline");
    ratio("the same, 128-bit loops", "BM_CrossFadeFrameSse2", "BM_CrossFadeFrameBaseline");
    benchmark::Shutdown();
    return 0;
}
