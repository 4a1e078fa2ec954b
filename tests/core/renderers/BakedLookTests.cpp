#include "LayerTestSupport.h"

#include "renderers/SVMetalBakedLook.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using layertest::LayerGpuTest;
using Effects = SVLayerEffectValues;

// A picture whose neighbouring texels differ in every channel and in alpha, so that any look applied on the
// wrong side of the sampler's filtering shows; bright enough that a tint past white is clamped.
QColor pattern(int x, int y)
{
    return QColor::fromRgb((x * 53 + y * 11) % 256, (x * 29 + y * 97) % 256, 255 - (x * 7 + y * 61) % 256,
                           (x + y) % 5 == 0 ? 128 : 255);
}

// The largest difference of a channel between two pictures of the same size, in 8-bit steps of the
// premultiplied texels the stage holds (straight colour would magnify a step under a low alpha).
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage p = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage q = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int largest = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width() * 4; ++x)
            largest = std::max(largest, std::abs(int(p.constScanLine(y)[x]) - int(q.constScanLine(y)[x])));
    }
    return largest;
}

class BakedLookTest : public LayerGpuTest {
protected:
    void SetUp() override
    {
        LayerGpuTest::SetUp();
        metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
        path = writePicture(QStringLiteral("pattern.png"), pattern, QSize(40, 24));
    }

    std::shared_ptr<SVMetalImageLayerRenderer> loaded(const Effects &effects)
    {
        const auto renderer = make<SVMetalImageLayerRenderer>(effects);
        renderer->setUrl(QUrl::fromLocalFile(path));
        renderer->load();
        return renderer;
    }
    // The layer at a zoom and offset that put its texels between the stage's pixels (enlarged), or several to
    // a pixel (reduced, from the picture's mip chain); with the pre-application a frame pass runs first.
    QImage frame(SVMetalImageLayerRenderer &renderer, double zoom, bool preApply)
    {
        if (preApply)
            renderer.preApplyEffects(0.5, std::nullopt);
        beginPass();
        SVTransform::Values transform;
        transform.zoom = zoom;
        transform.x = 0.37;
        transform.y = -0.21;
        renderer.draw(testsupport::drawContext(nullptr, 0.5, 1.0, transform, transform, std::nullopt,
                                               SVLayerSelectionStyle::none));
        return endPass();
    }

    QString path;
};

// Effects with one look on at a constant strength and one value of its own set.
template <class Record, class Values>
Effects withLook(Record Effects::*look, double Values::*field, double value, double amount)
{
    Effects e;
    Record &record = e.*look;
    record.enabled = true;
    record[field] = value;
    record.amount = SVEnvelope::Curve{{{0.0, amount}, {1.0, amount}}};
    return e;
}

Effects grayscale(double red, double amount)
{
    return withLook(&Effects::grayscale, &SVGrayscaleEffectValues::red, red, amount);
}

Effects sepia(double tone, double amount)
{
    return withLook(&Effects::sepia, &SVSepiaEffectValues::tone, tone, amount);
}

TEST_F(BakedLookTest, aStillPicturesLookMadeOnceDrawsAsTheFramesLookWithinAStep)
{
    struct Case {
        const char *name;
        Effects effects;
    };
    Effects withVignette = sepia(0.5, 1);
    withVignette.vignette.enabled = true;
    // Negative weights and tints past white (the default sepia's) take colours out of the unit cube, which
    // the frames clamp after the filtering.
    const std::vector<Case> cases = {
        {"grayscale", grayscale(0, 1)},
        {"grayscale at a third", grayscale(0, 0.33)},
        {"grayscale with less red", grayscale(-0.2, 0.8)},
        {"grayscale with red taken out", grayscale(-0.5, 1)},
        {"sepia", sepia(0.5, 1)},
        {"sepia at tone -1, half", sepia(-1, 0.5)},
        {"sepia at tone 0", sepia(0, 1)},
        {"sepia under a vignette", withVignette},
    };
    for (const Case &k : cases) {
        for (double zoom : {1.9, 0.45}) {
            const auto renderer = loaded(k.effects);
            const QImage perFrame = frame(*renderer, zoom, false);
            EXPECT_FALSE(renderer->drawsBakedLook()) << k.name;
            const QImage baked = frame(*renderer, zoom, true);
            EXPECT_TRUE(renderer->drawsBakedLook()) << k.name << " at zoom " << zoom;
            EXPECT_LE(largestDifference(baked, perFrame), 1) << k.name << " at zoom " << zoom;
            // Not an empty frame that matches an empty frame.
            EXPECT_GT(largestDifference(baked, QImage(baked.size(), baked.format())), 100) << k.name;
        }
    }
}

