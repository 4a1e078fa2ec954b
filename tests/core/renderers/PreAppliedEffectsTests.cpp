/*
 * Tests the looks that are rendered into textures before a layer is drawn: blur, comic,
 * watercolor, etching and woodcut. First come the rules that need no GPU, then the passes
 * themselves, then an image layer that uses them. A texture group starts with the source and ends
 * with the result, and its length depends on the enabled kind, so it has to be built from the same
 * values that are later applied. The passes also need a command buffer on the shared context. An
 * Effects object remembers what it has applied, so many tests clear the result texture and look
 * whether it gets written again.
 */
#include "LayerTestSupport.h"
#include "RenderersTestSupport.h"

#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalPreAppliedEffects.h"

#include "platform/gpu/Passes.h"

#include <QPainter>
#include <cmath>
#include <functional>

// This file's own names, apart from those of the test files compiled with it.
namespace pre_applied_effects_tests {

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using rendererstest::RendererGpuTest;
using Effects = SVMetalPreAppliedEffects;

namespace {

// The default curve holds the amount at 1 for the whole lifetime, so the radius then counts in
// full at each fraction.
SVLayerEffectValues withBlur(double radius, SVEnvelope::Curve amount = {{{0.0, 1.0}, {1.0, 1.0}}})
{
    SVLayerEffectValues values;
    values.blur.enabled = true;
    values.blur[&SVBlurEffectValues::radius] = radius;
    values.blur.amount = std::move(amount);
    return values;
}

// The parameters come by value and are switched on here, so callers fill in only the settings they
// care about. A type without a case of its own ends up as woodcut.
SVLayerEffectValues withStylize(SVEffectType type, SVLayerEffectValues::Stylize stylize)
{
    SVLayerEffectValues values;
    stylize.enabled = true;
    switch (SVEffectType::Value(type)) {
    case SVEffectType::comic:
        values.comic = stylize;
        break;
    case SVEffectType::watercolor:
        values.watercolor = stylize;
        break;
    case SVEffectType::etching:
        values.etching = stylize;
        break;
    default:
        values.woodcut = stylize;
        break;
    }
    return values;
}

// A 9 x 5 black picture with a white column at x = 4.
QImage column()
{
    QImage image(9, 5, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::black);
    QPainter(&image).fillRect(4, 0, 1, 5, Qt::white);
    return image;
}

float red(const QImage &image, int x, int y)
{
    return float(qRed(image.pixel(x, y))) / 255.0f;
}

} // namespace

TEST(PreAppliedEffectsRules, IntermediateCountsFollowTheFirstEnabledKind)
{
    struct Case {
        bool blur, comic, watercolor, etching, woodcut;
        int count;
        bool guided;
    };
    // In the second case blur and comic are both on: the count is the blur's 1 and not comic's 2,
    // yet the guided filter is still wanted because comic is enabled. Etching and woodcut together
    // need 1, not the sum of both, and neither wants the guided filter.
    for (const Case &c :
         {Case{false, false, false, false, false, 0, false}, Case{true, true, false, false, false, 1, true},
          Case{false, true, false, false, false, 2, true}, Case{false, false, true, false, false, 2, true},
          Case{false, false, false, true, true, 1, false}, Case{false, false, false, false, true, 1, false}}) {
        SVLayerEffectValues values;
        values.blur.enabled = c.blur;
        values.comic.enabled = c.comic;
        values.watercolor.enabled = c.watercolor;
        values.etching.enabled = c.etching;
        values.woodcut.enabled = c.woodcut;
        EXPECT_EQ(Effects::neededIntermediateTextureCount(values), c.count);
        EXPECT_EQ(Effects::needsGuidedFilter(values), c.guided);
    }
    SVLayerEffectValues sepia;
    sepia.sepia.enabled = true;
    // Sepia has no pass of its own to ask for here: it makes the grayscale effect wanted. The none
    // type stays unwanted whatever is enabled.
    EXPECT_TRUE(Effects::wantsEffect(sepia, SVEffectType::grayscale));
    EXPECT_FALSE(Effects::wantsEffect(sepia, SVEffectType::posterize));
    EXPECT_FALSE(Effects::wantsEffect(sepia, SVEffectType::none));
    EXPECT_TRUE(Effects::isPreAppliedEffect(SVEffectType::woodcut));
    EXPECT_TRUE(Effects::isRenderEffect(SVEffectType::blur));
}

TEST(PreAppliedEffectsRules, GuidedFilterParametersAndGaussianWeights)
{
    struct Case {
        double size, smoothing;
        int kernel;
        double epsilon;
    };
    // The kernel is size / 3000 x 16 + 3 at full smoothing, so 3000 gives 19 and 375 gives 5. For
    // 4000 the formula gives 24.33 but the kernel is the odd 23, and the missing 1.33 goes into
    // epsilon: 0.055 + 0.007 x 1.33 = 0.0643. Size 0 and smoothing 0 both end at the smallest
    // kernel, 3.
    for (const Case &c : {Case{3000, 1, 19, 0.055}, Case{4000, 1, 23, 0.055 + 0.007 * (4000.0 / 3000 * 16 + 3 - 23)},
                          Case{0, 1, 3, 0.055}, Case{1000, 0, 3, 0.0}, Case{375, 1, 5, 0.055}}) {
        const auto [kernel, epsilon] = Effects::guidedFilterParams(c.size, c.smoothing);
        EXPECT_EQ(kernel, c.kernel) << c.size;
        EXPECT_NEAR(epsilon, c.epsilon, 1e-12) << c.size;
    }
    const float sigma = 1.5f;
    // With sigma 1.5 this is 4.5, the divisor in the exponent: gauss(2) is exp(-4 / 4.5) times the
    // value at 0. The form with two offsets is the product of two single ones.
    const float d = 2 * sigma * sigma;
    EXPECT_FLOAT_EQ(Effects::gauss(0, sigma), 1 / std::sqrt(3.1415925f * d));
    EXPECT_FLOAT_EQ(Effects::gauss(2, sigma), std::exp(-4 / d) / std::sqrt(3.1415925f * d));
    EXPECT_FLOAT_EQ(Effects::gauss(1, 2, sigma), Effects::gauss(1, sigma) * Effects::gauss(2, sigma));
    const std::vector<float> row = Effects::gaussianBlurKernel(6, sigma);
    // An even length is brought down to an odd one, 6 to 5, so that there is a middle weight: the
    // offsets run from -2 to 2 and index 2 is the centre. The entries equal gauss() itself, so
    // they are not scaled to add up to 1.
    ASSERT_EQ(row.size(), 5u);
    EXPECT_FLOAT_EQ(row[0], Effects::gauss(-2, sigma));
    EXPECT_FLOAT_EQ(row[2], Effects::gauss(0, sigma));
    const std::vector<float> square = Effects::gaussianBlurKernel(3, 5, sigma);
    // 3 x 5 weights: the first offset runs from -1 to 1 and the second from -2 to 2, so index 0
    // and index 14 are opposite corners.
    ASSERT_EQ(square.size(), 15u);
    EXPECT_FLOAT_EQ(square[0], Effects::gauss(-1, -2, sigma));
    EXPECT_FLOAT_EQ(square[14], Effects::gauss(1, 2, sigma));
}

TEST_F(RendererGpuTest, BlurFollowsItsEnvelopeAndTheSourceStaysAsItIs)
{
    const QImage input = column();
    const auto source = Texture::fromImage(input, PixelFormat::bgra8);
    // amount 0.5 at the middle of the lifetime, radius 8: sigma 2.
    const SVLayerEffectValues values = withBlur(8, {{{0.0, 0.0}, {1.0, 1.0}}});
    const Effects::TextureGroup group = Effects::makeGroup(source, values);
    // The source and one intermediate texture, which for the blur is also the result.
    ASSERT_EQ(group.size(), 2u);
    Effects effects;
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    EXPECT_TRUE(effects._didApplyEffect(SVEffectType::blur));
    const std::vector<float> w = platform::gpu::Passes::gaussianWeights(2.0f);
    const QImage blurred = group[1]->readImage();
    // Only column 4 is white, so each pixel of the blurred row shows the weight for its distance
    // from that column: w[0] at x = 4 and w[2] at x = 6. The tolerance leaves room for rounding to
    // 8 bits.
    EXPECT_NEAR(red(blurred, 4, 2), w[0], 1.5 / 255);
    EXPECT_NEAR(red(blurred, 6, 2), w[2], 1.5 / 255);
    EXPECT_EQ(rendererstest::largestDifference(source->readImage(), input), 0);

    // The blur runs every frame: at the start of the lifetime its amount is 0 and it copies.
    effects.preApplyEffects(*metal, values, 0.0, {group}, {});
    EXPECT_EQ(rendererstest::largestDifference(group[1]->readImage(), input), 0);
}

// A still picture is blurred once while its sigma and its textures stay: a cleared result stays cleared. A
// sigma of its own, other textures, or an invalidation (a video's new frame) blur it again.
TEST_F(RendererGpuTest, TheBlurRunsAgainOnlyWhenItsSigmaOrItsTexturesChange)
{
    const QImage input = column();
    const auto source = Texture::fromImage(input, PixelFormat::bgra8);
    const SVLayerEffectValues values = withBlur(8, {{{0.0, 0.0}, {1.0, 1.0}}});
    const Effects::TextureGroup group = Effects::makeGroup(source, values);
    ASSERT_EQ(group.size(), 2u);
    QImage cleared(input.size(), QImage::Format_RGBA8888_Premultiplied);
    cleared.fill(Qt::transparent);
    // The input is opaque, so a blurred result cannot equal the transparent picture; a difference
    // means that the pass has written the texture.
    const auto wasBlurred = [&] { return rendererstest::largestDifference(group[1]->readImage(), cleared) > 0; };
    Effects effects;
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    ASSERT_TRUE(wasBlurred());
    // The steps share one Effects object and depend on their order. The second moves the fraction
    // to 0.75, and the later ones stay there, so their sigma is unchanged and only the
    // invalidation or reset can cause a new blur.
    const struct {
        const char *step;
        std::function<void()> before;
        double fraction;
        bool blurs;
    } steps[] = {
        {"the same sigma and textures", [] {}, 0.5, false},
        {"another sigma", [] {}, 0.75, true},
        {"invalidated", [&] { effects.invalidatePreAppliedEffects(); }, 0.75, true},
        {"the blur invalidated", [&] { effects.invalidateEffect(SVEffectType::blur); }, 0.75, true},
        {"reset", [&] { effects.reset(); }, 0.75, true},
    };
    for (const auto &step : steps) {
        // Cleared before each step, or the result of the step before would pass for a new blur.
        group[1]->upload(cleared);
        step.before();
        effects.preApplyEffects(*metal, values, step.fraction, {group}, {});
        EXPECT_EQ(wasBlurred(), step.blurs) << step.step;
    }
    // Another result texture for the same source.
    const Effects::TextureGroup other = Effects::makeGroup(source, values);
    // The fraction is still 0.75 and the source is the same, so the new result texture is the only
    // reason left to blur.
    effects.preApplyEffects(*metal, values, 0.75, {other}, {});
    EXPECT_GT(rendererstest::largestDifference(other[1]->readImage(), cleared), 0);
}

TEST_F(RendererGpuTest, OnlyTheBlurRunsWhileItIsOnAndStylizeResultsAreKeptUntilInvalidated)
{
    const auto source = Texture::fromImage(rendererstest::stylizeInput(), PixelFormat::bgra8);
    SVLayerEffectValues values = withStylize(SVEffectType::comic, {});
    // The first algorithm works without guided-filter groups, so an empty list is enough in the
    // calls below.
    values.comic[&SVStylizeEffectValues::algorithm] = 1;
    values.blur.enabled = true;
    Effects effects;
    for (int frame = 0; frame < 3; ++frame)
        effects.preApplyEffects(*metal, values, 0.5, {Effects::makeGroup(source, values)}, {});
    EXPECT_TRUE(effects._didApplyEffect(SVEffectType::blur));
    // Comic is enabled too but was passed over and not marked, so it is still due once the blur
    // goes off.
    EXPECT_FALSE(effects._didApplyEffect(SVEffectType::comic));

    values.blur.enabled = false;
    // The group is built anew because its length follows the enabled kind: the source plus one
    // texture for the blur, plus two for comic.
    const Effects::TextureGroup group = Effects::makeGroup(source, values);
    ASSERT_EQ(group.size(), 3u);
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    EXPECT_TRUE(effects._didApplyEffect(SVEffectType::comic));
    EXPECT_FALSE(effects.shouldApplyEffect(values, SVEffectType::comic));
    // A kept result is not rendered again: a cleared output stays cleared.
    QImage cleared(32, 32, QImage::Format_RGBA8888_Premultiplied);
    cleared.fill(Qt::transparent);
    group[2]->upload(cleared);
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    EXPECT_EQ(rendererstest::largestDifference(group[2]->readImage(), cleared), 0);
    effects.invalidatePreAppliedEffects();
    EXPECT_TRUE(effects.shouldApplyEffect(values, SVEffectType::comic));
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    EXPECT_GT(rendererstest::largestDifference(group[2]->readImage(), cleared), 100);
    effects.reset();
    EXPECT_TRUE(effects.appliedEffects().empty());
}

TEST_F(RendererGpuTest, StylizePassesMarkNothingWithoutWhatTheyNeed)
{
    const auto source = Texture::fromImage(rendererstest::stylizeInput(), PixelFormat::bgra8);
    const SVLayerEffectValues values = withStylize(SVEffectType::etching, {});
    // One object serves all three attempts. The first two must leave no mark, since a marked
    // effect counts as done and would not be tried again.
    Effects effects;
    // A group of the wrong size ends the pass; it is tried again next frame.
    effects.preApplyEffects(*metal, values, 0.5, {{source}}, {});
    EXPECT_FALSE(effects._didApplyEffect(SVEffectType::etching));
    // Without the frame's command buffer nothing runs.
    metal->setCommandBuffer(nullptr);
    effects.preApplyEffects(*metal, values, 0.5, {Effects::makeGroup(source, values)}, {});
    EXPECT_FALSE(effects._didApplyEffect(SVEffectType::etching));
    // With no groups at all the kind counts as applied.
    metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
    effects.preApplyEffects(*metal, values, 0.5, {}, {});
    EXPECT_TRUE(effects._didApplyEffect(SVEffectType::etching));
}

TEST_F(RendererGpuTest, SecondComicAlgorithmIsChosenByTheValuesAndWalksTheGuidedGroupsInPairs)
{
    const auto source = Texture::fromImage(rendererstest::stylizeInput(), PixelFormat::bgra8);
    QImage cleared(32, 32, QImage::Format_RGBA8888_Premultiplied);
    cleared.fill(Qt::transparent);
    for (const qint64 algorithm : {1, 2}) {
        SVLayerEffectValues values = withStylize(SVEffectType::comic, {});
        values.comic[&SVStylizeEffectValues::algorithm] = algorithm;
        const Effects::TextureGroup group = Effects::makeGroup(source, values);
        group[2]->upload(cleared);
        // A fresh object for each algorithm, because a comic result kept from the first round
        // would stop the second from being rendered.
        Effects effects;
        // No guided-filter groups: the second algorithm has no pair to work on, the first needs none.
        effects.preApplyEffects(*metal, values, 0.5, {group}, {});
        EXPECT_TRUE(effects._didApplyEffect(SVEffectType::comic));
        // The result must stay cleared for algorithm 2 and must be written for algorithm 1. Both
        // count as applied, so the mark alone does not prove that something was drawn.
        EXPECT_EQ(rendererstest::largestDifference(group[2]->readImage(), cleared) == 0, algorithm == 2);
    }
}

TEST_F(RendererGpuTest, GuidedFilterCopiesAtKernelThreeAndEpsilonZeroAndKeepsFlatAreas)
{
    const QImage input = rendererstest::stylizeInput();
    const auto source = Texture::fromImage(input, PixelFormat::bgra8);
    SVLayerEffectValues values = withStylize(SVEffectType::comic, {});
    const Effects::TextureGroup group = Effects::makeGroup(source, values);
    const Effects::TextureGroup guided = Effects::makeGuidedFilterGroup(source, values);
    ASSERT_EQ(guided.size(), 3u);
    // The guided-filter textures are a quarter of the source in each direction, 32 / 4 = 8, and
    // the second one holds floats.
    EXPECT_EQ(guided[0]->width(), 8);
    EXPECT_EQ(guided[1]->format(), PixelFormat::rgba32f);
    Effects effects;
    // Smoothing 1 makes the smoothing argument 0: kernel 3, epsilon 0.
    const auto [kernel, epsilon] = Effects::guidedFilterParams(32, 0);
    effects.applyGuidedFilter(*metal, group[0], guided[0], guided[1], guided[2], group[1], kernel, epsilon);
    // The filter works at quarter size, yet with these parameters the full-size picture has to
    // come through without any difference.
    EXPECT_EQ(rendererstest::largestDifference(group[1]->readImage(), input), 0);

    QImage flat(32, 32, QImage::Format_RGBA8888_Premultiplied);
    flat.fill(QColor(120, 60, 200));
    const auto flatSource = Texture::fromImage(flat, PixelFormat::bgra8);
    // Kernel 5 and a real epsilon do smooth, but the mean of a single colour is that colour, so at
    // most a rounding step of 1 may show.
    effects.applyGuidedFilter(*metal, flatSource, guided[0], guided[1], guided[2], group[1], 5, 0.05);
    EXPECT_LE(rendererstest::largestDifference(group[1]->readImage(), flat), 1);
}

TEST_F(RendererGpuTest, WatercolorWithoutSmoothingQuantisesEachChannel)
{
    const QImage input = rendererstest::stylizeInput();
    const auto source = Texture::fromImage(input, PixelFormat::bgra8);
    SVLayerEffectValues::Stylize stylize;
    stylize[&SVStylizeEffectValues::smoothing] = 1; // sigma 0, radius 0: the bilateral passes copy
    stylize[&SVStylizeEffectValues::colorSteps] = 4;
    stylize[&SVStylizeEffectValues::colorFill] = 0.5; // fill 1: the quantised colour alone
    const SVLayerEffectValues values = withStylize(SVEffectType::watercolor, stylize);
    const Effects::TextureGroup group = Effects::makeGroup(source, values);
    Effects effects;
    effects.preApplyEffects(*metal, values, 0.5, {group}, {});
    ASSERT_TRUE(effects._didApplyEffect(SVEffectType::watercolor));
    const QImage output = group[2]->readImage();
    for (const QPoint p : {QPoint(1, 1), QPoint(10, 12), QPoint(22, 22), QPoint(30, 2), QPoint(2, 30)}) {
        const QColor in = input.pixelColor(p);
        const QColor out = output.pixelColor(p);
        // Rounds to the nearest of the steps 0, 0.25, 0.5, 0.75 and 1. Point (10, 12) lies in the
        // ellipse of (200, 40, 40): 200 / 255 x 4 + 0.5 = 3.64 gives 3 / 4 = 0.75, and 40 gives
        // 1.13 and so 0.25.
        const auto quantised = [](int channel) { return std::floor(channel / 255.0 * 4 + 0.5) / 4; };
        EXPECT_NEAR(out.redF(), quantised(in.red()), 1.0 / 255) << p.x() << "," << p.y();
        EXPECT_NEAR(out.greenF(), quantised(in.green()), 1.0 / 255);
        EXPECT_NEAR(out.blueF(), quantised(in.blue()), 1.0 / 255);
    }
    EXPECT_EQ(rendererstest::largestDifference(source->readImage(), input), 0);
}

TEST_F(RendererGpuTest, StylizeLooksMatchTheirReferencesAndNeverWriteTheSource)
{
    const QImage input = rendererstest::stylizeInput();
    const auto source = Texture::fromImage(input, PixelFormat::bgra8);
    struct Case {
        SVEffectType type;
        qint64 algorithm;
        const char *name;
    };
    // Comic appears twice because its two algorithms take different paths and have a reference
    // picture each.
    for (const Case &c :
         {Case{SVEffectType::comic, 1, "effects-comic1"}, Case{SVEffectType::comic, 2, "effects-comic2"},
          Case{SVEffectType::watercolor, 1, "effects-watercolor"}, Case{SVEffectType::etching, 1, "effects-etching"},
          Case{SVEffectType::woodcut, 1, "effects-woodcut"}}) {
        SVLayerEffectValues::Stylize stylize;
        stylize[&SVStylizeEffectValues::smoothing] = 0.7;
        stylize[&SVStylizeEffectValues::inkStroke] = 0.3;
        stylize[&SVStylizeEffectValues::inkFill] = 0.1;
        stylize[&SVStylizeEffectValues::colorSteps] = 4;
        stylize[&SVStylizeEffectValues::algorithm] = c.algorithm;
        const SVLayerEffectValues values = withStylize(c.type, stylize);
        // Two renderers on one source (a shared tile): each has its own intermediate textures.
        const Effects::TextureGroup group = Effects::makeGroup(source, values);
        const Effects::TextureGroup other = Effects::makeGroup(source, values);
        // Starts at 1 because entry 0 is the source, which both groups share on purpose.
        for (std::size_t i = 1; i < group.size(); ++i)
            EXPECT_NE(group[i], other[i]);
        Effects effects;
        // The second comic algorithm works on pairs of a texture group and a guided-filter group,
        // so one of each is passed.
        effects.preApplyEffects(*metal, values, 0.5, {group}, {Effects::makeGuidedFilterGroup(source, values)});
        ASSERT_TRUE(effects._didApplyEffect(c.type)) << c.name;
        // The result is the last texture whether the group has two or three. The comparison allows
        // a difference of 3 per pixel; without a readable reference it fails and saves the picture
        // for a look.
        rendererstest::expectMatchesReference(group.back()->readImage(), QString::fromLatin1(c.name));
        EXPECT_EQ(rendererstest::largestDifference(source->readImage(), input), 0) << c.name;
    }
}

namespace {

using layertest::LayerGpuTest;

// Columns of grey levels across the stage, so that quantisation shows.
QColor greyColumns(int x, int)
{
    // Red rises from 0 to 252 over the 64 columns while green falls, so both channels cross the
    // quantisation steps at different places.
    const int level = x * 4;
    return QColor(level, 255 - level, 128);
}

TEST_F(LayerGpuTest, anImageLayerShowsItsPreAppliedLookAndLeavesOtherLayersOfTheFileAlone)
{
    // Without a command buffer the stylize passes would do nothing and the styled layer would show
    // the plain picture.
    metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
    const QString path = writePicture(QStringLiteral("columns.png"), greyColumns);
    SVLayerEffectValues::Stylize stylize;
    stylize[&SVStylizeEffectValues::smoothing] = 1; // no smoothing: the look is the quantisation alone
    stylize[&SVStylizeEffectValues::colorSteps] = 4;
    stylize[&SVStylizeEffectValues::colorFill] = 0.5;
    const auto styled = make<SVMetalImageLayerRenderer>(withStylize(SVEffectType::watercolor, stylize));
    const auto plain = make<SVMetalImageLayerRenderer>();
    for (const auto &renderer : {styled, plain}) {
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        ASSERT_TRUE(renderer->isLoaded());
    }
    EXPECT_EQ(styled->neededIntermediateTextureCount(), 2);
    // The looks are made after loading, when the tiles exist, and before drawing, which only shows
    // them. The plain layer goes through the same call with nothing enabled.
    for (const auto &renderer : {styled, plain})
        renderer->preApplyEffects(0.5, std::nullopt);
    EXPECT_EQ(styled->appliedEffects().count(SVEffectType::watercolor), 1u);
    const QImage look = drawOnce(*styled);
    const QImage original = drawOnce(*plain);
    for (const int x : {2, 20, 40, 62}) {
        const QColor in = greyColumns(x, 0);
        // The same rounding as in the watercolor test, brought back to 0 to 255. At x = 40 the red
        // 160 becomes 3 / 4 and so 191, and the green 95 becomes 1 / 4 and so 64, while the plain
        // layer of the same file keeps 160.
        const auto quantised = [](int channel) { return int(std::floor(channel / 255.0 * 4 + 0.5) / 4 * 255 + 0.5); };
        EXPECT_NEAR(look.pixelColor(x, 16).red(), quantised(in.red()), 1) << x;
        EXPECT_NEAR(look.pixelColor(x, 16).green(), quantised(in.green()), 1) << x;
        EXPECT_NEAR(original.pixelColor(x, 16).red(), in.red(), 1) << x;
    }
    // A new frame of the source asks for the look again.
    styled->invalidatePreAppliedEffects();
    // Invalidation removes the mark, so the next preApplyEffects() renders the watercolor again.
    EXPECT_EQ(styled->appliedEffects().count(SVEffectType::watercolor), 0u);
    styled->unload();
    EXPECT_TRUE(styled->appliedEffects().empty());
}

} // namespace

} // namespace pre_applied_effects_tests
