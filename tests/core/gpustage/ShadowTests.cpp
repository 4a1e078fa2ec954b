#include "StageTestSupport.h"

#include "gpustage/SVMetalShadow.h"

#include <QImage>
#include <QPainter>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using stagetest::StageGpuTest;

namespace {

// A 20 x 20 image, transparent but for an opaque square over x and y 5 ... 14.
platform::gpu::TexturePtr square()
{
    QImage image(20, 20, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(5, 5, 10, 10, QColor(30, 60, 90));
    return Texture::fromImage(image);
}

float at(const QImage &image, int x, int y)
{
    return float(qGray(image.pixel(x, y))) / 255.0f;
}

} // namespace

TEST_F(StageGpuTest, AlphaCopyKeepsSizeAndAlphaExactly)
{
    SVMetalShadow &shadow = SVMetalShadow::shared();
    ASSERT_TRUE(shadow.hasPipeline());
    const auto input = square();
    for (const auto &result :
         {shadow.copyAlphaChannel(*input), shadow.generate(*input, 0), shadow.generate(*input, -3)}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->format(), PixelFormat::r8);
        EXPECT_EQ(result->width(), 20);
        EXPECT_EQ(result->height(), 20);
        const QImage read = result->readImage();
        EXPECT_EQ(at(read, 4, 10), 0.0f);
        EXPECT_EQ(at(read, 5, 10), 1.0f);
        EXPECT_EQ(at(read, 14, 14), 1.0f);
        EXPECT_EQ(at(read, 15, 14), 0.0f);
    }
}

TEST_F(StageGpuTest, ShadowIsPaddedByTheRoundedUpRadiusAndBlurredByHalfOfIt)
{
    const auto input = square();
    // Radius 2.2: 3 texels of padding each side, sigma 1.1. The square now spans 8 ... 17.
    const auto shadow = SVMetalShadow::shared().generate(*input, 2.2);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->width(), 26);
    EXPECT_EQ(shadow->height(), 26);
    const std::vector<float> values = shadow->readFloats();
    const auto value = [&](int x, int y) { return values[static_cast<std::size_t>(y) * 26 + x]; };
    // At the edge the separable Gaussian of a step gives half of the row's weights plus the centre's half.
    const std::vector<float> w = platform::gpu::Passes::gaussianWeights(1.1f);
    float inside = w[0];
    for (std::size_t i = 1; i < w.size(); ++i)
        inside += w[i];
    EXPECT_NEAR(value(8, 12), inside, 2.0f / 255) << "first texel of the square";
    EXPECT_NEAR(value(7, 12), 1 - inside, 2.0f / 255) << "last texel outside";
    EXPECT_NEAR(value(12, 12), 1.0f, 1.0f / 255);
    EXPECT_NEAR(value(0, 0), 0.0f, 1.0f / 255);
    // The blur is symmetric about the square's centre.
    EXPECT_NEAR(value(17, 12), value(8, 12), 1.0f / 255);
}
