// One 1080p BGRA frame of the export turned into 4:2:0 planes on one thread: by the scaler at the movie
// writer's settings (bicubic, accurate rounding, full chroma interpolation; the baseline) and by our own
// loops, the fastest the processor has, the 128-bit ones and the plain ones, in the same run. Before
// measuring, the loops' planes are compared with the scaler's byte for byte.
#include "RatioReporter.h"
#include "platform/media/YuvConversion.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

using platform::media::YuvConversion;
using Loops = YuvConversion::Loops;

// The scaler and our loops convert the same source picture, held once in frames(), and the
// benchmarks all write into its one target frame. main() first has samePlanes() compare the
// results and stops on a difference, so times are taken only for loops that gave the scaler's
// bytes. The ratios printed at the end have the scaler's time as their divisor.
constexpr int frameWidth = 1920, frameHeight = 1080;

// A frame like a slide's: smooth gradients with a little noise on them, opaque.
struct Frames {
    AVFrame *source = av_frame_alloc();
    AVFrame *target = av_frame_alloc();
    Frames()
    {
        source->format = AV_PIX_FMT_BGRA;
        source->width = frameWidth;
        source->height = frameHeight;
        // The format and size must be set before this call, which derives the planes and their
        // line sizes from them.
        av_frame_get_buffer(source, 0);
        // A fixed seed gives the same noise in every run, so that runs convert the same picture.
        std::mt19937 random(5);
        for (int y = 0; y < frameHeight; ++y) {
            // Rows are found by linesize, which may be larger than 4 * 1920 bytes because of
            // padding.
            uint8_t *row = source->data[0] + y * source->linesize[0];
            for (int x = 0; x < frameWidth; ++x) {
                // Bytes go in the order blue, green, red, alpha. Blue rises from left to right: x
                // = 960 gives 127 plus a noise of 0 to 7.
                row[4 * x] = uint8_t(x * 255 / frameWidth + random() % 8);
                row[4 * x + 1] = uint8_t(y * 255 / frameHeight + random() % 8);
                row[4 * x + 2] = uint8_t((x + y) % 256);
                row[4 * x + 3] = 255;
            }
        }
        target->format = AV_PIX_FMT_YUV420P;
        target->width = frameWidth;
        target->height = frameHeight;
        av_frame_get_buffer(target, 0);
    }
    ~Frames()
    {
        av_frame_free(&source);
        av_frame_free(&target);
    }
};

Frames &frames()
{
    // Built on the first call and freed at program exit.
    static Frames shared;
    return shared;
}

// The options have to be in place before sws_init_context. The caller owns the result and frees it
// with sws_freeContext.
SwsContext *makeScaler()
{
    SwsContext *scaler = sws_alloc_context();
    av_opt_set_int(scaler, "srcw", frameWidth, 0);
    av_opt_set_int(scaler, "srch", frameHeight, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", frameWidth, 0);
    av_opt_set_int(scaler, "dsth", frameHeight, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, 0);
    av_opt_set_int(scaler, "threads", 1, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "the scaler does not start\n");
        std::exit(1);
    }
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // Full-range source (1) to limited-range planes (0), with brightness 0 and contrast and
    // saturation at 1.0 in 16.16 fixed point. The planes can match only while the YuvConversion
    // objects below are made for the same matrix and range.
    sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

void scale(SwsContext *scaler, AVFrame *target)
{
    const AVFrame *source = frames().source;
    sws_scale(scaler, source->data, source->linesize, 0, frameHeight, target->data, target->linesize);
}

void convert(const YuvConversion &conversion, AVFrame *target, Loops loops)
{
    const AVFrame *source = frames().source;
    // The range counts pairs of rows, since one chroma row serves two luma rows: 0 to 540 covers
    // all 1080.
    conversion.convert(source->data[0], source->linesize[0], target->data, target->linesize, 0, frameHeight / 2, loops);
}

// The scaler's planes stay in the shared target as the reference, so our loops write into a frame
// of their own, reused for each kind of loop.
bool samePlanes()
{
    SwsContext *scaler = makeScaler();
    scale(scaler, frames().target);
    sws_freeContext(scaler);
    AVFrame *ours = av_frame_alloc();
    ours->format = AV_PIX_FMT_YUV420P;
    ours->width = frameWidth;
    ours->height = frameHeight;
    av_frame_get_buffer(ours, 0);
    const YuvConversion conversion(frameWidth, frameHeight, YuvConversion::Matrix::bt709, false);
    bool same = true;
    for (const Loops loops : {Loops::plain, Loops::sse2, Loops::avx2}) {
        convert(conversion, ours, loops);
        for (int i = 0; i < 3; ++i) {
            // Luma is 1920 x 1080, each chroma plane 960 x 540.
            const int width = i == 0 ? frameWidth : frameWidth / 2;
            const int rows = i == 0 ? frameHeight : frameHeight / 2;
            // Compared row by row over the visible width, because line sizes may include padding
            // that is no part of the picture. After the first difference, `same` short-circuits
            // the remaining comparisons.
            for (int y = 0; y < rows; ++y)
                same = same &&
                       std::equal(ours->data[i] + y * ours->linesize[i], ours->data[i] + y * ours->linesize[i] + width,
                                  frames().target->data[i] + y * frames().target->linesize[i]);
        }
    }
    av_frame_free(&ours);
    return same;
}

void BM_ScalerFrame(benchmark::State &state)
{
    // Made outside the timed loop, so that only the scaling is measured.
    SwsContext *scaler = makeScaler();
    for (auto _ : state) {
        scale(scaler, frames().target);
        // Makes the compiler treat the written planes as observed, so the stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    sws_freeContext(scaler);
}

void ownLoops(benchmark::State &state, Loops loops)
{
    // Constructed once before the loop, as the scaler is, which keeps set-up out of both times.
    const YuvConversion conversion(frameWidth, frameHeight, YuvConversion::Matrix::bt709, false);
    for (auto _ : state) {
        convert(conversion, frames().target, loops);
        benchmark::ClobberMemory();
    }
}

void BM_OwnFrame(benchmark::State &state)
{
    ownLoops(state, Loops::fastest);
}

void BM_OwnFrameSse2(benchmark::State &state)
{
    ownLoops(state, Loops::sse2);
}

void BM_OwnFramePlain(benchmark::State &state)
{
    ownLoops(state, Loops::plain);
}

BENCHMARK(BM_ScalerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnFrameSse2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnFramePlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    // Runs before any measurement; a mismatch ends the program with status 1, so a calling script
    // sees the failure.
    if (!samePlanes()) {
        std::fprintf(stderr, "our loops do not give the scaler's bytes\n");
        return 1;
    }
    std::printf("256-bit loops: %s\n", YuvConversion::supports(Loops::avx2) ? "yes" : "no");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing without a positive scaler time, which also avoids a division by zero. Below 1
    // our loops are faster: 2 ms against 8 ms gives 0.25.
    const auto ratio = [&](const char *label, const char *name) {
        if (reporter.time("BM_ScalerFrame") > 0)
            RatioReporter::printRatio(label, reporter.time(name) / reporter.time("BM_ScalerFrame"),
                                      RatioReporter::noAim, {}, 3);
    };
    ratio("1080p frame to 4:2:0, our fastest loops / the scaler", "BM_OwnFrame");
    ratio("the same, 128-bit loops", "BM_OwnFrameSse2");
    ratio("the same, plain loops", "BM_OwnFramePlain");
    benchmark::Shutdown();
    return 0;
}
