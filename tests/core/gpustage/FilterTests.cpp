/*
 * Exercises the image filter as arithmetic from effect values to a uniforms record, as GPU runs on
 * small images whose pixels are compared with computed colours, and as a refusal when there is
 * nothing to run with. A GPU answer arrives on another thread, so the helper and the chroma key
 * test block on a promise before they look at the result. The no-effect and unknown-kernel cases
 * must answer within the call itself and are checked with plain counters and no wait.
 */
#include "StageTestSupport.h"

#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "gpustage/SVMetalFilter.h"
#include "layers/SVImageObject.h"
#include "support/Orientation.h"

#include <QImage>
#include <future>
#include <thread>

namespace {

// Each column has one colour and both rows are alike. Pure red, green and blue each bring out a
// single luma weight, while the fourth column mixes all three.
QImage colourful()
{
    QImage image(4, 2, QImage::Format_RGBA8888);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(250, 200, 20)};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixelColor(x, y, colours[x]);
    return image;
}

// Left at their defaults these three stand for effects that are off, so a test can switch on one
// effect and hold the others neutral.
const SVColorCorrectionEffectValues noCorrection;
const SVGrayscaleEffectValues noGrayscale;
const SVSepiaEffectValues noSepia;

struct Result {
    std::optional<QImage> image;
    std::thread::id thread;
    int calls = 0;
};

// Runs the filter and waits for its one answer.
Result run(SVMetalFilter &filter, const QImage &image, const SVMetalUniformsEffects &effects)
{
    // The callback shares ownership of the record, so a further answer after this function has
    // returned would still write to live memory.
    auto result = std::make_shared<Result>();
    std::promise<void> done;
    auto future = done.get_future();
    filter.apply(image, effects, [result, &done](std::optional<QImage> answer) {
        result->image = std::move(answer);
        // Taken inside the callback, so that a test can tell the answering thread from its own.
        result->thread = std::this_thread::get_id();
        // A second set_value would throw std::future_error, so the first answer alone fulfils the
        // promise and later ones just raise the count.
        if (++result->calls == 1)
            done.set_value();
    });
    // What the callback wrote before set_value is visible once wait returns, so the record needs
    // no lock for that first answer.
    future.wait();
    return *result;
}

} // namespace

TEST(MetalFilter, WithoutEffectsTheImageComesBackAtOnceUnchanged)
{
    const QImage image = colourful();
    int calls = 0;
    SVMetalFilter::sharedThumbnailFilter().apply(image, SVMetalUniformsEffects(true),
                                                 [&](std::optional<QImage> answer) {
                                                     ++calls;
                                                     ASSERT_TRUE(answer);
                                                     EXPECT_EQ(*answer, image);
                                                 });
    // Checked straight after apply with no wait: with no effect to run, the answer has to come
    // before the call returns.
    EXPECT_EQ(calls, 1);
}

TEST(MetalFilter, RecordFromEffectValues)
{
    SVColorCorrectionEffectValues colorCorrection;
    SVGrayscaleEffectValues grayscale;
    SVSepiaEffectValues sepia;
    EXPECT_FALSE(SVMetalFilter::anyEffect(SVMetalFilter::effectsUniforms(colorCorrection, grayscale, sepia)));

    // Sepia alone is enabled here, yet the record must also switch grayscale on, because the sepia
    // colour is multiplied by luma and not by the original colours.
    sepia.enabled = true;
    sepia.tone = 0;
    const SVMetalUniformsEffects withSepia = SVMetalFilter::effectsUniforms(colorCorrection, grayscale, sepia);
    EXPECT_TRUE(withSepia.grayscaleEnabled);
    EXPECT_TRUE(withSepia.sepiaEnabled);
    EXPECT_FALSE(withSepia.colorCorrectionEnabled);
    // The colour is stored blue first: x is blue and z is red, as the rendered grey pixel further
    // down bears out. Reading x as red would turn the warm tone cold.
    EXPECT_NEAR(withSepia.sepiaColor.x, 0.79f, 1e-6f);
    EXPECT_NEAR(withSepia.sepiaColor.y, 0.845f, 1e-6f);
    EXPECT_NEAR(withSepia.sepiaColor.z, 0.975f, 1e-6f);
    EXPECT_EQ(withSepia.sepiaColor.w, 1.0f);
    EXPECT_EQ(withSepia.sepiaStrength, 1.0f);

    colorCorrection.enabled = true;
    colorCorrection.saturation = 0.25;
    colorCorrection.contrast = 1.4;
    colorCorrection.gamma = 0.5;
    colorCorrection.tint = std::make_shared<SVTint>(0.5, 1.0, 1.0, 1.0);
    const SVMetalUniformsEffects corrected = SVMetalFilter::effectsUniforms(colorCorrection, grayscale, noSepia);
    // Column 0: 0.75 x 0.299 everywhere plus 0.25 x tint red in the first row.
    EXPECT_NEAR(corrected.colorMatrix.columns[0].x, 0.75f * 0.299f + 0.25f * 0.5f, 1e-6f);
    // That is 0.22425 here against 0.34925 in the first row. A tint that leaked into the other
    // rows would mix red into green and blue.
    EXPECT_NEAR(corrected.colorMatrix.columns[0].y, 0.75f * 0.299f, 1e-6f);
    // Column 3 multiplies the alpha input, so these values pass alpha on to alpha and add none of
    // it to the colours.
    EXPECT_EQ(corrected.colorMatrix.columns[3], (SVFloat4{0, 0, 0, 1}));
    // j = (1 - 0.5) x 0.1 = 0.05, k = -0.05 / 0.95; c = 0.4.
    const float k = -0.05f / 0.95f;
    EXPECT_NEAR(corrected.contrastScale, 0.1f, 1e-6f);
    EXPECT_NEAR(corrected.contrastOffset, 0.9f, 1e-6f);
    EXPECT_NEAR(corrected.contrastGamma.x, 0.4f, 1e-6f);
    EXPECT_NEAR(corrected.contrastGamma.y, k, 1e-6f);
    // With k about -0.0526 the expected offset is about 1.0526.
    EXPECT_NEAR(corrected.gammaOffset, 1 - k, 1e-6f);
    EXPECT_EQ(corrected.colorCorrectionGamma, 0.5f);
    EXPECT_EQ(corrected.colorCorrectionAmount, 1.0f);
}

