/*
 * Runs the GPU passes on small float textures and compares the texels read back with values worked
 * out on the CPU. The inputs are chosen so that the right answer is known beforehand: a single
 * white texel spreads out the kernel itself, a flat colour must stay as it is, and a step or
 * checkerboard has a simple formula or mean. The fixture provides a current context and the passes
 * for each test, while the kernel weights are checked without a context. Tolerances are wider
 * where a pass only approximates the ideal filter.
 */
#include "GpuTestSupport.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/ShaderLibrary.h"

#include <cmath>

// This file's own names, apart from those of the test files compiled with it.
namespace passes_tests {

using namespace platform::gpu;
using gputest::at;
using gputest::flat;
using gputest::floatTexture;
using gputest::GpuTest;

namespace {

class PassesTest : public GpuTest {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the context current under which the library and
        // the passes are created.
        GpuTest::SetUp();
        library = std::make_unique<ShaderLibrary>();
        passes = std::make_unique<Passes>(*library);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the passes were built on a reference to the library, so they go
        // before it, and both go before the base releases the context.
        passes.reset();
        library.reset();
        GpuTest::TearDown();
    }

    // A black square with one white texel at its centre.
    TexturePtr impulse(int size)
    {
        // Alpha is 1 everywhere, so only the three colour channels carry the impulse. The size
        // should be odd for a true centre: with 5, the texel is (2, 2) and its first float is at
        // (2 * 5 + 2) * 4 = 48.
        std::vector<float> values = flat(size, size, 0, 0, 0, 1);
        for (int c = 0; c < 3; ++c)
            values[(static_cast<std::size_t>(size / 2) * size + size / 2) * 4 + c] = 1;
        return floatTexture(size, size, values);
    }

    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<Passes> passes;
};

} // namespace

TEST(PassWeights, KernelsAreNormalisedAndReachTheirRadius)
{
    struct Case {
        std::vector<float> weights;
        std::size_t length;
    };
    // A vector holds one side of a symmetric kernel, from the centre outwards, so its length is
    // the radius plus one. A sigma of zero or less gives the single weight that leaves an image
    // unchanged; 2.2 reaches three sigmas, 6.6, rounded up to 7, hence 8 weights; 500 is cut off
    // at kMaxRadius.
    const Case cases[] = {
        {Passes::gaussianWeights(0), 1},
        {Passes::gaussianWeights(-2), 1},
        {Passes::gaussianWeights(1.0f), 4},
        {Passes::gaussianWeights(2.2f), 8},
        {Passes::gaussianWeights(500), Passes::kMaxRadius + 1},
        {Passes::tentWeights(0), 1},
        {Passes::tentWeights(3), 4},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.weights.size(), c.length);
        // The centre counts once, each other weight twice, for its two sides.
        float sum = c.weights[0];
        for (std::size_t i = 1; i < c.weights.size(); ++i)
            sum += 2 * c.weights[i];
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    // The tent falls linearly: 4, 3, 2, 1 over 16.
    EXPECT_NEAR(Passes::tentWeights(3)[0], 4.0f / 16, 1e-6f);
    // The divisor is the full sum, 4 + 2 * (3 + 2 + 1) = 16.
    EXPECT_NEAR(Passes::tentWeights(3)[3], 1.0f / 16, 1e-6f);
}

// A blur that runs along rows and then columns turns one white texel into the product of two
// weights: at offset (2, 3) that is weights[2] * weights[3].
TEST_F(PassesTest, BlursOfAnImpulseGiveTheProductOfTheirWeights)
{
    const int size = 21;
    const int centre = size / 2;
    struct Case {
        const char *name;
        std::vector<float> weights;
        std::function<void(const Texture &, Texture &)> run;
    };
    const Case cases[] = {
        {"gaussian", Passes::gaussianWeights(1.5f),
         [&](const Texture &s, Texture &t) { passes->gaussianBlur(s, t, 1.5f); }},
        {"tent", Passes::tentWeights(4), [&](const Texture &s, Texture &t) { passes->tentBlur(s, t, 4); }},
    };
    for (const Case &c : cases) {
        const auto source = impulse(size);
        const auto target = Texture::create(PixelFormat::rgba32f, size, size);
        c.run(*source, *target);
        const std::vector<float> values = target->readFloats();
        const int radius = static_cast<int>(c.weights.size()) - 1;
        // The offsets are not all symmetric, so a pass that blurred along one axis only would fail
        // at (0, 2) or (1, 0).
        for (const auto &[dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 2}, {2, 3}, {radius, 0}}) {
            const float expected =
                c.weights[static_cast<std::size_t>(std::abs(dx))] * c.weights[static_cast<std::size_t>(std::abs(dy))];
            EXPECT_NEAR(at(values, size, centre + dx, centre + dy), expected, 1e-3f)
                << c.name << " " << dx << "," << dy;
        }
        // Nothing reaches past the radius, and alpha (flat 1) stays 1.
        EXPECT_FLOAT_EQ(at(values, size, centre + radius + 1, centre), 0.0f) << c.name;
        EXPECT_NEAR(at(values, size, 0, 0, 3), 1.0f, 1e-3f) << c.name;
    }
}

