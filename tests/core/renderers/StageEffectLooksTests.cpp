#include "LayerTestSupport.h"

#include "effects/SVBlurEffectObject.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QColor>
#include <functional>

namespace {

using layertest::LayerGpuTest;
using Effects = SVLayerEffectValues;

// A picture 25 times the stage's size, red on the left half and blue on the right, drawn at zoom 0.04: the
// default blur (sigma 125 picture pixels) then mixes the colours within about 15 stage pixels of the border
// and leaves them as they are nearer the picture's sides.
constexpr int pictureWidth = 1600;
constexpr int pictureHeight = 800;
const QColor red(230, 40, 30);
const QColor blue(20, 60, 220);

QColor halves(int x, int)
{
    return x < pictureWidth / 2 ? red : blue;
}

// The record a kind's new effect object starts with, switched on at full strength.
template <class Record, class Object> Record switchedOn()
{
    Record record(Object().values());
    record.enabled = true;
    record.amount = SVEnvelope::Curve{{{0.0, 1.0}, {1.0, 1.0}}};
    return record;
}

// A blur as strong as a stored show's (250 px): the border's mixing below is judged at that radius, which a
// new blur's soft one does not reach across this small picture.
Effects::Blur strongBlur()
{
    SVBlurEffectObject object;
    object.setRadius(250.0);
    Effects::Blur record(object.values());
    record.enabled = true;
    record.amount = SVEnvelope::Curve{{{0.0, 1.0}, {1.0, 1.0}}};
    return record;
}

class StageEffectLooksTest : public LayerGpuTest {
protected:
    void SetUp() override
    {
        LayerGpuTest::SetUp();
        metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
        path = writePicture(QStringLiteral("halves.png"), halves, QSize(pictureWidth, pictureHeight));
    }

    // A frame as the stage draws it: the effects run on the layer's textures, then the layer is drawn at
    // the stage's centre, scaled to the stage.
    QImage frame(SVMetalImageLayerRenderer &renderer, bool preApply = true)
    {
        if (preApply)
            renderer.preApplyEffects(0.5, std::nullopt);
        beginPass();
        SVTransform::Values transform;
        transform.zoom = double(stageWidth) / pictureWidth;
        renderer.draw(testsupport::drawContext(nullptr, 0.5, 1.0, transform, transform, std::nullopt,
                                               SVLayerSelectionStyle::none));
        return endPass();
    }

    // Sets the values as the document window does, on a thread without the GL context current.
    void changeEffects(SVMetalImageLayerRenderer &renderer, const Effects &effects)
    {
        device->doneCurrent();
        renderer.setEffectValues(effects);
        renderer.createSpecializedRenderingPipelines();
        renderer.updateIntermediateTextures();
        device->makeCurrent();
    }

    std::shared_ptr<SVMetalImageLayerRenderer> loaded(const Effects &effects, bool contextCurrent = true)
    {
        auto renderer = make<SVMetalImageLayerRenderer>(effects);
        renderer->setUrl(QUrl::fromLocalFile(path));
        if (!contextCurrent)
            device->doneCurrent();
        renderer->load();
        if (!contextCurrent)
            device->makeCurrent();
        EXPECT_TRUE(renderer->isLoaded());
        return renderer;
    }

    QString path;
};

void expectNear(const QColor &actual, const QColor &expected, int tolerance, const std::string &where)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << where;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << where;
    EXPECT_EQ(actual.alpha(), 255) << where;
}

TEST_F(StageEffectLooksTest, aBlurredPictureMixesItsColoursNearTheBorderAndKeepsThemFarFromIt)
{
    struct Road {
        const char *name;
        std::function<std::shared_ptr<SVMetalImageLayerRenderer>(const Effects &)> open;
    };
    const std::vector<Road> roads = {
        {"switched on after a sharp frame",
         [this](const Effects &blurred) {
             auto renderer = loaded({});
             frame(*renderer);
             changeEffects(*renderer, blurred);
             return renderer;
         }},
        {"on from a load without the GL context", [this](const Effects &blurred) { return loaded(blurred, false); }},
    };
    Effects blurred;
    blurred.blur = strongBlur();
    for (const Road &road : roads) {
        const auto renderer = road.open(blurred);
        for (int shown = 0; shown < 2; ++shown) {
            const QImage image = frame(*renderer);
            const std::string where = std::string(road.name) + ", frame " + std::to_string(shown);
            for (const int x : {2, 14})
                expectNear(image.pixelColor(x, 16), red, 3, where + ", far left");
            for (const int x : {50, 61})
                expectNear(image.pixelColor(x, 16), blue, 3, where + ", far right");
            // Beside the border both colours are present, the nearer one more.
            const QColor left = image.pixelColor(29, 16);
            const QColor right = image.pixelColor(34, 16);
            EXPECT_EQ(left.alpha(), 255) << where;
            EXPECT_GT(left.red(), left.blue()) << where;
            EXPECT_GT(left.blue(), blue.blue() / 5) << where;
            EXPECT_LT(left.red(), red.red() - 20) << where;
            EXPECT_GT(right.blue(), right.red()) << where;
            EXPECT_GT(right.red(), red.red() / 5) << where;
            EXPECT_LT(right.blue(), blue.blue() - 20) << where;
        }
    }
}

