#include "SVExportSoftwareFrame.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Loops = SVExportSoftwareFrame::Loops;

// A picture of random texels (translucent ones among them, so that every channel of the look-ups counts).
std::vector<quint32> texels(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<quint32> result(std::size_t(width) * std::size_t(height));
    for (quint32 &texel : result)
        texel = random.generate();
    return result;
}

// A picture drawn into the frame: texel position = origin + frame column × (xColumn, yColumn) + frame row ×
// (xRow, yRow), in texels.
struct Placement {
    double x0, xColumn, xRow;
    double y0, yColumn, yRow;
};

SVExportSoftwareFrame::Source source(const std::vector<quint32> &pixels, int width, int height, const Placement &p)
{
    const auto fixed = [](double value) { return std::int64_t(std::floor(value * double(1 << 24))); };
    SVExportSoftwareFrame::Source result;
    result.texels = pixels.data();
    result.width = width;
    result.height = height;
    result.x0 = fixed(p.x0);
    result.xColumn = fixed(p.xColumn);
    result.xRow = fixed(p.xRow);
    result.y0 = fixed(p.y0);
    result.yColumn = fixed(p.yColumn);
    result.yRow = fixed(p.yRow);
    return result;
}

struct LoopCase {
    const char *name;
    Placement bottom;
    std::optional<Placement> top;
    double overOpacity;
    // Where given, the bottom picture is laid at overOpacity over a frame of this colour instead.
    std::optional<quint32> colour = std::nullopt;
};

// Pictures of 53 × 31 texels in frames whose widths are no multiple of 4 or 8.
const LoopCase loopCases[] = {
    {"settled, one texel a pixel at a fractional offset", {3.3, 1.0, 0.0, 2.7, 0.0, 1.0}, std::nullopt, 0.0},
    {"settled, zoomed in", {10.1, 0.137, 0.0, 5.05, 0.0, 0.137}, std::nullopt, 0.0},
    {"settled, zoomed out", {0.2, 1.71, 0.0, 0.4, 0.0, 1.63}, std::nullopt, 0.0},
    {"settled, zoomed out past two texels a pixel", {0.4, 2.3, 0.0, 0.3, 0.0, 2.1}, std::nullopt, 0.0},
    {"settled, reaching past every edge of the picture", {-6.6, 1.37, 0.0, -4.2, 0.0, 1.21}, std::nullopt, 0.0},
    {"settled, turned", {20.0, 0.8, -0.35, -3.0, 0.35, 0.8}, std::nullopt, 0.0},
    {"settled, mirrored", {52.5, -0.93, 0.0, 30.2, 0.0, -1.07}, std::nullopt, 0.0},
    {"cross-fade just begun", {1.5, 0.9, 0.0, 1.2, 0.0, 0.9}, Placement{-2.0, 1.1, 0.0, -1.0, 0.0, 1.1}, 0.06},
    {"cross-fade half way", {-3.1, 1.23, 0.0, 0.6, 0.0, 1.23}, Placement{4.4, 0.61, 0.0, 2.2, 0.0, 0.61}, 0.5},
    {"cross-fade nearly done", {0.7, 0.77, 0.0, 0.9, 0.0, 0.77}, Placement{0.1, 1.4, 0.0, -5.0, 0.0, 1.4}, 0.93},
    {"cross-fade of mirrored pictures",
     {52.0, -0.93, 0.0, 30.4, 0.0, -1.3},
     Placement{50.3, -0.8, 0.0, 29.9, 0.0, -0.45},
     0.62},
    {"cross-fade over a turned picture",
     {20.0, 0.8, -0.35, -3.0, 0.35, 0.8},
     Placement{2.0, 0.9, 0.0, 1.0, 0.0, 0.9},
     0.37},
    // One texel a pixel above: the incoming picture's whole channels of 255 weigh one more than the alpha
    // in 8 bits at 0.3, and are held to it.
    {"cross-fade a third in, one texel a pixel",
     {0.6, 1.3, 0.0, 0.2, 0.0, 1.3},
     Placement{3.0, 1.0, 0.0, 2.0, 0.0, 1.0},
     0.3},
    // One texel a pixel, so that whole channels of 255 come through: at 0.3 they weigh one more than the
    // alpha in 8 bits, and are held to it.
    {"over a colour, a third faded in", {3.0, 1.0, 0.0, 2.0, 0.0, 1.0}, std::nullopt, 0.3, 0xff336699u},
    {"over a colour, half way, zoomed out", {0.2, 1.71, 0.0, 0.4, 0.0, 1.63}, std::nullopt, 0.5, 0xffe68001u},
    {"over a colour, nearly opaque, turned", {20.0, 0.8, -0.35, -3.0, 0.35, 0.8}, std::nullopt, 0.9, 0xff000000u},
    {"over a colour, wholly", {-6.6, 1.37, 0.0, -4.2, 0.0, 1.21}, std::nullopt, 1.0, 0xffffffffu},
};

} // namespace