TEST_F(PassesTest, GaussianBlurInPlaceKeepsAFlatColourAndEdgesClamp)
{
    const auto texture = floatTexture(9, 7, flat(9, 7, 0.2f, 0.4f, 0.6f, 1));
    // Source and target are the same texture, which this pass allows. Sigma 3 reaches past the
    // edges, so if samples outside counted as black, the corners checked below would darken.
    passes->gaussianBlur(*texture, *texture, 3.0f);
    const std::vector<float> values = texture->readFloats();
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{0, 0}, {8, 6}, {4, 3}}) {
        EXPECT_NEAR(at(values, 9, x, y, 0), 0.2f, 1e-3f);
        EXPECT_NEAR(at(values, 9, x, y, 2), 0.6f, 1e-3f);
    }
}

TEST_F(PassesTest, BilinearHalvingAveragesEachTwoByTwoBlock)
{
    std::vector<float> values;
    // The texel at (x, y) holds (x + 4y) / 16, different everywhere, so a mean tells which block
    // was read. A vertical flip would give 42/64 at (0, 0) instead of 10/64.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            values.insert(values.end(), {float(x + 4 * y) / 16, 0, 0, 1});
    const auto source = floatTexture(4, 4, values);
    const auto target = Texture::create(PixelFormat::rgba32f, 2, 2);
    passes->bilinearScale(*source, 0, *target, 0);
    const std::vector<float> read = target->readFloats();
    // Block (1, 1) holds 10, 11, 14, 15.
    EXPECT_NEAR(at(read, 2, 1, 1), (10 + 11 + 14 + 15) / 64.0f, 1e-3f);
    EXPECT_NEAR(at(read, 2, 0, 0), (0 + 1 + 4 + 5) / 64.0f, 1e-3f);
}

TEST_F(PassesTest, LanczosHalvingOfACheckerboardGivesItsAverageAndKeepsFlatColours)
{
    std::vector<float> checker;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Neighbours alternate between 0 and 1, the finest pattern the grid can hold. A filter
            // too narrow for the reduction would let some of it through as false stripes instead
            // of the even 0.5.
            const float v = float((x + y) % 2);
            checker.insert(checker.end(), {v, v, v, 1});
        }
    struct Case {
        std::vector<float> values;
        float expected;
    };
    for (const Case &c : {Case{checker, 0.5f}, Case{flat(32, 32, 0.3f, 0.3f, 0.3f, 1), 0.3f}}) {
        const auto source = floatTexture(32, 32, c.values);
        // 16 is an exact halving; 11 gives a ratio of about 2.9, where the kernel falls
        // differently on the source for neighbouring texels.
        for (const int targetSize : {16, 11}) {
            const auto target = Texture::create(PixelFormat::rgba32f, targetSize, targetSize);
            passes->lanczosScale(*source, 0, *target, 0);
            const std::vector<float> read = target->readFloats();
            for (const auto &[x, y] :
                 std::vector<std::pair<int, int>>{{targetSize / 2, targetSize / 2}, {4, 3}, {3, 4}})
                EXPECT_NEAR(at(read, targetSize, x, y), c.expected, 0.02f) << targetSize << " at " << x << "," << y;
        }
    }
}

TEST_F(PassesTest, LanczosScalesBetweenLevelsOfOneTexture)
{
    const auto texture = floatTexture(8, 8, flat(8, 8, 1, 0.5f, 0, 1));
    // The same texture with a chain: level 0 uploaded, level 1 scaled from it.
    const auto chained = Texture::create(PixelFormat::rgba32f, 8, 8, 4);
    const std::vector<float> values = flat(8, 8, 1, 0.5f, 0, 1);
    chained->upload(values.data(), 0);
    // Reading and writing one texture is allowed as long as the levels differ. The order matters,
    // since each level is made from the one before: 8, 4, 2 and then 1 texel wide.
    for (int level = 1; level < 4; ++level)
        passes->lanczosScale(*chained, level - 1, *chained, level);
    // Level 3 is a single texel, and index 1 is its green channel.
    EXPECT_NEAR(chained->readFloats(3)[1], 0.5f, 1e-3f);
    EXPECT_THROW(passes->lanczosScale(*texture, 0, *texture, 0), GpuError);
}

