#include "StageTestSupport.h"

#include "gpustage/SVMetalMipmapBuilder.h"
#include "support/TestSupport.h"

#include <QImage>
#include <cmath>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using stagetest::StageGpuTest;

namespace {

std::vector<float> impulseRow(int width, int at)
{
    std::vector<float> values(static_cast<std::size_t>(width) * 4, 0.0f);
    for (int x = 0; x < width; ++x)
        values[static_cast<std::size_t>(x) * 4 + 3] = 1;
    for (int c = 0; c < 3; ++c)
        values[static_cast<std::size_t>(at) * 4 + c] = 1;
    return values;
}

} // namespace

TEST(MipmapBuilder, SharpenKernelIsTwiceIdentityMinusBinomialAndSumsToOne)
{
    const std::array<float, 9> kernel = SVMetalMipmapBuilder::sharpenKernel();
    const std::array<float, 9> expected = {-0.0625f, -0.125f,  -0.0625f, -0.125f, 1.75f,
                                           -0.125f,  -0.0625f, -0.125f,  -0.0625f};
    float sum = 0;
    for (std::size_t i = 0; i < kernel.size(); ++i) {
        EXPECT_FLOAT_EQ(kernel[i], expected[i]) << i;
        sum += kernel[i];
    }
    EXPECT_FLOAT_EQ(sum, 1.0f);
}

TEST(MipmapBuilder, DebugColoursAndStridesCycleWithTheLevel)
{
    const SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    struct Case {
        int level;
        SVFloat4 color;
        float stride;
    };
    const SVFloat4 red{1, 0, 0, 0.25f};
    const SVFloat4 green{0, 1, 0, 0.25f};
    const SVFloat4 blue{0, 0, 1, 0.25f};
    for (const Case &c : {Case{1, red, 128}, Case{2, green, 64}, Case{3, blue, 32}, Case{4, red, 16}, Case{8, green, 1},
                          Case{9, blue, 0}, Case{64, red, 0}}) {
        EXPECT_EQ(builder.color(c.level), c.color) << c.level;
        EXPECT_FLOAT_EQ(SVMetalMipmapBuilder::debugStride(c.level), c.stride) << c.level;
    }
    EXPECT_TRUE(SVMetalMipmapBuilder::scalesBilinear(16300));
    EXPECT_FALSE(SVMetalMipmapBuilder::scalesBilinear(16299));
}

TEST_F(StageGpuTest, LevelsOfAFlatColourStayFlatAndEachKeepsTheMeanOfTheOneAbove)
{
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    ASSERT_TRUE(builder.hasDevice());
    // A flat colour stays that colour at every level, sharpened or not.
    for (const bool sharpen : {false, true}) {
        const auto texture = Texture::create(PixelFormat::rgba8, 64, 32, 7);
        QImage flat(64, 32, QImage::Format_RGBA8888);
        flat.fill(QColor(200, 100, 50));
        texture->upload(flat, 0);
        builder.createHighQualityMipmapLevels(*texture, 0, sharpen);
        for (int level = 1; level < 7; ++level) {
            const QColor c = texture->readImage(level).pixelColor(0, 0);
            EXPECT_NEAR(c.red(), 200, 1) << level << " sharpen " << sharpen;
            EXPECT_NEAR(c.green(), 100, 1) << level;
            EXPECT_NEAR(c.blue(), 50, 1) << level;
        }
    }
    // A pattern: every level holds (close to) the average of the level above.
    const int size = 64;
    std::vector<float> pattern;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float v = 0.5f + 0.4f * std::sin(x * 0.7f) * std::cos(y * 0.3f);
            pattern.insert(pattern.end(), {v, v * 0.5f, 1 - v, 1});
        }
    const auto texture = Texture::create(PixelFormat::rgba32f, size, size, 7);
    texture->upload(pattern.data(), 0);
    builder.createHighQualityMipmapLevels(*texture, 0, false);
    const auto mean = [](const std::vector<float> &values) {
        double sum = 0;
        for (std::size_t i = 0; i < values.size(); i += 4)
            sum += values[i];
        return sum / double(values.size() / 4);
    };
    const double top = mean(texture->readFloats(0));
    for (int level = 1; level < 7; ++level)
        EXPECT_NEAR(mean(texture->readFloats(level)), top, 0.01) << level;
}

TEST_F(StageGpuTest, SingleLevelTextureIsLeftAloneBarThePreBlur)
{
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    const auto texture = Texture::create(PixelFormat::rgba32f, 9, 1);
    texture->upload(impulseRow(9, 4).data(), 0);
    builder.createHighQualityMipmapLevels(*texture, 0, true);
    builder.setDebugColors(*texture);
    EXPECT_FLOAT_EQ(texture->readFloats()[4 * 4], 1.0f);
    builder.createHighQualityMipmapLevels(*texture, -1, true);
    EXPECT_FLOAT_EQ(texture->readFloats()[4 * 4], 1.0f);
    // A pre-blur of sigma 1 spreads the impulse: the centre keeps the weight of a 1D Gaussian.
    builder.createHighQualityMipmapLevels(*texture, 1.0, false);
    const std::vector<float> blurred = texture->readFloats();
    const float centre = platform::gpu::Passes::gaussianWeights(1.0f)[0];
    EXPECT_NEAR(blurred[4 * 4], centre, 1e-3f);
    EXPECT_NEAR(blurred[3 * 4], platform::gpu::Passes::gaussianWeights(1.0f)[1], 1e-3f);
}