TEST_F(BakedLookTest, aChangedAmountRemakesTheLookAndUntilThenTheFramesApplyIt)
{
    const auto renderer = loaded(grayscale(0, 1));
    const QImage full = frame(*renderer, 1.9, true);
    ASSERT_TRUE(renderer->drawsBakedLook());

    renderer->setEffectValues(grayscale(0, 0.4));
    renderer->createSpecializedRenderingPipelines();
    // Before the next pre-application the textures are those of the old amount: the frame applies the new one.
    EXPECT_FALSE(renderer->drawsBakedLook());
    const QImage perFrame = frame(*renderer, 1.9, false);
    const QImage remade = frame(*renderer, 1.9, true);
    EXPECT_TRUE(renderer->drawsBakedLook());
    EXPECT_LE(largestDifference(remade, perFrame), 1);
    EXPECT_GT(largestDifference(remade, full), 20);
}

TEST_F(BakedLookTest, looksThatChangeOrFollowANonLinearStepAreAppliedInEveryFrame)
{
    Effects animated = grayscale(0, 1);
    animated.grayscale.amount = SVEnvelope::Curve{{{0.0, 0.0}, {1.0, 1.0}}};
    Effects corrected = sepia(0.5, 1);
    corrected.colorCorrection.enabled = true;
    Effects keyed = grayscale(0, 1);
    keyed.chromaKey.enabled = true;
    Effects blurred = grayscale(0, 1);
    blurred.blur.enabled = true;
    // Scales the frames' own rounding of the filtered colour by 1.4.
    const Effects reddened = grayscale(0.4, 1);
    for (const auto &[name, effects] :
         std::vector<std::pair<const char *, Effects>>{{"animated amount", animated},
                                                       {"after colour correction", corrected},
                                                       {"after the chroma key", keyed},
                                                       {"over a blur", blurred},
                                                       {"a map that magnifies", reddened},
                                                       {"no look", Effects{}}}) {
        const auto renderer = loaded(effects);
        frame(*renderer, 1.9, true);
        EXPECT_FALSE(renderer->drawsBakedLook()) << name;
    }
    EXPECT_FALSE(SVMetalBakedLook::linearLook(animated));
}

TEST(BakedLookMatrix, theMapIsTheLooksMixAndIsRefusedWhereItMagnifiesTheFramesRounding)
{
    // Grayscale at 0.25: a quarter of the way from each channel to the grey of the default weights.
    const std::optional<SVMetalBakedLook::Matrix> quarter = SVMetalBakedLook::linearLook(grayscale(0, 0.25));
    ASSERT_TRUE(quarter);
    const float weights[3] = {0.299f, 0.587f, 0.114f};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_NEAR((*quarter)[i * 3 + j], (i == j ? 0.75f : 0.0f) + 0.25f * weights[j], 1e-6) << i << j;
    }
    struct Case {
        const char *name;
        Effects effects;
        bool made;
    };
    for (const Case &k : std::vector<Case>{{"default grayscale", grayscale(0, 1), true},
                                           {"default sepia", sepia(0.5, 1), true},
                                           {"sepia at tone 1", sepia(1, 1), false},
                                           {"sepia at tone 1, a tenth", sepia(1, 0.1), true},
                                           {"red weight 0.1", grayscale(0.1, 1), false},
                                           {"red weight -0.5", grayscale(-0.5, 1), true}}) {
        EXPECT_EQ(SVMetalBakedLook::linearLook(k.effects).has_value(), k.made) << k.name;
    }
}

} // namespace
