/*
 * Draws pictures through layers with effects switched on and compares the pixels with values
 * worked out on the CPU from the same formulas. The colour tests go through one fixture helper,
 * which writes a solid picture, loads it into a fresh renderer and returns the pixel at the
 * centre. The shadow tests use pictures with keyed and kept areas, since there the place of a
 * pixel matters. The last test has no formula: it draws the same frames with two renderers, one
 * reusing its shadow drawing and one not, and compares them pixel by pixel.
 */
#include "LayerTestSupport.h"

#include "effects/SVChromaKeyEffectObject.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace {

using layertest::LayerGpuTest;
using Effects = SVLayerEffectValues;

// A stage-sized picture of one colour, drawn with the effects; the colour at the stage's centre.
class LayerEffectsTest : public LayerGpuTest {
protected:
    QColor drawn(const QColor &colour, const Effects &effects, double opacity = 1.0,
                 const SVMetalContext::ClearColor &clear = {0, 0, 0, 0})
    {
        // The colour is part of the file name, for example solid-ff28b43c.png for (40, 180, 60).
        // Renderers of one file can share a cached texture, so two colours under one name could be
        // mistaken for each other.
        const QString path = writePicture(QStringLiteral("solid-%1.png").arg(colour.name(QColor::HexArgb).mid(1)),
                                          [&](int, int) { return colour; });
        const auto renderer = make<SVMetalImageLayerRenderer>(effects);
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        // The clear colour is the backdrop that blending works against; by default it is
        // transparent, which leaves the layer's own colour and alpha.
        return drawOnce(*renderer, opacity, clear).pixelColor(32, 16);
    }
};

void expectColour(const QColor &actual, double r, double g, double b, double a, const char *name)
{
    // The tolerance is one and a half steps of an 8-bit channel: where the expected value is a
    // whole step, that step and its two neighbours pass, and a difference of two steps fails.
    EXPECT_NEAR(actual.redF(), r, 1.5 / 255) << name;
    EXPECT_NEAR(actual.greenF(), g, 1.5 / 255) << name;
    EXPECT_NEAR(actual.blueF(), b, 1.5 / 255) << name;
    EXPECT_NEAR(actual.alphaF(), a, 1.5 / 255) << name;
}

TEST_F(LayerEffectsTest, opacityAndBlendModesCombineTheLayerWithWhatLiesBeneath)
{
    // In red the layer is 0.8 and the backdrop 0.2. At opacity 0.5 the source counts 0.4, so the
    // modes give normal 0.4 + 0.2 * 0.5 = 0.5, add 0.6, subtract 0 (0.2 - 0.4 clamped), lighten
    // 0.4 and darken 0.2.
    const QColor layer(204, 51, 102);
    const double c[3] = {204 / 255.0, 51 / 255.0, 102 / 255.0};
    const double d[3] = {51 / 255.0, 102 / 255.0, 153 / 255.0};
    const double o = 0.5;
    struct Case {
        const char *name;
        std::optional<SVBlendMode> mode;
        std::function<double(double, double)> combine; // source times opacity, destination
    };
    const std::vector<Case> cases = {
        {"normal", std::nullopt, [&](double s, double t) { return s + t * (1 - o); }},
        {"add", SVBlendMode::add, [](double s, double t) { return std::min(1.0, s + t); }},
        {"subtract", SVBlendMode::subtract, [](double s, double t) { return std::max(0.0, t - s); }},
        {"lighten", SVBlendMode::lighten, [](double s, double t) { return std::max(s, t); }},
        {"darken", SVBlendMode::darken, [](double s, double t) { return std::min(s, t); }},
    };
    for (const Case &k : cases) {
        Effects effects;
        // No mode means that the blend effect stays disabled, which is how the normal case is
        // drawn.
        if (k.mode) {
            effects.blendMode.enabled = true;
            effects.blendMode.mode = *k.mode;
        }
        // The backdrop is opaque, so the result's alpha is 1 in every mode: 0.5 from the layer and
        // 1 * 0.5 from beneath.
        const QColor result = drawn(layer, effects, o, {d[0], d[1], d[2], 1});
        expectColour(result, k.combine(c[0] * o, d[0]), k.combine(c[1] * o, d[1]), k.combine(c[2] * o, d[2]), 1.0,
                     k.name);
    }
}