TEST_F(PassesTest, ConvolutionOfAnImpulseLaysOutTheKernelTopRowAbove)
{
    const std::array<float, 9> kernel = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    const auto source = impulse(5);
    const auto target = Texture::create(PixelFormat::rgba32f, 5, 5);
    passes->convolve3x3(*source, 0, *target, 0, kernel);
    const std::vector<float> read = target->readFloats();
    // An impulse mirrors the kernel: the texel above the centre (y - 1) meets the kernel's bottom row.
    EXPECT_NEAR(at(read, 5, 2, 2), 0.5f, 1e-4f);
    // The texel at (1, 1) sees the impulse one step right and one down, under the kernel's last
    // entry, 0.9. In the same way (3, 3) meets the first entry, and (3, 2), with the impulse to
    // its left, the 0.4 of the middle row.
    EXPECT_NEAR(at(read, 5, 1, 1), 0.9f, 1e-4f);
    EXPECT_NEAR(at(read, 5, 3, 3), 0.1f, 1e-4f);
    EXPECT_NEAR(at(read, 5, 3, 2), 0.4f, 1e-4f);
    // Unlike the Gaussian blur, this pass refuses to write into the level it reads.
    EXPECT_THROW(passes->convolve3x3(*source, 0, *source, 0, kernel), GpuError);
}

TEST_F(PassesTest, ColourConversionAppliesMatrixSwapAndPremultiplication)
{
    // A half-transparent orange, premultiplied: (0.5, 0.25, 0, 0.5) stands for (1, 0.5, 0).
    const auto source = floatTexture(1, 1, {0.5f, 0.25f, 0, 0.5f});
    const auto target = Texture::create(PixelFormat::rgba32f, 1, 1);
    struct Case {
        Passes::ColourConversion conversion;
        std::array<float, 4> expected;
    };
    Passes::ColourConversion swap;
    swap.swapRedBlue = true;
    Passes::ColourConversion straight;
    // With premultiplied off, the colour is written divided by alpha: 0.5 / 0.5 = 1 for red and
    // 0.25 / 0.5 = 0.5 for green.
    straight.premultiplied = false;
    Passes::ColourConversion grey;
    // QMatrix4x4 takes its values row by row. The three equal rows write the same luma to red,
    // green and blue, and the last one passes alpha on unchanged.
    grey.matrix =
        QMatrix4x4(0.299f, 0.587f, 0.114f, 0, 0.299f, 0.587f, 0.114f, 0, 0.299f, 0.587f, 0.114f, 0, 0, 0, 0, 1);
    // The luma of the straight colour (1, 0.5, 0) is 0.5925; the target is premultiplied with
    // alpha 0.5, so each channel is expected to hold 0.29625.
    const float luma = 0.299f + 0.587f * 0.5f;
    for (const Case &c : {Case{Passes::ColourConversion{}, {0.5f, 0.25f, 0, 0.5f}}, Case{swap, {0, 0.25f, 0.5f, 0.5f}},
                          Case{straight, {1, 0.5f, 0, 0.5f}}, Case{grey, {luma / 2, luma / 2, luma / 2, 0.5f}}}) {
        passes->convert(*source, 0, *target, 0, c.conversion);
        const std::vector<float> read = target->readFloats();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(read[static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i)], 1e-4f) << i;
    }
}

TEST_F(PassesTest, AGaussianBlurKeepsItsBellAlsoWhereItReachesPastTheKernel)
{
    // A step from white to black halfway across a wide strip: blurred, each texel reads the share of a
    // normal distribution about it that lies on the white side.
    const int width = 1536;
    // The rows are all alike, so the vertical blur changes nothing and one row is enough to check.
    const int height = 4;
    const int step = width / 2;
    std::vector<float> values = flat(width, height, 0, 0, 0, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < step; ++x)
            values[(static_cast<std::size_t>(y) * width + x) * 4] = 1;
    const auto source = floatTexture(width, height, values);
    for (const float sigma : {20.0f, 125.0f, 300.0f}) {
        const auto target = Texture::create(PixelFormat::rgba32f, width, height);
        passes->gaussianBlur(*source, *target, sigma);
        const std::vector<float> read = target->readFloats();
        // Distances are in sigmas from the step. Even 2 * 300 = 600 texels stays inside the 768 on
        // either side, and clamped edges continue white and black beyond the strip.
        for (const float distance : {-2.0f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 2.0f}) {
            const int x = step + int(std::lround(distance * sigma));
            // The step lies on the border between two texels while x + 0.5 is a texel's centre.
            // With sigma 20 and distance -0.5, x is 758, its centre lies 9.5 texels inside the
            // white, and about 0.68 is expected.
            const double expected = 0.5 * std::erfc((x + 0.5 - step) / (sigma * std::sqrt(2.0)));
            EXPECT_NEAR(at(read, width, x, 1), expected, 0.02) << "sigma " << sigma << " at " << distance;
            EXPECT_NEAR(at(read, width, x, 1, 3), 1.0f, 1e-3f) << "sigma " << sigma << " at " << distance;
        }
    }
}

} // namespace passes_tests