TEST(MetalFilter, SaturationZeroTurnsGreyAndOneWithWhiteTintKeepsTheColours)
{
    SVMetalFilter &filter = SVMetalFilter::sharedThumbnailFilter();
    // Stops here if the kernel was not built, since each run below would then answer with no
    // image.
    ASSERT_TRUE(filter.hasPipeline());
    const QImage image = colourful();
    SVColorCorrectionEffectValues colorCorrection;
    colorCorrection.enabled = true;
    // At saturation 0 just luma is left: pure red becomes lround(0.299 x 255) = 76 in all three
    // channels and pure green becomes 150. At 1 the matrix has to act as the identity.
    for (const double saturation : {0.0, 1.0}) {
        colorCorrection.saturation = saturation;
        const Result result = run(filter, image, SVMetalFilter::effectsUniforms(colorCorrection, noGrayscale, noSepia));
        EXPECT_EQ(result.calls, 1);
        // The answer does not come on the calling thread, so a completion that touches state of
        // the caller's thread has to hand the work over itself.
        EXPECT_NE(result.thread, std::this_thread::get_id());
        ASSERT_TRUE(result.image);
        ASSERT_EQ(result.image->size(), image.size());
        for (int x = 0; x < 4; ++x) {
            const QColor got = result.image->pixelColor(x, 1);
            const QColor original = image.pixelColor(x, 1);
            if (saturation == 0) {
                const int grey =
                    int(std::lround(0.299 * original.red() + 0.587 * original.green() + 0.114 * original.blue()));
                EXPECT_NEAR(got.red(), grey, 1) << x;
                EXPECT_NEAR(got.green(), grey, 1) << x;
                EXPECT_NEAR(got.blue(), grey, 1) << x;
            } else {
                EXPECT_NEAR(got.red(), original.red(), 1) << x;
                EXPECT_NEAR(got.green(), original.green(), 1) << x;
                EXPECT_NEAR(got.blue(), original.blue(), 1) << x;
            }
        }
    }
}

// A layer thumbnail comes back from the GPU the way up it went in.
TEST(MetalFilter, AFilteredThumbnailKeepsItsTopAndItsLeft)
{
    // Saturation 1 keeps the colours but still counts as an effect, which forces a real GPU pass.
    // With the correction off the image would be handed back untouched and would prove nothing
    // about its orientation.
    SVColorCorrectionEffectValues colorCorrection;
    colorCorrection.enabled = true;
    colorCorrection.saturation = 1.0;
    const QImage image = orientation::quarters(QSize(16, 8));
    const Result result = run(SVMetalFilter::sharedThumbnailFilter(), image,
                              SVMetalFilter::effectsUniforms(colorCorrection, noGrayscale, noSepia));
    ASSERT_TRUE(result.image);
    EXPECT_TRUE(orientation::showsQuartersUpright(*result.image, QRectF(0, 0, 16, 8), 2));
}