TEST_F(LayerEffectsTest, grayscaleSepiaAndSaturationFollowTheirFormulas)
{
    const QColor colour(200, 100, 50);
    const double r = 200 / 255.0, g = 100 / 255.0, b = 50 / 255.0;
    // For this colour the luma is about 124 of 255 (59.8 + 58.7 + 5.7).
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;

    Effects grayscale;
    grayscale.grayscale.enabled = true;
    expectColour(drawn(colour, grayscale), luma, luma, luma, 1, "grayscale");
    // The value is added to the red weight of the luma, not multiplied with it. The one-point
    // curve below holds the amount at 0.5 for all times.
    grayscale.grayscale[&SVGrayscaleEffectValues::red] = 0.2;
    grayscale.grayscale.amount = SVEnvelope::Curve{{{0.0, 0.5}}};
    // In steps of 255 the grey rises from 124.2 to 164.2, and half the amount lands midway between
    // it and the colour: 182.1, 132.1 and 107.1.
    const double shifted = luma + 0.2 * r;
    expectColour(drawn(colour, grayscale), (r + shifted) / 2, (g + shifted) / 2, (b + shifted) / 2, 1,
                 "grayscale at half amount with more red");

    Effects sepia;
    sepia.sepia.enabled = true;
    // The record's colour (1.02, 0.93, 0.8) at tone -1 is stored blue first, like the thumbnails' filter
    // reads it: the stage and the thumbnails show one tint.
    sepia.sepia[&SVSepiaEffectValues::tone] = -1;
    // Sepia tints the luma rather than the colour, so the expected values are about 99, 116 and
    // 127, with blue the strongest.
    expectColour(drawn(colour, sepia), luma * 0.8, luma * 0.93, std::min(1.0, luma * 1.02), 1, "sepia at tone -1");
    // At the starting tone the picture turns a warm brown.
    sepia.sepia[&SVSepiaEffectValues::tone] = SVSepiaEffectValues().tone;
    // The starting tone is checked by the order of its channels with a margin, so a small change
    // of that default does not break the test.
    const QColor warm = drawn(colour, sepia);
    EXPECT_GT(warm.red(), warm.green() + 20);
    EXPECT_GT(warm.green(), warm.blue() + 10);

    Effects saturation;
    saturation.colorCorrection.enabled = true;
    // Saturation 0 folds each channel onto the same luma that grayscale uses.
    saturation.colorCorrection[&SVColorCorrectionEffectValues::saturation] = 0;
    expectColour(drawn(colour, saturation), luma, luma, luma, 1, "no saturation");
}

TEST_F(LayerEffectsTest, theChromaKeyCutsTheKeyedHueOnly)
{
    Effects key;
    key.chromaKey.enabled = true;
    // Each mask curve is a window of four points: it rises from the first to the second, is full
    // up to the third and falls to the fourth. Pure green has hue 1/3, inside the full part from
    // 0.30 to 0.37.
    key.chromaKey[&SVChromaKeyEffectValues::maskHue] = SVEnvelope::Curve{{{0.25, 0}, {0.30, 1}, {0.37, 1}, {0.42, 0}}};
    key.chromaKey[&SVChromaKeyEffectValues::maskSat] = SVEnvelope::Curve{{{0.3, 0}, {0.5, 1}, {1.0, 1}, {1.0, 0}}};
    // The rise sits at 0 and the fall at 1, so luma excludes nothing and the hue and saturation
    // windows decide alone.
    key.chromaKey[&SVChromaKeyEffectValues::maskLuma] = SVEnvelope::Curve{{{0.0, 0}, {0.0, 1}, {1.0, 1}, {1.0, 0}}};
    expectColour(drawn(QColor(0, 255, 0), key), 0, 0, 0, 0, "green is keyed");
    expectColour(drawn(QColor(255, 0, 0), key), 1, 0, 0, 1, "red stays");
    // The hue is again 1/3, but the saturation is 32 / 160 = 0.2, below the window's start at 0.3,
    // so the colour stays whole.
    expectColour(drawn(QColor(128, 160, 128), key), 128 / 255.0, 160 / 255.0, 128 / 255.0, 1,
                 "pale green is under the saturation range");
}

