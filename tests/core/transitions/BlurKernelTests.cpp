// The blur transition's tent kernel on the GPU against the exact kernel computed here, on a picture of hard
// edges (the worst case for a kernel run on a reduced copy), at the widths the transition reaches.
#include "../gpustage/StageTestSupport.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/gpu/Texture.h"
#include "transitions/SVSoftwareTentBlur.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace platform::gpu;

// Bars, a one-texel line, a square, noise and a soft corner; the size is no multiple of the reductions,
// so the last blocks reach past the edge.
QImage edges(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(20, 40, 60));
    QPainter painter(&image);
    for (int x = 0; x < width; x += 14)
        painter.fillRect(x, 0, 5, height / 3, QColor(250, 250, 250));
    painter.fillRect(width / 2, 0, 1, height, QColor(255, 0, 0));
    painter.fillRect(width / 5, height / 2, width / 4, height / 3, QColor(0, 255, 128));
    painter.fillRect(width - 30, height - 20, 30, 20, QColor(128, 64, 0, 128));
    painter.end();
    std::mt19937 random(7);
    for (int y = height / 2; y < height; ++y)
        for (int x = width * 3 / 4; x < width - 30; ++x)
            image.setPixelColor(x, y, QColor(int(random() % 256), int(random() % 256), int(random() % 256)));
    return image;
}

