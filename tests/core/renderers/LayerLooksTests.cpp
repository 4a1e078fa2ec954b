/*
 * Draws one ramp picture in the middle of a small stage and checks how masks, strokes, shadows,
 * frames and other looks change it. The fixture's loader writes the picture and returns a ready
 * renderer, which the tests then draw once or several times. Looks with a fixed appearance are
 * compared with stored reference pictures by name, whereas image masks and film grain are judged
 * against another drawing of the same picture.
 */
#include "LayerTestSupport.h"

#include "renderers/SVMetalImageLayerRenderer.h"

#include <cmath>

namespace {

using layertest::LayerGpuTest;
using layertest::matchesReference;
using Effects = SVLayerEffectValues;

// A 32 x 16 picture in the middle of the 64 x 32 stage: a horizontal ramp from red to blue over a vertical
// ramp of green, opaque, so that each look shows where it acts.
class LayerLooksTest : public LayerGpuTest {
protected:
    // `scale` enlarges the stage and the picture alike (the stage texture keeps its pixels), for looks
    // whose sizes are fixed in layer pixels.
    std::shared_ptr<SVMetalImageLayerRenderer>
    loaded(const Effects &effects, const SVVisualObject::PlaceholderValues &placeholder = {}, int scale = 1)
    {
        // At scale 1 red runs from 255 down to 7, blue from 0 to 248 and green from 40 to 220, so
        // no channel leaves its range. Dividing the coordinates by the scale first repeats each
        // step over a block of pixels, which gives the same ramp at any size.
        const QString path = writePicture(
            QStringLiteral("ramp-%1.png").arg(scale),
            [scale](int x, int y) { return QColor(255 - x / scale * 8, 40 + y / scale * 12, x / scale * 8); },
            QSize(32 * scale, 16 * scale));
        // Works on a copy, so the fixture's own settings keep their size for the next call.
        SVSettings::Values stage = settings();
        stage.width *= scale;
        stage.height *= scale;
        auto renderer = std::make_shared<SVMetalImageLayerRenderer>(stage);
        renderer->setView(view);
        renderer->setEffectValues(effects);
        // Effects and placeholder state both choose shader switches, so they have to be set before
        // the pipelines are created.
        renderer->setPlaceholderValues(placeholder);
        renderer->createSpecializedRenderingPipelines();
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        return renderer;
    }
};

TEST_F(LayerLooksTest, eachLookMatchesItsReferencePicture)
{
    struct Case {
        const char *name;
        std::function<void(Effects &)> set;
    };
    const std::vector<Case> cases = {
        {"plain", [](Effects &) {}},
        {"rect-mask", [](Effects &e) { e.mask = {{true}, SVMaskType::rect, 20, 10, 2.0, 1.0, std::nullopt}; }},
        {"oval-mask", [](Effects &e) { e.mask = {{true}, SVMaskType::oval, 24, 12, 2.0, 1.0, std::nullopt}; }},
        {"half-opaque-mask", [](Effects &e) { e.mask = {{true}, SVMaskType::rect, 20, 10, 2.0, 0.5, std::nullopt}; }},
        {"stroke",
         [](Effects &e) {
             // The mask is smaller than the 32 x 16 picture and has a hard edge, so a centred
             // stroke of 3 has picture on both sides of it.
             e.mask = {{true}, SVMaskType::rect, 24, 12, 0.0, 1.0, std::nullopt};
             e.stroke.enabled = true;
             e.stroke[&SVStrokeEffectValues::color] = {1, 1, 1, 1};
             e.stroke[&SVStrokeEffectValues::width] = 3.0;
             e.stroke.placement = SVStrokePlacement::centered;
         }},
        {"shadow",
         [](Effects &e) {
             // The shadow falls from the masked shape, not from the picture's outer edge.
             e.mask = {{true}, SVMaskType::rect, 24, 12, 0.0, 1.0, std::nullopt};
             layertest::shadowOf(e.shadow, {0, 0, 0, 1}, 2.0, {-3, 3});
         }},
        {"vignette",
         [](Effects &e) {
             e.vignette.enabled = true;
             e.vignette[&SVVignetteEffectValues::factor] = 1.0;
             e.vignette[&SVVignetteEffectValues::radius] = 0.6;
             e.vignette[&SVVignetteEffectValues::feather] = 0.5;
         }},
        {"lens-distortion",
         [](Effects &e) {
             e.lensDistortion.enabled = true;
             e.lensDistortion[&SVLensDistortionEffectValues::factor] = 0.6;
         }},
        {"video-lines",
         [](Effects &e) {
             e.video.enabled = true;
             e.video[&SVVideoEffectValues::lineWidth] = 1.0;
             e.video[&SVVideoEffectValues::lineContrast] = 1.0;
             e.video[&SVVideoEffectValues::flicker] = 0.0;
         }},
    };
    for (const Case &c : cases) {
        // Starts from fresh effects each time, so that looks do not add up from case to case.
        Effects effects;
        c.set(effects);
        const auto renderer = loaded(effects);
        // The case name also selects the reference picture; renaming a case means renaming its
        // picture.
        EXPECT_TRUE(matchesReference(drawOnce(*renderer), QString::fromLatin1(c.name))) << c.name;
    }
}

TEST_F(LayerLooksTest, placeholdersAndSelectionsDrawTheirFrames)
{
    SVVisualObject::PlaceholderValues placeholder;
    placeholder.isPlaceholder = true;
    placeholder.applyPlaceholderStyle = true;
    auto renderer = loaded({}, placeholder, 10);
    EXPECT_TRUE(matchesReference(drawOnce(*renderer), QStringLiteral("placeholder")));

    Effects masked;
    masked.mask = {{true}, SVMaskType::rect, 20, 10, 2.0, 1.0, std::nullopt};
    renderer = loaded(masked);
    renderer->setSelected(true);
    // The layer is already selected here, so this drawing shows that style none suppresses the
    // frame and can serve as the baseline.
    const QImage unselected = drawOnce(*renderer, 1.0, {0, 0, 0, 0}, SVLayerSelectionStyle::none);
    const QImage byLayer = drawOnce(*renderer, 1.0, {0, 0, 0, 0}, SVLayerSelectionStyle::layer);
    const QImage byMask = drawOnce(*renderer, 1.0, {0, 0, 0, 0}, SVLayerSelectionStyle::mask);
    EXPECT_NE(byLayer, unselected);
    EXPECT_NE(byMask, byLayer);
    EXPECT_TRUE(matchesReference(byLayer, QStringLiteral("selection-layer")));
    EXPECT_TRUE(matchesReference(byMask, QStringLiteral("selection-mask")));
    renderer->setSelected(false);
    // The frame needs both the selected state and a style: with the mask style but no selection
    // the drawing equals the baseline exactly.
    EXPECT_EQ(drawOnce(*renderer, 1.0, {0, 0, 0, 0}, SVLayerSelectionStyle::mask), unselected);
}

TEST_F(LayerLooksTest, anImageMaskCutsWhereItsTextureIsDarkAndIsAPlainRectangleWithoutOne)
{
    Effects effects;
    // The mask has the picture's full size, so nothing is cut until a texture is set.
    effects.mask = {{true}, SVMaskType::image, 32, 16, 0.0, 1.0, std::nullopt};
    const auto renderer = loaded(effects);
    const QImage whole = drawOnce(*renderer);
    EXPECT_EQ(whole.pixelColor(20, 16).alpha(), 255);
    EXPECT_EQ(whole.pixelColor(44, 16).alpha(), 255);

    // The picture covers stage columns 16 to 47. Column 20 thus falls on the mask's white left
    // half and column 44 on its black right half.
    QImage left(32, 16, QImage::Format_Grayscale8);
    left.fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            left.setPixel(x, y, qRgb(255, 255, 255));
    renderer->setImageMaskTexture(platform::gpu::Texture::fromImage(left, platform::gpu::PixelFormat::r8));
    const QImage cut = drawOnce(*renderer);
    EXPECT_EQ(cut.pixelColor(20, 16), whole.pixelColor(20, 16));
    EXPECT_EQ(cut.pixelColor(44, 16).alpha(), 0);
}

TEST_F(LayerLooksTest, filmGrainVariesTheLayerAndLeavesItsMeanAlone)
{
    Effects effects;
    layertest::filmOf(effects.film, 1.0, 0.0, 0.0);
    const QImage plain = drawOnce(*loaded({}));
    const QImage film = drawOnce(*loaded(effects));
    int changed = 0;
    double shift = 0;
    // The sampled 24 x 12 area lies inside the picture, which covers columns 16 to 47 and rows 8
    // to 23, so its edges do not count.
    for (int y = 10; y < 22; ++y) {
        for (int x = 20; x < 44; ++x) {
            const int d = film.pixelColor(x, y).green() - plain.pixelColor(x, y).green();
            // Counts changed pixels, while the signed sum lets lighter and darker grains cancel
            // out. More than 100 of the 288 pixels must differ, yet the mean may move by less than
            // 20 steps.
            changed += d != 0;
            shift += d;
        }
    }
    EXPECT_GT(changed, 100);
    EXPECT_LT(std::abs(shift / (12 * 24)), 20.0);
}

} // namespace
