/*
 * Checks that YuvConversion turns BGRA pictures into 4:2:0 planes with exactly the bytes
 * libswscale gives. A seeded picture goes through scaled() for the expected planes and through
 * converted() for ours, and both come back without row padding so that they compare byte for byte.
 * converted() also guards the memory around its planes and can split the work into bands, which
 * must not change the result. The last tests cover the accepted sizes and the loops a processor
 * supports.
 */
#include "platform/media/YuvConversion.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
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
using Matrix = YuvConversion::Matrix;

// Noise varies every byte, saturated picks corners of the colour cube, and checkerboard alternates
// black and white pixels, the sharpest change a chroma filter can meet.
enum class Pattern { noise, saturated, checkerboard };

struct Case {
    int width;
    int height;
    Pattern pattern;
};

struct Picture {
    std::vector<uint8_t> bgra; // top-down, 4 * width a row
    int width = 0;
    int height = 0;
};

// The same case and seed give the same picture on every run, since the standard fixes the sequence
// of mt19937; a reported mismatch can therefore be repeated.
Picture makePicture(const Case &c, unsigned seed)
{
    Picture picture{std::vector<uint8_t>(size_t(c.width) * c.height * 4), c.width, c.height};
    std::mt19937 random(seed);
    // Corners and edges of the cube: the values clip hardest there.
    static const std::array<std::array<uint8_t, 3>, 8> saturated = {{{0, 0, 0},
                                                                     {255, 255, 255},
                                                                     {255, 0, 0},
                                                                     {0, 255, 0},
                                                                     {0, 0, 255},
                                                                     {255, 255, 0},
                                                                     {0, 255, 255},
                                                                     {255, 0, 255}}};
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            uint8_t *p = &picture.bgra[(size_t(y) * c.width + x) * 4];
            switch (c.pattern) {
            case Pattern::noise:
                // The fourth byte, alpha, is random here too, so a conversion that let it leak
                // into the colours would differ from the scaler.
                for (int i = 0; i < 4; ++i)
                    p[i] = uint8_t(random());
                break;
            case Pattern::saturated: {
                // The table holds all eight corners, so it is the same set whether a triple is
                // read as BGR or RGB.
                const auto &colour = saturated[random() % saturated.size()];
                std::memcpy(p, colour.data(), 3);
                p[3] = 255;
                break;
            }
            case Pattern::checkerboard:
                std::memset(p, (x + y) % 2 ? 255 : 0, 3);
                p[3] = 255;
                break;
            }
        }
    }
    return picture;
}

// The Y, U and V planes with their rows packed end to end, so that equality does not depend on the
// strides they were made with.
struct Planes {
    std::array<std::vector<uint8_t>, 3> bytes;
    bool operator==(const Planes &other) const { return bytes == other.bytes; }
};

