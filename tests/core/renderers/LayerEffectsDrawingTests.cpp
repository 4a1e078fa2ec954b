#include "LayerTestSupport.h"

#include "renderers/SVMetalImageLayerRenderer.h"

#include <QFile>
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
        const QString path = writePicture(QStringLiteral("solid-%1.png").arg(colour.name(QColor::HexArgb).mid(1)),
                                          [&](int, int) { return colour; });
        const auto renderer = make<SVMetalImageLayerRenderer>(effects);
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        return drawOnce(*renderer, opacity, clear).pixelColor(32, 16);
    }
};

void expectColour(const QColor &actual, double r, double g, double b, double a, const char *name)
{
    EXPECT_NEAR(actual.redF(), r, 1.5 / 255) << name;
    EXPECT_NEAR(actual.greenF(), g, 1.5 / 255) << name;
    EXPECT_NEAR(actual.blueF(), b, 1.5 / 255) << name;
    EXPECT_NEAR(actual.alphaF(), a, 1.5 / 255) << name;
}

TEST_F(LayerEffectsTest, opacityAndBlendModesCombineTheLayerWithWhatLiesBeneath)
{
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
        if (k.mode) {
            effects.blendMode.enabled = true;
            effects.blendMode.mode = *k.mode;
        }
        const QColor result = drawn(layer, effects, o, {d[0], d[1], d[2], 1});
        expectColour(result, k.combine(c[0] * o, d[0]), k.combine(c[1] * o, d[1]), k.combine(c[2] * o, d[2]), 1.0,
                     k.name);
    }
}

TEST_F(LayerEffectsTest, grayscaleSepiaAndSaturationFollowTheirFormulas)
{
    const QColor colour(200, 100, 50);
    const double r = 200 / 255.0, g = 100 / 255.0, b = 50 / 255.0;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;

    Effects grayscale;
    grayscale.grayscale.enabled = true;
    expectColour(drawn(colour, grayscale), luma, luma, luma, 1, "grayscale");
    grayscale.grayscale[&SVGrayscaleEffectValues::red] = 0.2;
    grayscale.grayscale.amount = SVEnvelope::Curve{{{0.0, 0.5}}};
    const double shifted = luma + 0.2 * r;
    expectColour(drawn(colour, grayscale), (r + shifted) / 2, (g + shifted) / 2, (b + shifted) / 2, 1,
                 "grayscale at half amount with more red");

    Effects sepia;
    sepia.sepia.enabled = true;
    // The record's colour (1.02, 0.93, 0.8) at tone -1 is stored blue first, like the thumbnails' filter
    // reads it: the stage and the thumbnails show one tint.
    sepia.sepia[&SVSepiaEffectValues::tone] = -1;
    expectColour(drawn(colour, sepia), luma * 0.8, luma * 0.93, std::min(1.0, luma * 1.02), 1, "sepia at tone -1");
    // At the starting tone the picture turns a warm brown.
    sepia.sepia[&SVSepiaEffectValues::tone] = SVSepiaEffectValues().tone;
    const QColor warm = drawn(colour, sepia);
    EXPECT_GT(warm.red(), warm.green() + 20);
    EXPECT_GT(warm.green(), warm.blue() + 10);

    Effects saturation;
    saturation.colorCorrection.enabled = true;
    saturation.colorCorrection[&SVColorCorrectionEffectValues::saturation] = 0;
    expectColour(drawn(colour, saturation), luma, luma, luma, 1, "no saturation");
}

TEST_F(LayerEffectsTest, theChromaKeyCutsTheKeyedHueOnly)
{
    Effects key;
    key.chromaKey.enabled = true;
    key.chromaKey[&SVChromaKeyEffectValues::maskHue] = SVEnvelope::Curve{{{0.25, 0}, {0.30, 1}, {0.37, 1}, {0.42, 0}}};
    key.chromaKey[&SVChromaKeyEffectValues::maskSat] = SVEnvelope::Curve{{{0.3, 0}, {0.5, 1}, {1.0, 1}, {1.0, 0}}};
    key.chromaKey[&SVChromaKeyEffectValues::maskLuma] = SVEnvelope::Curve{{{0.0, 0}, {0.0, 1}, {1.0, 1}, {1.0, 0}}};
    expectColour(drawn(QColor(0, 255, 0), key), 0, 0, 0, 0, "green is keyed");
    expectColour(drawn(QColor(255, 0, 0), key), 1, 0, 0, 1, "red stays");
    expectColour(drawn(QColor(128, 160, 128), key), 128 / 255.0, 160 / 255.0, 128 / 255.0, 1,
                 "pale green is under the saturation range");
}

} // namespace