TEST(MetalFilter, SepiaWarmsAGreyAndAFilterThatCannotRunAnswersOnceWithNone)
{
    SVSepiaEffectValues sepia;
    sepia.enabled = true;
    sepia.tone = 0;
    // Equal channels make luma the same as the grey, 128 / 255 = 0.502, so a difference between
    // the resulting channels comes from the sepia colour alone.
    QImage grey(2, 2, QImage::Format_RGBA8888);
    grey.fill(QColor(128, 128, 128));
    const Result result = run(SVMetalFilter::sharedThumbnailFilter(), grey,
                              SVMetalFilter::effectsUniforms(noCorrection, noGrayscale, sepia));
    ASSERT_TRUE(result.image);
    const QColor got = result.image->pixelColor(0, 0);
    // Luma 0.502 times the sepia colour read red 0.975, green 0.845, blue 0.79.
    EXPECT_NEAR(got.red(), 0.502 * 0.975 * 255, 2);
    // About 108 for green and 101 for blue, against 125 for red.
    EXPECT_NEAR(got.green(), 0.502 * 0.845 * 255, 2);
    EXPECT_NEAR(got.blue(), 0.502 * 0.79 * 255, 2);

    // An unknown kernel name does not make construction fail. The filter exists without a
    // pipeline, and the failure reaches callers as an empty answer from apply.
    SVMetalFilter broken(QStringLiteral("noSuchKernel"));
    EXPECT_FALSE(broken.hasPipeline());
    int calls = 0;
    // Starts out holding a null image, so the check for an empty optional passes only if the
    // callback really assigned one.
    std::optional<QImage> answer = QImage();
    broken.apply(grey, SVMetalFilter::effectsUniforms(noCorrection, noGrayscale, sepia),
                 [&](std::optional<QImage> image) {
                     ++calls;
                     answer = std::move(image);
                 });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer);
    int textureCalls = 0;
    // The two-argument callback selects the overload that works on textures. It keeps the same
    // rule of exactly one answer, here with both image and texture empty, so a caller waiting for
    // it is not left hanging.
    broken.apply(nullptr, SVMetalUniformsEffects(true),
                 [&](std::optional<QImage> image, platform::gpu::TexturePtr texture) {
                     ++textureCalls;
                     EXPECT_FALSE(image);
                     EXPECT_FALSE(texture);
                 });
    EXPECT_EQ(textureCalls, 1);
}

// A green-screen photo with its chroma key on: the layer's thumbnail shows what the stage keeps of it, the
// green screen taken away and the red figure in front of it kept, as it is.
TEST(MetalFilter, AKeyedLayersThumbnailLosesItsGreenScreenAndKeepsTheRest)
{
    // RGB32 carries no alpha, so transparency in the result can come only from the filter, and the
    // result needs a format that can hold it.
    QImage photo(16, 8, QImage::Format_RGB32);
    photo.fill(QColor(40, 200, 60));
    for (int x = 6; x < 10; ++x)
        for (int y = 2; y < 6; ++y)
            photo.setPixelColor(x, y, QColor(200, 40, 30));
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The values are edited in a local and have no effect on the layer until setValues writes them
    // back. Apart from the switch, the key's settings stay at their defaults.
    auto key = layer->effectChromaKey()->values();
    key.enabled = true;
    layer->effectChromaKey()->setValues(key);

    auto result = std::make_shared<Result>();
    std::promise<void> done;
    auto future = done.get_future();
    // process is given the layer itself and not a ready record, so this also covers the step from
    // the layer's own effect values to the uniforms.
    SVMetalFilter::sharedThumbnailFilter().process(*layer, photo, [result, &done](std::optional<QImage> answer) {
        result->image = std::move(answer);
        if (++result->calls == 1)
            done.set_value();
    });
    future.wait();
    ASSERT_TRUE(result->image);
    ASSERT_EQ(result->image->size(), photo.size());
    // The figure fills columns 6 to 9 and rows 2 to 5. These points are two opposite corners and
    // one point on either side, each clear of the figure's edge; the figure itself is sampled at
    // (7, 3), one pixel in from its border.
    for (const QPoint screen : {QPoint(0, 0), QPoint(15, 7), QPoint(3, 4), QPoint(12, 1)})
        EXPECT_EQ(result->image->pixelColor(screen).alpha(), 0) << screen.x() << "," << screen.y();
    const QColor figure = result->image->pixelColor(7, 3);
    EXPECT_EQ(figure.alpha(), 255);
    EXPECT_NEAR(figure.red(), 200, 2);
    EXPECT_NEAR(figure.green(), 40, 2);
    EXPECT_NEAR(figure.blue(), 30, 2);

    // Without the key nothing is taken away.
    key.enabled = false;
    layer->effectChromaKey()->setValues(key);
    // Checking the record is enough without another GPU run, since a record with no effect makes
    // apply return the image as it came.
    EXPECT_FALSE(SVMetalFilter::anyEffect(SVMetalFilter::effectsUniforms(*layer)));
}