// What the movie writer's scaler makes of the picture: bicubic, accurate rounding, full chroma
// interpolation, RGB full range in, the chosen matrix and range out.
Planes scaled(const Picture &picture, Matrix matrix, bool fullRange)
{
    const AVPixelFormat format = fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // The scaler warns of the full-range format's old name at every context.
    av_log_set_level(AV_LOG_ERROR);
    // The context is allocated empty because the options have to be set before sws_init_context,
    // which builds the filters from them; the colour details follow after it.
    SwsContext *scaler = sws_alloc_context();
    av_opt_set_int(scaler, "srcw", picture.width, 0);
    av_opt_set_int(scaler, "srch", picture.height, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", picture.width, 0);
    av_opt_set_int(scaler, "dsth", picture.height, 0);
    av_opt_set_int(scaler, "dst_format", format, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, 0);
    EXPECT_GE(sws_init_context(scaler, nullptr, nullptr), 0);
    const int *coefficients = sws_getCoefficients(matrix == Matrix::bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // The first 1 marks the RGB input as full range. The closing values leave the picture as it
    // is: brightness 0, and contrast and saturation of 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
    AVFrame *source = av_frame_alloc();
    source->format = AV_PIX_FMT_BGRA;
    source->width = picture.width;
    source->height = picture.height;
    // The frame borrows the picture's memory without a buffer reference, so av_frame_free leaves
    // it to the vector. The cast is needed because AVFrame has no const data; the scaler only
    // reads its source.
    source->data[0] = const_cast<uint8_t *>(picture.bgra.data());
    source->linesize[0] = picture.width * 4;
    AVFrame *target = av_frame_alloc();
    target->format = format;
    target->width = picture.width;
    target->height = picture.height;
    // Format and size must be set before this call, which derives the planes and their strides
    // from them.
    EXPECT_GE(av_frame_get_buffer(target, 0), 0);
    EXPECT_GE(sws_scale(scaler, source->data, source->linesize, 0, picture.height, target->data, target->linesize), 0);
    Planes planes;
    for (int i = 0; i < 3; ++i) {
        const int width = i == 0 ? picture.width : picture.width / 2;
        const int rows = i == 0 ? picture.height : picture.height / 2;
        // The frame's strides may be wider than its rows, so rows are copied one at a time without
        // their padding.
        for (int y = 0; y < rows; ++y)
            planes.bytes[size_t(i)].insert(planes.bytes[size_t(i)].end(), target->data[i] + y * target->linesize[i],
                                           target->data[i] + y * target->linesize[i] + width);
    }
    av_frame_free(&source);
    av_frame_free(&target);
    sws_freeContext(scaler);
    return planes;
}

// The value written around the planes beforehand; a byte there that no longer holds it was
// overwritten.
constexpr uint8_t canary = 0xa5;
// Guard bytes before the first row and again after the last row of each plane.
constexpr int margin = 16;

// Our conversion into planes whose rows have spare bytes after them and spare rows around them, all canaries;
// the bands split the chroma rows where given. Fails the test where a canary was overwritten.
Planes converted(const Picture &picture, Matrix matrix, bool fullRange, Loops loops, bool bottomUp,
                 const std::vector<int> &splits = {})
{
    const YuvConversion conversion(picture.width, picture.height, matrix, fullRange);
    std::vector<uint8_t> stored(picture.bgra.size());
    const size_t rowBytes = size_t(picture.width) * 4;
    // For bottom-up input the rows are stored in reverse, and the start and stride below undo it.
    // With 2 x 12 pixels a row has 8 bytes: the top row lies at byte 88 and the stride is -8. Both
    // orders thus describe the same picture and must give the same planes.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&stored[size_t(bottomUp ? picture.height - 1 - y : y) * rowBytes], &picture.bgra[y * rowBytes],
                    rowBytes);
    const uint8_t *first = bottomUp ? &stored[(picture.height - 1) * rowBytes] : stored.data();
    // The row length becomes signed before it is negated; negating the size_t would wrap around.
    const ptrdiff_t stride = bottomUp ? -ptrdiff_t(rowBytes) : ptrdiff_t(rowBytes);

    std::array<std::vector<uint8_t>, 3> guarded;
    uint8_t *planes[3];
    int strides[3];
    std::array<int, 3> widths{};
    std::array<int, 3> rows{};
    for (int i = 0; i < 3; ++i) {
        widths[size_t(i)] = i == 0 ? picture.width : picture.width / 2;
        rows[size_t(i)] = i == 0 ? picture.height : picture.height / 2;
        // Five spare bytes a row catch a vector loop that writes past the row's end, as a width of
        // 34 gives a stride of 39.
        strides[i] = widths[size_t(i)] + 5;
        guarded[size_t(i)].assign(size_t(strides[i]) * rows[size_t(i)] + 2 * margin, canary);
        planes[i] = guarded[size_t(i)].data() + margin;
    }
    // Bounds count chroma rows, each standing for two picture rows. A height of 40 with splits 5,
    // 11, 12 and 17 gives the bands 0-5, 5-11, 11-12, 12-17 and 17-20.
    std::vector<int> bounds = {0};
    bounds.insert(bounds.end(), splits.begin(), splits.end());
    bounds.push_back(picture.height / 2);
    // Every band gets the pointers of the whole picture and planes; only the bounds move, so a
    // filter can read source rows beyond its band.
    for (size_t b = 0; b + 1 < bounds.size(); ++b)
        conversion.convert(first, stride, planes, strides, bounds[b], bounds[b + 1], loops);

    Planes result;
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> &g = guarded[size_t(i)];
        // Counted over the whole plane first, so that a stray loop gives one failure and not one
        // for every byte.
        size_t overwritten = 0;
        for (int k = 0; k < margin; ++k)
            overwritten += (g[size_t(k)] != canary) + (g[g.size() - 1 - size_t(k)] != canary);
        for (int y = 0; y < rows[size_t(i)]; ++y) {
            const uint8_t *row = planes[i] + y * strides[i];
            for (int x = widths[size_t(i)]; x < strides[i]; ++x)
                overwritten += row[x] != canary;
            result.bytes[size_t(i)].insert(result.bytes[size_t(i)].end(), row, row + widths[size_t(i)]);
        }
        EXPECT_EQ(overwritten, 0u) << "plane " << i << " wrote outside its rows";
    }
    return result;
}