// The tent of weights radius + 1 - |i| along both axes, edges clamped, in doubles.
std::vector<double> exactTent(const QImage &image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<double> weights(static_cast<std::size_t>(radius) + 1);
    for (int i = 0; i <= radius; ++i)
        weights[static_cast<std::size_t>(i)] = double(radius + 1 - i) / double((radius + 1) * (radius + 1));
    std::vector<double> in(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                in[static_cast<std::size_t>((y * w + x) * 4 + c)] = image.constScanLine(y)[x * 4 + c];
    const auto pass = [&](const std::vector<double> &from, int dx, int dy) {
        std::vector<double> to(from.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = std::clamp(x + i * dx, 0, w - 1);
                    const int sy = std::clamp(y + i * dy, 0, h - 1);
                    const double weight = weights[static_cast<std::size_t>(std::abs(i))];
                    for (int c = 0; c < 4; ++c)
                        to[static_cast<std::size_t>((y * w + x) * 4 + c)] +=
                            weight * from[static_cast<std::size_t>((sy * w + sx) * 4 + c)];
                }
        return to;
    };
    return pass(pass(in, 1, 0), 0, 1);
}

// The largest difference of any channel of any texel, in 8-bit steps, against the rounded exact value.
int largestDifference(const QImage &blurred, const std::vector<double> &exact)
{
    int largest = 0;
    for (int y = 0; y < blurred.height(); ++y)
        for (int x = 0; x < blurred.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                const int expected =
                    int(std::lround(exact[static_cast<std::size_t>((y * blurred.width() + x) * 4 + c)]));
                largest = std::max(largest, std::abs(int(blurred.constScanLine(y)[x * 4 + c]) - expected));
            }
    return largest;
}

class BlurKernelTest : public stagetest::StageGpuTest {
protected:
    void SetUp() override
    {
        StageGpuTest::SetUp();
        library = std::make_unique<ShaderLibrary>();
        passes = std::make_unique<Passes>(*library);
    }
    void TearDown() override
    {
        passes.reset();
        library.reset();
        StageGpuTest::TearDown();
    }

    // The stage textures' format in and out, as the transition blurs them.
    QImage blurred(const QImage &picture, int radius, bool inPlace = false)
    {
        const auto source = Texture::fromImage(picture, PixelFormat::bgra8);
        const auto target = inPlace ? source : Texture::create(PixelFormat::bgra8, picture.width(), picture.height());
        passes->tentBlur(*source, *target, radius);
        return target->readImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }

    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<Passes> passes;
};

TEST_F(BlurKernelTest, EveryWidthStaysWithinOneStepOfTheExactTent)
{
    struct Case {
        int radius;
        int reduction;
        bool inPlace;
    };
    // Full size up to radius 22, then each reduction at its smallest radius; 127 was the widest the
    // kernel reached before, 250 is the transition's widest (a kernel 501 wide).
    const Case cases[] = {{0, 1, false},  {1, 1, false},   {4, 1, true},     {10, 1, false},
                          {22, 1, false}, {23, 2, false},  {47, 4, true},    {60, 4, false},
                          {95, 8, false}, {127, 8, false}, {191, 16, false}, {250, 16, false}};
    const QImage picture = edges(200, 118);
    for (const Case &c : cases) {
        EXPECT_EQ(Passes::tentReduction(c.radius), c.reduction) << c.radius;
        const QImage result = blurred(picture, c.radius, c.inPlace);
        EXPECT_LE(largestDifference(result, exactTent(picture, c.radius)), 1) << "radius " << c.radius;
    }
    // The full-size kernels from radius 7 on run in runs of eight texels: a picture of no whole number of
    // runs either way, blurred in place and into another texture.
    const QImage ragged = edges(203, 61);
    for (const int radius : {7, 16})
        for (const bool inPlace : {false, true})
            EXPECT_LE(largestDifference(blurred(ragged, radius, inPlace), exactTent(ragged, radius)), 1)
                << "radius " << radius << (inPlace ? ", in place" : "");
}

TEST_F(BlurKernelTest, TheWidestKernelReachesPastTheOldCap)
{
    // A 501-wide kernel spreads a bright bar further than one cut to 255 texels: far from the bar the two
    // differ by many steps, and the GPU follows the wide one.
    QImage picture(300, 8, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(0, 0, 20, 8, Qt::white);
    const std::vector<double> wide = exactTent(picture, 250);
    const std::vector<double> cut = exactTent(picture, 127);
    const QImage result = blurred(picture, 250);
    const std::size_t farTexel = static_cast<std::size_t>((4 * 300 + 160) * 4);
    EXPECT_EQ(cut[farTexel], 0.0);
    EXPECT_GT(wide[farTexel], 4.0);
    EXPECT_LE(largestDifference(result, wide), 1);
}

// The CPU's kernel (what the transition runs on a software rasteriser) is the exact tent rounded: within a
// step at every radius, whatever the split over threads, in place or not, on pictures of no whole number of
// bands or registers (an odd row count, a row's end of 16 to 31 channels) and on the smallest (a
// column, a row, one texel: the clamped edges stand for all the rest).
TEST(SoftwareTentBlur, EveryRadiusStaysWithinOneStepOfTheExactTent)
{
    struct Case {
        int width;
        int height;
        int radius;
        int threads;
        bool inPlace;
    };
    const Case cases[] = {{200, 118, 0, 1, false}, {200, 118, 1, 1, false},  {200, 118, 11, 4, false},
                          {200, 118, 22, 3, true}, {200, 118, 46, 4, false}, {200, 118, 250, 2, false},
                          {203, 61, 7, 4, true},   {203, 61, 16, 1, false},  {1, 40, 5, 4, false},
                          {40, 1, 5, 4, false},    {1, 1, 3, 2, true},       {67, 9, 120, 4, false},
                          {205, 33, 9, 2, false}};
    SVSoftwareTentBlur kernel;
    for (const Case &c : cases) {
        const QImage picture = edges(std::max(c.width, 31), std::max(c.height, 21)).copy(0, 0, c.width, c.height);
        const std::vector<double> exact = exactTent(picture, c.radius);
        QImage result = picture.copy();
        std::uint8_t *target = result.bits();
        kernel.blur(c.inPlace ? target : picture.constBits(), target, c.width, c.height, c.radius, c.threads);
        EXPECT_LE(largestDifference(result, exact), 1)
            << c.width << " x " << c.height << ", radius " << c.radius << ", " << c.threads << " threads";
    }
}

// The kernel runs in bands of rows, each starting from the boxes of the rows above it: however the rows are cut
// (one band, several, bands no taller than twice the kernel), whole and fractional kernels give the very same
// texels, at the edges of the picture and of every band.
TEST(SoftwareTentBlur, TheSplitIntoBandsChangesNoTexel)
{
    struct Case {
        int width;
        int height;
        SVSoftwareTentBlur::Kernel kernel;
    };
    const Case cases[] = {{120, 97, {4, 0.0f}}, {120, 97, {4, 0.6f}}, {37, 200, {11, 0.25f}}, {64, 61, {1, 0.9f}}};
    SVSoftwareTentBlur kernel;
    for (const Case &c : cases) {
        const QImage picture = edges(c.width, c.height);
        QImage whole(picture.size(), picture.format());
        kernel.blur(picture.constBits(), whole.bits(), c.width, c.height, c.kernel, 1);
        for (const int threads : {2, 5, 16}) {
            QImage banded(picture.size(), picture.format());
            kernel.blur(picture.constBits(), banded.bits(), c.width, c.height, c.kernel, threads);
            EXPECT_EQ(banded, whole) << c.width << " x " << c.height << ", radius " << c.kernel.radius << " + "
                                     << c.kernel.fraction << ", " << threads << " threads";
        }
    }
}

// A wide kernel on the CPU runs on a reduced copy that the frame's bilinear read scales back: that picture,
// read texel by texel where the frame reads it, is the exact full-size tent within a step, from each
// reduction's smallest radius to the transition's widest, on hard edges and blocks reaching past the edges.
TEST(SoftwareTentBlur, AReducedCopyBlurredAndScaledBackStaysWithinOneStepOfTheExactTent)
{
    const QImage picture = edges(200, 118);
    SVSoftwareTentBlur kernel;
    for (const int radius : {23, 46, 95, 250}) {
        const int factor = Passes::tentReduction(radius);
        const auto reduction = SVSoftwareTentBlur::reduction(picture.width(), picture.height(), factor, 2);
        QImage reduced(reduction.width, reduction.height, QImage::Format_RGBA8888_Premultiplied);
        SVSoftwareTentBlur::reduce(picture.constBits(), picture.width(), picture.height(), reduction, reduced.bits(),
                                   radius % 3 + 1);
        kernel.blur(reduced.constBits(), reduced.bits(), reduced.width(), reduced.height(),
                    SVSoftwareTentBlur::reducedKernel(radius, factor), 2);
        // The sampler's bilinear read at each texel's centre through the map.
        QImage result(picture.size(), QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const double u = ((x + 0.5) / picture.width() * reduction.map[0] + reduction.map[2]) * reduced.width();
                const double v =
                    ((y + 0.5) / picture.height() * reduction.map[1] + reduction.map[3]) * reduced.height();
                const int x0 = int(std::floor(u - 0.5));
                const int y0 = int(std::floor(v - 0.5));
                const double fx = u - 0.5 - x0;
                const double fy = v - 0.5 - y0;
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int tx, int ty) {
                        return double(reduced.constScanLine(
                            std::clamp(ty, 0, reduced.height() - 1))[std::clamp(tx, 0, reduced.width() - 1) * 4 + c]);
                    };
                    const double value = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                                         fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
                    result.scanLine(y)[x * 4 + c] = std::uint8_t(std::lround(value));
                }
            }
        EXPECT_LE(largestDifference(result, exactTent(picture, radius)), 1) << "radius " << radius;
        // The same read made at once for every texel, as the transition does for a kernel it keeps, over any
        // split of the rows.
        QImage scaledUp(picture.size(), QImage::Format_RGBA8888_Premultiplied);
        SVSoftwareTentBlur::scaleUp(reduced.constBits(), reduction, scaledUp.bits(), picture.width(), picture.height(),
                                    radius % 4 + 1);
        EXPECT_LE(largestDifference(scaledUp, exactTent(picture, radius)), 1) << "radius " << radius;
    }
}

