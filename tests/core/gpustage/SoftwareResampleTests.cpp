#include "StageTestSupport.h"

#include "gpustage/SVMetalMipmapBuilder.h"
#include "gpustage/SVSoftwareResample.h"
#include "gpustage/SVTextureTileLoader.h"

#include "platform/gpu/Passes.h"

#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <numbers>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using stagetest::StageGpuTest;

namespace {

// A premultiplied picture with detail at every frequency: a zone plate in colour under noise, its alpha
// running from opaque to half transparent across, and a hard-edged opaque block, so that the kernel's negative
// lobes ring.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QRandomGenerator random(17);
    for (int y = 0; y < height; ++y) {
        auto *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double r2 = double(x * x + y * y);
            const double zone = 0.5 + 0.5 * std::cos(r2 * 0.02);
            const int noise = int(random.bounded(40)) - 20;
            const bool block = x > width / 3 && x < width / 2 && y > height / 4 && y < height / 2;
            const int alpha = block ? 255 : 255 - 128 * x / std::max(1, width - 1);
            const auto channel = [&](double v) {
                return std::uint8_t(std::clamp(int(std::lround(v * alpha)) + noise * alpha / 255, 0, alpha));
            };
            std::uint8_t *texel = row + std::size_t(x) * 4;
            texel[0] = block ? 250 : channel(zone);
            texel[1] = block ? 10 : channel(1 - zone);
            texel[2] = block ? 120 : channel(0.3 + 0.4 * zone);
            texel[3] = std::uint8_t(alpha);
        }
    }
    return image;
}

// The kernel without any of its shortcuts, in doubles: the GPU's Lanczos pass across and down, then its
// Gaussian across and down, each a pass of its own with the edges clamped, rounded once at the end. With
// `roundedBetween` the scaled picture is rounded to 8 bits before the blur, as the GPU's copy holds it.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<double> texels; // four a texel
    double &at(int x, int y, int c) { return texels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + c]; }
};

// One output texel along an axis as a weighted sum of read(i) over input texels i.
// `band` widens the kernel by its inverse, never to less than a source texel.
template <typename Read> double lanczosAt(int p, int sourceSize, int targetSize, double band, const Read &read)
{
    if (sourceSize == targetSize && band == 1)
        return read(p);
    const double scale = double(sourceSize) / targetSize;
    const double stretch = std::max(scale / band, 1.0);
    const double centre = (p + 0.5) * scale;
    double sum = 0, total = 0;
    for (int i = int(std::floor(centre - 3 * stretch)); i <= int(std::ceil(centre + 3 * stretch)); ++i) {
        const double w = SVSoftwareResample::lanczos3((i + 0.5 - centre) / stretch);
        sum += w * read(std::clamp(i, 0, sourceSize - 1));
        total += w;
    }
    return sum / total;
}

Plane reference(const QImage &picture, int targetWidth, int targetHeight, double sigma, double band,
                bool roundedBetween = false)
{
    Plane source{picture.width(), picture.height(), {}};
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            for (int c = 0; c < 4; ++c)
                source.texels.push_back(picture.constScanLine(y)[x * 4 + c]);
    Plane across{targetWidth, source.height, std::vector<double>(std::size_t(targetWidth) * source.height * 4)};
    for (int y = 0; y < across.height; ++y)
        for (int x = 0; x < targetWidth; ++x)
            for (int c = 0; c < 4; ++c)
                across.at(x, y, c) =
                    lanczosAt(x, source.width, targetWidth, band, [&](int i) { return source.at(i, y, c); });
    Plane scaled{targetWidth, targetHeight, std::vector<double>(std::size_t(targetWidth) * targetHeight * 4)};
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x)
            for (int c = 0; c < 4; ++c)
                scaled.at(x, y, c) =
                    lanczosAt(y, source.height, targetHeight, band, [&](int i) { return across.at(x, i, c); });
    if (roundedBetween)
        for (double &v : scaled.texels)
            v = std::clamp(std::round(v), 0.0, 255.0);
    const std::vector<float> g = platform::gpu::Passes::gaussianWeights(float(sigma));
    const int radius = int(g.size()) - 1;
    for (const bool vertical : {false, true}) {
        Plane blurred = scaled;
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x)
                for (int c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int xi = vertical ? x : std::clamp(x + k, 0, targetWidth - 1);
                        const int yi = vertical ? std::clamp(y + k, 0, targetHeight - 1) : y;
                        sum += g[std::size_t(std::abs(k))] * scaled.at(xi, yi, c);
                    }
                    blurred.at(x, y, c) = sum;
                }
        scaled = std::move(blurred);
    }
    return scaled;
}