TEST_F(StageGpuTest, VeryWideLevelsAreScaledBilinearlyOthersWithLanczos)
{
    // An impulse at an even texel: the bilinear halving averages texels 2k and 2k + 1 only, so the next
    // level's neighbour stays black; Lanczos reaches further and rings there.
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    struct Case {
        int width;
        bool bilinear;
    };
    for (const Case c : {Case{16300, true}, Case{16299, false}}) {
        const auto texture = Texture::create(PixelFormat::rgba32f, c.width, 1, 2);
        texture->upload(impulseRow(c.width, 1000).data(), 0);
        builder.createHighQualityMipmapLevels(*texture, 0, false);
        const std::vector<float> level1 = texture->readFloats(1);
        const float at = level1[500 * 4];
        const float neighbour = level1[499 * 4];
        if (c.bilinear) {
            EXPECT_NEAR(at, 0.5f, 1e-3f) << c.width;
            EXPECT_FLOAT_EQ(neighbour, 0.0f) << c.width;
        } else {
            EXPECT_GT(std::abs(neighbour), 0.01f) << c.width;
        }
    }
}

TEST_F(StageGpuTest, DebugColoursTintEveryLevelButTheFirst)
{
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    const auto texture = Texture::create(PixelFormat::rgba8, 8, 8, 4);
    QImage white(8, 8, QImage::Format_RGBA8888);
    white.fill(Qt::white);
    texture->upload(white, 0);
    builder.createHighQualityMipmapLevels(*texture, 0, false);
    builder.setDebugColors(*texture);
    EXPECT_EQ(texture->readImage(0).pixelColor(0, 0), QColor(Qt::white));
    // A quarter of the colour over white: (1, 0.75, 0.75) for red, and so on.
    const QColor expected[] = {QColor(255, 191, 191), QColor(191, 255, 191), QColor(191, 191, 255)};
    for (int level = 1; level < 4; ++level) {
        const QColor got = texture->readImage(level).pixelColor(0, 0);
        EXPECT_NEAR(got.red(), expected[level - 1].red(), 1) << level;
        EXPECT_NEAR(got.green(), expected[level - 1].green(), 1) << level;
        EXPECT_NEAR(got.blue(), expected[level - 1].blue(), 1) << level;
    }
}

namespace {

// A zone plate: rings that get finer towards the edge, the pattern on which a poor downscale aliases.
QImage zonePlate(int size)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - size / 2.0 + 0.5;
            const double dy = y - size / 2.0 + 0.5;
            const int v = int(std::lround(127.5 + 127.5 * std::cos((dx * dx + dy * dy) * 0.025)));
            image.setPixelColor(x, y, QColor(v, 255 - v, 128, 255));
        }
    return image;
}

} // namespace

TEST_F(StageGpuTest, SharpenedLanczosLevelsOfAZonePlateMatchTheReference)
{
    // No closed form for the whole chain: level 1 of a 128-pixel zone plate, pre-blurred and sharpened, is
    // compared with a reference picture. SLIDOVIA_WRITE_REFERENCE_IMAGES=1 writes the picture anew.
    const QString reference = testsupport::testDataPath(QStringLiteral("gpu/mipmap-zoneplate-level1.png"));
    const QImage source = zonePlate(128);
    const auto texture = Texture::create(PixelFormat::rgba8, 128, 128, Texture::fullMipLevelCount(128, 128));
    texture->upload(source, 0);
    SVMetalMipmapBuilder::shared().createHighQualityMipmapLevels(*texture, 0.5, true);
    const QImage level1 = texture->readImage(1).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(level1.size(), QSize(64, 64));
    if (qEnvironmentVariableIntValue("SLIDOVIA_WRITE_REFERENCE_IMAGES") == 1) {
        ASSERT_TRUE(level1.save(reference));
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(expected.isNull()) << reference.toStdString();
    ASSERT_EQ(expected.size(), level1.size());
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QColor a = level1.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
        }
    EXPECT_LE(worst, 3);
}

// The copy lets its picture go once the picture is scaled, before the pre-blur makes its work texture, so that
// a large photo is never held beside the blur's work; where no copy can be made the picture stays the
// caller's, to stand in. Either way each texel of a copy is the resample of what it covers (on a ramp, the
// ramp's value at its centre, which a blur keeps).
TEST_F(StageGpuTest, APrefilteredCopyLetsItsPictureGoOnceScaled)
{
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    ASSERT_TRUE(builder.hasDevice());
    QImage ramp(64, 32, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixelColor(x, y, QColor(3 * x + 20, 100, 6 * y + 10));
    struct Case {
        int width;
        double blur;
        bool made;
    };
    for (const Case c : {Case{32, 0.0, true}, Case{32, 1.0, true}, Case{0, 1.0, false}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " blur " << c.blur);
        auto picture = Texture::fromImage(ramp, PixelFormat::rgba8, false);
        const std::weak_ptr<Texture> watched = picture;
        const auto copy = builder.createPrefilteredCopy(picture, c.width, 16, c.blur);
        if (!c.made) {
            EXPECT_FALSE(copy);
            EXPECT_TRUE(picture);
            continue;
        }
        ASSERT_TRUE(copy);
        EXPECT_FALSE(picture);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(QSize(copy->width(), copy->height()), QSize(32, 16));
        // Texel (10, 6) covers pixels 20 and 21 across, 12 and 13 down.
        const QColor texel = copy->readImage().pixelColor(10, 6);
        EXPECT_NEAR(texel.red(), 3 * 20.5 + 20, 1.5);
        EXPECT_NEAR(texel.green(), 100, 1);
        EXPECT_NEAR(texel.blue(), 6 * 12.5 + 10, 1.5);
    }
}