// Names the first differing byte as plane, column and row, or gives an empty text when there is
// none. `width` is the luma width: at 34 the chroma rows have 17 bytes, so byte 40 is column 6 of
// row 2. Both sides must hold planes of equal length.
std::string difference(const Planes &ours, const Planes &theirs, int width)
{
    for (size_t i = 0; i < 3; ++i) {
        const int w = i == 0 ? width : width / 2;
        for (size_t n = 0; n < ours.bytes[i].size(); ++n)
            if (ours.bytes[i][n] != theirs.bytes[i][n])
                return "plane " + std::to_string(i) + " at " + std::to_string(n % size_t(w)) + ", " +
                       std::to_string(n / size_t(w)) + ": " + std::to_string(ours.bytes[i][n]) + " against " +
                       std::to_string(theirs.bytes[i][n]);
    }
    return {};
}

const char *nameOf(Loops loops)
{
    return loops == Loops::plain ? "plain" : loops == Loops::sse2 ? "sse2" : "avx2";
}

// Widths meet the vector loops' tails (8 and 16 pixels a step) and chroma rows the filter's edges.
TEST(YuvConversion, GivesTheScalersBytesForEveryLoopMatrixRangeAndRowOrder)
{
    const Case cases[] = {
        {2, 12, Pattern::noise},           {6, 12, Pattern::checkerboard},    {14, 14, Pattern::saturated},
        {30, 16, Pattern::noise},          {34, 18, Pattern::checkerboard},   {46, 20, Pattern::saturated},
        {1922, 14, Pattern::noise},        {1922, 12, Pattern::checkerboard}, {34, 1080, Pattern::noise},
        {16, 1080, Pattern::checkerboard},
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        // Each case takes the next seed, so that the noise differs from case to case yet stays the
        // same between runs.
        const Picture picture = makePicture(c, seed++);
        for (const Matrix matrix : {Matrix::bt601, Matrix::bt709}) {
            for (const bool fullRange : {false, true}) {
                // The scaler runs once for each matrix and range; its planes then serve all six
                // pairs of loop and row order.
                const Planes expected = scaled(picture, matrix, fullRange);
                for (const Loops loops : {Loops::plain, Loops::sse2, Loops::avx2}) {
                    for (const bool bottomUp : {false, true}) {
                        const Planes ours = converted(picture, matrix, fullRange, loops, bottomUp);
                        EXPECT_TRUE(ours == expected)
                            << c.width << " x " << c.height << " pattern " << int(c.pattern) << " matrix "
                            << int(matrix) << " full " << fullRange << " loops " << nameOf(loops) << " bottom-up "
                            << bottomUp << ": " << difference(ours, expected, c.width);
                    }
                }
            }
        }
    }
}

TEST(YuvConversion, BandsOfRowsGiveTheWholePicturesBytes)
{
    // 40 rows make 20 chroma rows, so the splits below must rise and lie between 1 and 19.
    const Picture picture = makePicture({38, 40, Pattern::noise}, 7);
    const Planes whole = converted(picture, Matrix::bt709, false, Loops::fastest, false);
    // Bands of one row, at the edges, and of rows whose filters reach past both ends of the band.
    for (const std::vector<int> &splits :
         std::vector<std::vector<int>>{{1}, {19}, {1, 2, 3}, {5, 11, 12, 17}, {2, 4, 6, 8, 10, 12, 14, 16, 18}})
        for (const bool bottomUp : {false, true})
            EXPECT_TRUE(converted(picture, Matrix::bt709, false, Loops::fastest, bottomUp, splits) == whole)
                << "split at " << splits.front() << " of " << splits.size();
}

TEST(YuvConversion, HandlesEvenSizesFromTwelveRows)
{
    // The scaler shortens its filter for fewer rows; odd sizes are not 4:2:0's.
    EXPECT_TRUE(YuvConversion::handles(2, 12));
    // Even sizes of at least twelve rows pass; the refusals below are, in turn, too few rows
    // twice, an odd width, an odd height and no width.
    EXPECT_TRUE(YuvConversion::handles(1920, 1080));
    EXPECT_FALSE(YuvConversion::handles(2, 10));
    EXPECT_FALSE(YuvConversion::handles(2, 2));
    EXPECT_FALSE(YuvConversion::handles(3, 12));
    EXPECT_FALSE(YuvConversion::handles(4, 13));
    EXPECT_FALSE(YuvConversion::handles(0, 12));
}

TEST(YuvConversion, PlainAndSse2LoopsAreAlwaysThereOnX86)
{
    EXPECT_TRUE(YuvConversion::supports(Loops::plain));
#if defined(__x86_64__)
    // SSE2 belongs to the x86-64 baseline, while AVX2 depends on the processor, so the answer is
    // compared with the compiler's own check. That gives an int which need not be 1, hence the
    // bool.
    EXPECT_TRUE(YuvConversion::supports(Loops::sse2));
    EXPECT_EQ(YuvConversion::supports(Loops::avx2), bool(__builtin_cpu_supports("avx2")));
#endif
}

} // namespace
