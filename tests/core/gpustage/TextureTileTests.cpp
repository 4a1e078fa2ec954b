/*
 * Pins how a tile manages the textures it renders through and what it reports about its place in
 * the picture. A tile starts with its input texture at index 0; updateIntermediateTextures()
 * resizes the chain behind it and adds or removes a separate guided filter set, and
 * outputTexture() is the chain's last entry. sharingInput() starts a new chain from the same
 * input. The tests without a texture cover the null input and the float geometry, which
 * SVVertexBufferTile shares.
 */
#include "StageTestSupport.h"

#include "gpustage/SVTextureTile.h"
#include "gpustage/SVVertexBufferTile.h"

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using stagetest::StageGpuTest;

TEST_F(StageGpuTest, IntermediateChainGrowsAndShrinksBehindAFixedInput)
{
    // The input is rgba8 and the intermediates must be bgra8, so the format check below tells them
    // apart.
    const auto input = Texture::create(PixelFormat::rgba8, 12, 10);
    SVTextureTile tile(input, QRectF(0, 0, 12, 10), "/pictures/a.jpg");
    tile.updateIntermediateTextures(4, false, 1);
    ASSERT_EQ(tile.textures().size(), 5u);
    EXPECT_EQ(tile.inputTexture(), input);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(tile.textures()[i]->format(), PixelFormat::bgra8);
        EXPECT_EQ(tile.textures()[i]->width(), 12);
    }
    const auto first = tile.textures()[1];
    const auto second = tile.textures()[2];
    // Shrinking drops textures from the tail: two intermediates and the input make 3, and the
    // survivors are the same objects, not new ones of equal size.
    tile.updateIntermediateTextures(2, false, 1);
    ASSERT_EQ(tile.textures().size(), 3u);
    EXPECT_EQ(tile.textures()[1], first);
    EXPECT_EQ(tile.textures()[2], second);
    EXPECT_EQ(tile.outputTexture(), second);
    // A count of zero or less leaves the input alone in the chain, which makes it the output too.
    for (const int count : {0, -3}) {
        tile.updateIntermediateTextures(count, false, 1);
        ASSERT_EQ(tile.textures().size(), 1u);
        EXPECT_EQ(tile.outputTexture(), input);
    }
}

TEST_F(StageGpuTest, GuidedFilterTexturesFollowTheSubsampledInput)
{
    struct Case {
        int subsampling;
        int width;
        int height;
    };
    // The odd size shows the rounding: 1001 / 4 = 250.25 gives 250 and 999 / 4 = 249.75 gives 249,
    // so the division rounds down. Factors below 1 act as 1.
    const auto input = Texture::create(PixelFormat::rgba8, 1001, 999);
    for (const Case c : {Case{4, 250, 249}, Case{1, 1001, 999}, Case{0, 1001, 999}, Case{-2, 1001, 999}}) {
        SVTextureTile tile(input, QRectF(0, 0, 1001, 999), QString());
        tile.updateIntermediateTextures(1, true, c.subsampling);
        ASSERT_EQ(tile.guidedFilterTextures().size(), 3u) << c.subsampling;
        const PixelFormat formats[] = {PixelFormat::bgra8, PixelFormat::rgba32f, PixelFormat::rgba32f};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tile.guidedFilterTextures()[i]->width(), c.width) << c.subsampling;
            EXPECT_EQ(tile.guidedFilterTextures()[i]->height(), c.height) << c.subsampling;
            EXPECT_EQ(tile.guidedFilterTextures()[i]->format(), formats[i]);
        }
        tile.updateIntermediateTextures(1, false, c.subsampling);
        EXPECT_TRUE(tile.guidedFilterTextures().empty());
    }
}

TEST(TextureTile, WithoutATextureBothUpdatesDoNothing)
{
    SVTextureTile tile(nullptr, QRectF(0, 0, 4, 4), QString());
    tile.createIntermediateTextures(3);
    tile.updateIntermediateTextures(2, true, 1);
    EXPECT_TRUE(tile.textures().empty());
    EXPECT_FALSE(tile.inputTexture());
    EXPECT_FALSE(tile.outputTexture());
    EXPECT_TRUE(tile.guidedFilterTextures().empty());
}

TEST(TextureTile, GeometryIsTheBoundsAsFloats)
{
    // 16384 + 3000.25 = 19384.25 and the half width 1500.125 are exact in a float.
    const SVTextureTile tile(nullptr, QRectF(16384, 100.5, 3000.25, 20), QString());
    EXPECT_FLOAT_EQ(tile.xmin(), 16384);
    EXPECT_FLOAT_EQ(tile.xmid(), 16384 + 1500.125f);
    EXPECT_FLOAT_EQ(tile.xmax(), 19384.25f);
    EXPECT_FLOAT_EQ(tile.ymax(), 120.5f);
    const SVVertexBufferTile quad(std::make_shared<SVTextureTile>(tile), QRectF(-0.3, 7.1, 10.7, 3.3), 6, 4);
    // These bounds have no exact binary form, so the right edge must be the float sum itself, bit
    // for bit, while ymax may differ by a few ULPs.
    EXPECT_EQ(quad.xmax(), quad.xmin() + quad.width());
    EXPECT_FLOAT_EQ(quad.ymax(), float(7.1 + 3.3));
    EXPECT_EQ(quad.index(), 6);
    EXPECT_EQ(quad.count(), 4);
}

TEST_F(StageGpuTest, SharingCopyKeepsInputAndMarginsButNotTheChain)
{
    const auto input = Texture::create(PixelFormat::rgba8, 4, 4);
    SVTextureTile tile(input, QRectF(4, 0, 4, 4), "/x.png");
    tile.setWantsRightMargin(true);
    tile.setWantsTopMargin(true);
    tile.updateIntermediateTextures(2, true, 2);
    const auto copy = tile.sharingInput();
    EXPECT_EQ(copy->inputTexture(), input);
    EXPECT_EQ(copy->textures().size(), 1u);
    EXPECT_TRUE(copy->guidedFilterTextures().empty());
    EXPECT_TRUE(copy->wantsRightMargin());
    EXPECT_TRUE(copy->wantsTopMargin());
    EXPECT_FALSE(copy->wantsLeftMargin());
    EXPECT_EQ(copy->bounds(), tile.bounds());
    EXPECT_EQ(copy->path(), "/x.png");
}