struct Difference {
    int worst = 0;
    double psnr = 0;
};
Difference compare(const QImage &image, Plane &expected)
{
    Difference d;
    double squares = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const double e = std::clamp(std::round(expected.at(x, y, c)), 0.0, 255.0);
                const double v = image.constScanLine(y)[x * 4 + c];
                d.worst = std::max(d.worst, int(std::abs(v - e)));
                squares += (v - e) * (v - e);
            }
    const double mse = squares / (double(expected.width) * expected.height * 4);
    d.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    return d;
}

Plane planeOf(const QImage &image)
{
    Plane plane{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < 4; ++c)
                plane.texels.push_back(image.constScanLine(y)[x * 4 + c]);
    return plane;
}

QImage softwareCopy(const QImage &picture, int width, int height, double sigma, double band = 1, int threads = 1)
{
    QImage copy(width, height, QImage::Format_RGBA8888_Premultiplied);
    SVSoftwareResample::resample(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                                 copy.bits(), width, height, copy.bytesPerLine(), sigma, band, false, false, threads);
    return copy;
}

struct Case {
    QSize source;
    QSize target;
    double sigma; // in the copy's pixels
    double band = 1;
};
// Shrinks little and much, odd sizes, a scale of exactly 1 with a blur, a picture of one row, and one column;
// copies keeping part of their band, shrinking little (where the band widens the kernel past the shrink) and
// much, with and without a blur.
const Case cases[] = {
    {{96, 64}, {48, 32}, 0.0},         {{120, 80}, {101, 67}, 0.32},   {{61, 47}, {43, 33}, 0.0},
    {{64, 48}, {64, 48}, 0.75},        {{200, 150}, {20, 15}, 0.5},    {{301, 1}, {111, 1}, 0.3},
    {{1, 90}, {1, 37}, 0.6},           {{77, 5}, {70, 3}, 1.4},        {{120, 80}, {101, 67}, 0.0, 0.8409},
    {{96, 64}, {48, 32}, 0.4, 0.9133}, {{301, 1}, {111, 1}, 0.0, 0.5},
};

} // namespace

// The copy made on the CPU is the kernel itself: one pass across and one down with the blur folded in, on
// any number of threads, equal to the resample and blur done one after the other in doubles, within the
// rounding of floats.
TEST(SoftwareResample, EqualsTheResampleAndBlurDoneOneAfterTheOther)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << " x " << c.source.height() << " into "
                                        << c.target.width() << " x " << c.target.height() << ", sigma " << c.sigma
                                        << ", band " << c.band);
        const QImage picture = pattern(c.source.width(), c.source.height());
        Plane expected = reference(picture, c.target.width(), c.target.height(), c.sigma, c.band);
        const QImage one = softwareCopy(picture, c.target.width(), c.target.height(), c.sigma, c.band, 1);
        EXPECT_LE(compare(one, expected).worst, 1);
        for (const int threads : {2, 3})
            EXPECT_EQ(softwareCopy(picture, c.target.width(), c.target.height(), c.sigma, c.band, threads), one)
                << threads;
    }
}

// A copy that keeps part of its band leaves out the detail finer than that share of its texels' band, as a
// copy made at that smaller size would, and keeps the coarser detail as the whole band does: a shrink by 1.2
// keeping 0.84 of the band, of sine waves across a row.
TEST(SoftwareResample, ACopyKeepingPartOfItsBandLeavesOutTheFinerDetail)
{
    const auto amplitude = [](double cyclesPerTexel, double band) {
        QImage row(1200, 1, QImage::Format_RGBA8888_Premultiplied);
        for (int x = 0; x < row.width(); ++x) {
            const auto grey =
                std::uint8_t(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * cyclesPerTexel * x)));
            std::uint8_t *texel = row.scanLine(0) + std::size_t(x) * 4;
            texel[0] = texel[1] = texel[2] = grey;
            texel[3] = 255;
        }
        const QImage copy = softwareCopy(row, 1000, 1, 0, band);
        // Away from the clamped edges.
        double squares = 0;
        for (int x = 100; x < 900; ++x)
            squares += std::pow(copy.constScanLine(0)[x * 4] - 128.0, 2);
        return std::sqrt(2 * squares / 800) / 100;
    };
    const double band = std::exp2(-0.25);
    // The copy's band ends at 0.417 cycles a picture texel; this share of it at 0.350.
    EXPECT_NEAR(amplitude(0.1, band), amplitude(0.1, 1), 0.01);
    EXPECT_GT(amplitude(0.38, 1), 0.6);
    EXPECT_LT(amplitude(0.38, band), 0.6 * amplitude(0.38, 1));
    EXPECT_LT(amplitude(0.42, band), 0.2);
}