// The loops that take several pixels a step draw the very bytes of the one-look-up-at-a-time loop, for
// settled slides, cross-fades and pictures over a colour at any zoom, pan and turn, with the copy's edges
// clamped, at every width
// (the pixels drawn one at a time before and after the aligned steps included) and at any alignment of the
// frame's rows.
TEST(ExportSoftwareFrameLoops, theVectorLoopsDrawTheBytesOfThePlainLoop)
{
    constexpr int pictureWidth = 53, pictureHeight = 31, height = 6;
    const std::vector<quint32> lowerTexels = texels(pictureWidth, pictureHeight, 7);
    const std::vector<quint32> upperTexels = texels(pictureWidth, pictureHeight, 11);
    std::vector<Loops> loops;
    for (const Loops l : {Loops::sse2, Loops::avx2, Loops::fastest}) {
        if (SVExportSoftwareFrame::supports(l))
            loops.push_back(l);
    }
    ASSERT_FALSE(loops.empty());
    for (const LoopCase &c : loopCases) {
        const auto bottom = source(lowerTexels, pictureWidth, pictureHeight, c.bottom);
        const auto top = c.top ? std::optional(source(upperTexels, pictureWidth, pictureHeight, *c.top)) : std::nullopt;
        const SVExportSoftwareFrame::Source *over = top ? &*top : nullptr;
        const auto draw = [&](quint32 *frame, int width, int first, int last, Loops l) {
            if (c.colour)
                SVExportSoftwareFrame::drawRowsOverColour(bottom, c.overOpacity, *c.colour, frame, width, first, last,
                                                          l);
            else
                SVExportSoftwareFrame::drawRows(bottom, over, c.overOpacity, frame, width, first, last, l);
        };
        // Widths of whole eight-pixel steps (40, 64) too, where every row's steps begin alike and the loops keep
        // each texel row's sums for the next frame row.
        for (const int width : {1, 7, 13, 38, 40, 61, 64}) {
            const std::size_t size = std::size_t(width) * height;
            std::vector<quint32> plain(size);
            draw(plain.data(), width, 0, height, Loops::plain);
            for (const Loops l : loops) {
                for (const int shift : {0, 1, 3}) {
                    // The frame starts `shift` pixels past a 32-byte boundary; the pixels around it stay.
                    std::vector<quint32> buffer(size + 16, 0x5a5a5a5au);
                    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
                    const std::size_t offset = (32 - start % 32) % 32 / 4 + std::size_t(shift);
                    // Two bands, as the export draws them.
                    draw(buffer.data() + offset, width, 0, 2, l);
                    draw(buffer.data() + offset, width, 2, height, l);
                    const std::string where = std::string(c.name) + ", width " + std::to_string(width) + ", loops " +
                                              std::to_string(int(l)) + ", shift " + std::to_string(shift);
                    for (std::size_t i = 0; i < size; ++i) {
                        ASSERT_EQ(buffer[offset + i], plain[i])
                            << where << ", pixel " << i % std::size_t(width) << " of row " << i / std::size_t(width);
                    }
                    for (std::size_t i = 0; i < buffer.size(); ++i) {
                        if (i < offset || i >= offset + size) {
                            ASSERT_EQ(buffer[i], 0x5a5a5a5au) << where << ", outside the frame at " << i;
                        }
                    }
                }
            }
        }
    }
}