// The key's share of a straight colour, by the record's ranges (each window's x widened by 0.001 at its
// outer ends) and the layer shader's hue, saturation and luma.
double keyedShare(const QColor &colour, const SVLayerEffectValues::ChromaKey &key)
{
    // A smooth step: 0 up to a, 1 from b on and an S-shaped curve between them. The two ends must
    // differ, or the division has no defined result; widening the outer ends keeps them apart when
    // two points of a window coincide.
    const auto smooth = [](double a, double b, double v) {
        const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    const auto window = [&](const SVEnvelope::Curve &curve, double v) {
        // A window reads four points, so a curve with fewer cannot be used here.
        const auto x = [&](std::size_t i) { return curve.points.at(i).x; };
        return smooth(x(0) - 0.001, x(1), v) * (1 - smooth(x(2), x(3) + 0.001, v));
    };
    const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    const double high = std::max({r, g, b}), chroma = high - std::min({r, g, b});
    double hue = 0;
    // Greys have no chroma and keep hue 0, which also avoids a division by zero. Otherwise the
    // sixth of the colour wheel depends on the highest channel; adding 6 before the modulo keeps
    // reds that lean to blue from going negative. For (40, 180, 60) green is highest, so the hue
    // is (20 / 140 + 2) / 6, about 0.357.
    if (chroma > 0)
        hue = (high == r   ? std::fmod((g - b) / chroma + 6, 6.0)
               : high == g ? (b - r) / chroma + 2
                           : (r - g) / chroma + 4) /
              6;
    // Black has no highest channel to divide by and counts as unsaturated.
    const double saturation = high > 0 ? chroma / high : 0;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    // The shares are multiplied, so a colour outside a single window is not keyed at all.
    return window(key[&SVChromaKeyEffectValues::maskHue], hue) *
           window(key[&SVChromaKeyEffectValues::maskSat], saturation) *
           window(key[&SVChromaKeyEffectValues::maskLuma], luma);
}

TEST_F(LayerEffectsTest, aFreshChromaKeyTakesTheGreenScreenAndKeepsTheRest)
{
    Effects key;
    // Takes the windows from the effect object's default values, which are what this test is
    // about, instead of setting curves by hand.
    key.chromaKey = SVLayerEffectValues::ChromaKey(SVChromaKeyEffectObject::Values());
    key.chromaKey.enabled = true;
    struct Case {
        const char *name;
        QColor colour;
        bool keyed;
    };
    const Case cases[] = {
        {"green screen", QColor(40, 180, 60), true},
        {"bright green screen", QColor(90, 230, 100), true},
        {"green screen in shade", QColor(20, 90, 35), true},
        {"pure green", QColor(0, 255, 0), true},
        {"skin", QColor(224, 172, 140), false},
        {"white shirt", QColor(240, 240, 240), false},
        {"dark hair", QColor(40, 30, 25), false},
        {"black", QColor(0, 0, 0), false},
        {"red", QColor(200, 30, 30), false},
        {"blue jeans", QColor(30, 60, 200), false},
        {"yellow", QColor(230, 210, 40), false},
        {"grey", QColor(128, 128, 128), false},
    };
    for (const Case &k : cases) {
        // The windows are first evaluated on the CPU. If this check fails, the default ranges do
        // not suit the colour; if only the drawn colour fails, the difference lies in the
        // rendering. The tight tolerance also demands that each colour sits on a flat part of the
        // windows, not on a ramp.
        const double share = keyedShare(k.colour, key.chromaKey);
        EXPECT_NEAR(share, k.keyed ? 1.0 : 0.0, 1e-6) << k.name << ": the windows' reading";
        const QColor result = drawn(k.colour, key);
        if (k.keyed)
            expectColour(result, 0, 0, 0, 0, k.name);
        else
            expectColour(result, k.colour.redF(), k.colour.greenF(), k.colour.blueF(), 1, k.name);
    }
}

TEST_F(LayerEffectsTest, aKeyedLayersShadowFallsFromWhatTheKeyKeepsOnly)
{
    // Green on the left half, red on the right; the shadow, unblurred, 6 points to the left.
    const QString path = writePicture(QStringLiteral("green-red.png"), [](int x, int) {
        return x < stageWidth / 2 ? QColor(40, 180, 60) : QColor(200, 30, 30);
    });
    Effects effects;
    effects.chromaKey = SVLayerEffectValues::ChromaKey(SVChromaKeyEffectObject::Values());
    effects.chromaKey.enabled = true;
    layertest::shadowOf(effects.shadow, {0, 0, 0, 1}, 0.0, {-6, 0});
    const auto renderer = make<SVMetalImageLayerRenderer>(effects);
    renderer->setUrl(QUrl::fromLocalFile(path));
    renderer->load();
    const QImage picture = drawOnce(*renderer);
    // Kept for looking at by eye; no check reads it.
    picture.save(QDir(folder()).filePath(QStringLiteral("keyed-shadow.png")));

    // The shadow's strength falls with its offset against half the stage's height.
    const double strength = 1 - std::sqrt(6.0 / (stageHeight * 0.5));
    // The red begins at column 32 and its shadow, moved 6 to the left without blur, covers columns
    // 26 to 31. Column 29 therefore shows shadow, while 22 and 10 must stay empty. The expected
    // strength is 1 - sqrt(6 / 16), about 0.39.
    expectColour(picture.pixelColor(48, 16), 200 / 255.0, 30 / 255.0, 30 / 255.0, 1, "the kept red");
    expectColour(picture.pixelColor(10, 16), 0, 0, 0, 0, "keyed green far from the red: no veil");
    expectColour(picture.pixelColor(22, 16), 0, 0, 0, 0, "keyed green beyond the shadow's reach");
    expectColour(picture.pixelColor(29, 16), 0, 0, 0, strength, "keyed green beside the red: its shadow");
}

// The same layer with its keyed shadow drawn straight into the pass in every frame, as though its textures
// could change in place.
class StraightKeyedShadowRenderer : public SVMetalImageLayerRenderer {
public:
    using SVMetalImageLayerRenderer::SVMetalImageLayerRenderer;

protected:
    // Returning no list of inputs takes the kept drawing out of use, which makes this renderer the
    // reference for the test below.
    std::optional<std::vector<std::shared_ptr<const void>>> stillDrawnInputs() override { return std::nullopt; }
};

TEST_F(LayerEffectsTest, aKeyedShadowLaidFromItsKeptDrawingMatchesTheStraightOneFrameByFrame)
{
    // A red square on green, keyed; the shadow blurred, so that every one of its taps counts.
    const QString path = writePicture(QStringLiteral("red-square-on-green.png"), [](int x, int y) {
        return x >= 24 && x < 40 && y >= 8 && y < 24 ? QColor(200, 30, 30) : QColor(40, 180, 60);
    });
    Effects effects;
    effects.chromaKey = SVLayerEffectValues::ChromaKey(SVChromaKeyEffectObject::Values());
    effects.chromaKey.enabled = true;
    layertest::shadowOf(effects.shadow, {0, 0, 1, 1}, 3.0, {-5, 3});
    const auto kept = make<SVMetalImageLayerRenderer>(effects);
    const auto straight = make<StraightKeyedShadowRenderer>(effects);
    // The two have different types, so both are cast to the common base to fit one list.
    for (const auto &renderer : {std::static_pointer_cast<SVMetalImageLayerRenderer>(kept),
                                 std::static_pointer_cast<SVMetalImageLayerRenderer>(straight)}) {
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
    }
    SVTransform::Values moved;
    moved.x = 7;
    moved.y = -4;
    moved.zoom = 0.8;
    moved.rotation = 20;
    struct Frame {
        const char *name;
        SVTransform::Values transform;
        double opacity;
        SVMetalContext::ClearColor clear;
    };
    // Each frame after the first repeats or changes what the one before it drew from.
    const Frame frames[] = {
        {"first", {}, 1.0, {0, 0, 0, 0}},
        {"repeated", {}, 1.0, {0, 0, 0, 0}},
        {"over a backdrop", {}, 1.0, {0.2, 0.3, 0.1, 0.6}},
        {"moved, turned and smaller", moved, 1.0, {0, 0, 0, 0}},
        {"moved again, repeated", moved, 1.0, {0, 0, 0, 0}},
        {"fainter", moved, 0.5, {0.2, 0.3, 0.1, 0.6}},
        {"back where it began", {}, 1.0, {0, 0, 0, 0}},
    };
    // The order of the frames is part of the test: both renderers live through all of them, so a
    // kept drawing that was wrongly reused after a change of transform, opacity or backdrop would
    // show up in a later frame.
    for (const Frame &frame : frames) {
        // Each renderer gets a pass of its own with the same clear colour, so neither draws over
        // the other.
        const auto draw = [&](SVMetalLayerRenderer &renderer) {
            beginPass(frame.clear);
            renderer.draw(testsupport::drawContext(nullptr, 0.0, frame.opacity, frame.transform, frame.transform,
                                                   std::nullopt, SVLayerSelectionStyle::none));
            return endPass();
        };
        const QImage fromKept = draw(*kept);
        const QImage drawnStraight = draw(*straight);
        int worst = 0;
        bool shadowSeen = false;
        for (int y = 0; y < stageHeight; ++y) {
            for (int x = 0; x < stageWidth; ++x) {
                const QRgb a = fromKept.pixel(x, y);
                const QRgb b = drawnStraight.pixel(x, y);
                // Tracks the largest difference of a single channel anywhere in the frame; one
                // step is allowed for rounding.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                // Only the shadow's colour brings blue beyond the backdrop's.
                shadowSeen = shadowSeen || qBlue(b) > frame.clear[2] * 255 + 8;
            }
        }
        EXPECT_LE(worst, 1) << frame.name;
        EXPECT_TRUE(shadowSeen) << frame.name << ": the shadow is there to compare";
    }
}

} // namespace