// Where the GPU draws on the CPU the copies are made this way instead of by the GPU's passes. On the
// software rasteriser both make the same picture but for the GPU's roundings to 8 bits and its half-float
// work texture, and one difference by design: the GPU's scaled copy is clamped to 0 ... 255 before its blur,
// which cuts the kernel's overshoot at hard edges before the blur spreads it, where the folded kernel clamps
// once at the end as a single resample does. Without a blur the two agree to a step; with one, the GPU's copy
// is the kernel clamped between its passes.
TEST_F(StageGpuTest, TheCopyMadeOnTheCpuMatchesTheGpuPasses)
{
    ASSERT_TRUE(SVMetalMipmapBuilder::shared().hasDevice());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << " x " << c.source.height() << " into "
                                        << c.target.width() << " x " << c.target.height() << ", sigma " << c.sigma
                                        << ", band " << c.band);
        const QImage picture = pattern(c.source.width(), c.source.height());
        auto texture = Texture::fromImage(picture, PixelFormat::rgba8, false);
        const auto gpu = SVMetalMipmapBuilder::shared().createPrefilteredCopy(texture, c.target.width(),
                                                                              c.target.height(), c.sigma, c.band);
        ASSERT_TRUE(gpu);
        const QImage drawn = gpu->readImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        Plane drawnPlane = planeOf(drawn);
        const Difference d =
            compare(softwareCopy(picture, c.target.width(), c.target.height(), c.sigma, c.band), drawnPlane);
        std::printf("%3d x %3d into %3d x %3d, sigma %.2f, band %.2f: CPU and GPU at most %d steps apart, PSNR "
                    "%.1f dB\n",
                    c.source.width(), c.source.height(), c.target.width(), c.target.height(), c.sigma, c.band, d.worst,
                    d.psnr);
        EXPECT_GE(d.psnr, 50.0);
        if (c.sigma == 0) {
            EXPECT_LE(d.worst, 1);
        }
        Plane clamped = reference(picture, c.target.width(), c.target.height(), c.sigma, c.band, true);
        EXPECT_LE(compare(drawn, clamped).worst, 2);
    }
}

// A tile's copy is read straight from its piece of the decoded picture in the formats the decoders give,
// the same as from that piece made premultiplied RGBA.
TEST(SoftwareResample, ATilesCopyReadsItsPieceInEveryFormat)
{
    const QImage rgba = pattern(90, 70);
    const QRect piece(17, 9, 50, 41);
    const QImage expected =
        softwareCopy(rgba.copy(piece), 31, 25, 0.4).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage opaque = rgba.convertToFormat(QImage::Format_RGB32);
    const QImage expectedOpaque =
        softwareCopy(opaque.convertToFormat(QImage::Format_RGBA8888_Premultiplied).copy(piece), 31, 25, 0.4);
    struct Format {
        QImage::Format format;
        bool opaque;
    };
    for (const Format f :
         {Format{QImage::Format_RGBA8888_Premultiplied, false}, Format{QImage::Format_ARGB32_Premultiplied, false},
          Format{QImage::Format_ARGB32, false}, Format{QImage::Format_RGB32, true},
          Format{QImage::Format_RGBX8888, true}, Format{QImage::Format_RGB888, true}}) {
        const QImage picture = (f.opaque ? opaque : rgba).convertToFormat(f.format);
        const QImage copy = SVTextureTileLoader::softwarePrefilteredCopy(picture, piece, 31.0 / 50, 0.4 * 50 / 31);
        ASSERT_EQ(copy.size(), QSize(31, 25)) << f.format;
        const QImage &want = f.opaque ? expectedOpaque : expected;
        int worst = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width() * 4; ++x)
                worst = std::max(worst, std::abs(int(copy.constScanLine(y)[x]) - int(want.constScanLine(y)[x])));
        // Premultiplying an unpremultiplied picture rounds once more.
        EXPECT_LE(worst, f.format == QImage::Format_ARGB32 ? 1 : 0) << f.format;
    }
}