TEST_F(StageEffectLooksTest, aLayerDrawnBeforeItsEffectsCouldRunShowsItsPictureNotABlank)
{
    struct Case {
        const char *name;
        bool preApply;
        bool commandBuffer;
    };
    const Case cases[] = {
        {"drawn without running the effects", false, true},
        {"the effects cannot run without a command buffer", true, false},
    };
    Effects blurred;
    blurred.blur = strongBlur();
    for (const Case &c : cases) {
        const auto renderer = loaded({});
        frame(*renderer);
        changeEffects(*renderer, blurred);
        if (!c.commandBuffer)
            metal->setCommandBuffer(nullptr);
        const QImage image = frame(*renderer, c.preApply);
        expectNear(image.pixelColor(8, 16), red, 3, std::string(c.name) + ", left");
        expectNear(image.pixelColor(56, 16), blue, 3, std::string(c.name) + ", right");
        // Once the effects run, the picture shows them.
        metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
        const QImage later = frame(*renderer);
        EXPECT_LT(later.pixelColor(29, 16).red(), red.red() - 20) << c.name;
    }
}

TEST_F(StageEffectLooksTest, everyLookSwitchedOnAtItsStartingValuesShowsAPicture)
{
    struct Look {
        const char *name;
        std::function<void(Effects &)> switchOn;
    };
    const std::vector<Look> looks = {
        {"grayscale", [](Effects &e) { e.grayscale = switchedOn<Effects::Grayscale, SVGrayscaleEffectObject>(); }},
        {"sepia", [](Effects &e) { e.sepia = switchedOn<Effects::Sepia, SVSepiaEffectObject>(); }},
        {"vignette", [](Effects &e) { e.vignette = switchedOn<Effects::Vignette, SVVignetteEffectObject>(); }},
        {"lens distortion",
         [](Effects &e) { e.lensDistortion = switchedOn<Effects::LensDistortion, SVLensDistortionEffectObject>(); }},
        {"film", [](Effects &e) { e.film = switchedOn<Effects::Film, SVFilmEffectObject>(); }},
        {"video", [](Effects &e) { e.video = switchedOn<Effects::Video, SVVideoEffectObject>(); }},
        {"blur", [](Effects &e) { e.blur = switchedOn<Effects::Blur, SVBlurEffectObject>(); }},
        {"comic", [](Effects &e) { e.comic = switchedOn<Effects::Stylize, SVComicEffectObject>(); }},
        {"watercolor", [](Effects &e) { e.watercolor = switchedOn<Effects::Stylize, SVWatercolorEffectObject>(); }},
        {"etching", [](Effects &e) { e.etching = switchedOn<Effects::Stylize, SVEtchingEffectObject>(); }},
        {"woodcut", [](Effects &e) { e.woodcut = switchedOn<Effects::Stylize, SVWoodcutEffectObject>(); }},
    };
    for (const Look &look : looks) {
        const auto renderer = loaded({});
        frame(*renderer);
        Effects effects;
        look.switchOn(effects);
        changeEffects(*renderer, effects);
        const QImage image = frame(*renderer);
        // Opaque inside the soft edge band of the picture's border, each half lit on the whole (a vignette
        // darkens the corners, an old film's blotch a spot) and the two halves still told apart.
        const int edge = 2;
        double sums[2][3] = {};
        for (int y = edge; y < stageHeight - edge; ++y) {
            for (int x = edge; x < stageWidth - edge; ++x) {
                const QColor c = image.pixelColor(x, y);
                ASSERT_EQ(c.alpha(), 255) << look.name << " at " << x << ", " << y;
                double *half = sums[x < stageWidth / 2 ? 0 : 1];
                half[0] += c.red();
                half[1] += c.green();
                half[2] += c.blue();
            }
        }
        const double pixels = (stageWidth / 2 - edge) * (stageHeight - 2 * edge);
        double apart = 0;
        for (int channel = 0; channel < 3; ++channel)
            apart += std::abs(sums[0][channel] - sums[1][channel]) / pixels;
        for (const auto &half : sums)
            EXPECT_GT(std::max({half[0], half[1], half[2]}) / pixels, 40) << look.name;
        EXPECT_GT(apart, 30) << look.name;
    }
}

} // namespace