// A reduced copy scaled back lands each texel where the sampler reads it: on pictures of no whole number of
// blocks (the last block reaching past the edge), a column and a row, every texel is the exact bilinear read
// of the copy at the texel's centre, rounded (a half up).
TEST(SoftwareTentBlur, AReducedCopyScaledBackIsTheSamplersReadAtEachTexelCentre)
{
    struct Case {
        int width;
        int height;
        int factor;
        int threads;
    };
    const Case cases[] = {{203, 61, 2, 3}, {37, 45, 4, 2}, {97, 33, 8, 1}, {1, 40, 16, 4}, {40, 1, 2, 2}};
    for (const Case &c : cases) {
        const auto reduction = SVSoftwareTentBlur::reduction(c.width, c.height, c.factor, 2);
        // A copy with a different value in every texel and channel.
        std::vector<std::uint8_t> reduced(std::size_t(reduction.width) * std::size_t(reduction.height) * 4);
        for (std::size_t i = 0; i < reduced.size(); ++i)
            reduced[i] = std::uint8_t((i * 37 + i / 7 * 11) % 256);
        std::vector<std::uint8_t> scaled(std::size_t(c.width) * std::size_t(c.height) * 4);
        SVSoftwareTentBlur::scaleUp(reduced.data(), reduction, scaled.data(), c.width, c.height, c.threads);
        // The centre of texel x is (x + 0.5) / factor + margin reduced texels in; the read starts half a texel
        // before it, with the copy's edges clamped.
        const auto read = [&](int x, int y, int channel) {
            const double u = (x + 0.5) / c.factor + reduction.margin - 0.5;
            const double v = (y + 0.5) / c.factor + reduction.margin - 0.5;
            const int x0 = int(std::floor(u));
            const int y0 = int(std::floor(v));
            const auto at = [&](int tx, int ty) {
                tx = std::clamp(tx, 0, reduction.width - 1);
                ty = std::clamp(ty, 0, reduction.height - 1);
                return double(reduced[(std::size_t(ty) * std::size_t(reduction.width) + std::size_t(tx)) * 4 +
                                      std::size_t(channel)]);
            };
            const double fx = u - x0;
            const double fy = v - y0;
            return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                   fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
        };
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    const double exact = read(x, y, channel);
                    EXPECT_EQ(
                        scaled[(std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 4 + std::size_t(channel)],
                        std::uint8_t(std::floor(exact + 0.5)))
                        << c.width << " x " << c.height << " by " << c.factor << " at " << x << ", " << y;
                }
    }
}

TEST(BlurKernelWeights, AFractionalTentFallsLinearlyToItsHalfWidth)
{
    // Half-width 2.5: 2.5, 1.5, 0.5 over 2.5 + 2 * 2.
    const std::vector<float> weights = Passes::tentWeights(2.5);
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_NEAR(weights[0], 2.5f / 6.5f, 1e-6f);
    EXPECT_NEAR(weights[2], 0.5f / 6.5f, 1e-6f);
    EXPECT_EQ(Passes::tentWeights(0.9), std::vector<float>{1.0f});
    // Integer radii are no longer cut at the shader's array: the pass pairs them up or reduces.
    EXPECT_EQ(Passes::tentWeights(250).size(), 251u);
}

} // namespace
