/*
 * Checks how a layer's mask texture is chosen, kept, replaced and dropped, first on the mask
 * object alone and then through an image layer renderer. The tests write small pictures to a
 * temporary folder, hand their URLs to the mask object with a background removal setting and an
 * optional media file, and read the resulting texture back from the GPU. The texture's format
 * tells which path was taken: r8 for alpha or segmentation, rgba8 for a picture without alpha.
 * Loads depend on what earlier loads left in the mask object, so the order of calls within a test
 * matters.
 */
#include "LayerTestSupport.h"
#include "RenderersTestSupport.h"

#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalMaskTexture.h"

#include <QFile>
#include <QTemporaryDir>

// This file's own names, apart from those of the test files compiled with it.
namespace mask_texture_tests {

using platform::gpu::PixelFormat;
using rendererstest::RendererGpuTest;
using Mask = SVLayerEffectValues::Mask;
using Removal = SVLayerEffectValues::BackgroundRemoval;

namespace {

// Each test gets its own instance, hence a fresh folder and a mask object that has loaded nothing;
// file names such as mask.png can therefore recur between tests.
class MaskTextureTest : public RendererGpuTest {
protected:
    void SetUp() override
    {
        RendererGpuTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on with a folder
        // that was not made.
        ASSERT_TRUE(folder.isValid());
    }

    QUrl save(const QImage &image, const QString &name)
    {
        const QString path = folder.filePath(name);
        // A failed write is recorded but does not stop the test; the URL is returned either way.
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    }
    // A 6 x 4 grey ramp, with or without alpha (then the ramp is in the alpha).
    QUrl ramp(const QString &name, bool alpha)
    {
        // Column x holds x * 50, so the six columns run 0, 50, 100, 150, 200, 250 and stay within
        // a byte. With alpha the red channel is 255 throughout, so a mask taken from colour
        // instead of alpha would not show the ramp.
        QImage image(6, 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, alpha ? qRgba(255, 0, 0, x * 50) : qRgb(x * 50, x * 50, x * 50));
        return save(image, name);
    }
    // Passing nullopt gives a mask that is switched on and of image type but has no file.
    static Mask imageMask(const std::optional<QUrl> &url)
    {
        Mask mask;
        mask.enabled = true;
        mask.maskType = SVMaskType::image;
        mask.fileURL = url;
        return mask;
    }
    static Removal removal(bool enabled, SVBackgroundRemovalQuality quality = SVBackgroundRemovalQuality::balanced)
    {
        Removal values;
        values.enabled = enabled;
        values.quality = quality;
        return values;
    }

    QTemporaryDir folder;
    // The name given here is the prefix of the error line that the unreadable picture test
    // searches for.
    SVMetalMaskTexture mask{QStringLiteral("SVMetalImageLayerRenderer")};
};

// Reads row 1; the ramp's rows are alike, so the choice of row does not affect the result.
int red(const QImage &image, int x)
{
    return qRed(image.pixel(x, 1));
}

} // namespace

TEST_F(MaskTextureTest, ImageMaskIsUsedAsLoadedOrReducedToItsAlpha)
{
    for (const bool alpha : {false, true}) {
        const QUrl url = ramp(alpha ? QStringLiteral("alpha.png") : QStringLiteral("grey.png"), alpha);
        mask.loadImageMaskTexture(imageMask(url), removal(false), std::nullopt, metal.get());
        ASSERT_TRUE(mask.texture());
        EXPECT_EQ(mask.texture()->format(), alpha ? PixelFormat::r8 : PixelFormat::rgba8);
        const QImage read = mask.texture()->readImage();
        // qGray weighs the three channels, so it gives back x * 50 only if the one-channel texture
        // reads back as equal red, green and blue: at x = 5, 250 in all three gives 250.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(alpha ? qGray(read.pixel(x, 1)) : red(read, x), x * 50) << alpha << " " << x;
        EXPECT_EQ(mask.imageMaskURL(), url);
    }
}

TEST_F(MaskTextureTest, TextureIsKeptForTheSameSourceAndRemadeOtherwise)
{
    const QUrl first = ramp(QStringLiteral("first.png"), false);
    const QUrl second = ramp(QStringLiteral("second.png"), true);
    mask.loadImageMaskTexture(imageMask(first), removal(false), std::nullopt, metal.get());
    const auto made = mask.texture();
    ASSERT_TRUE(made);
    mask.loadImageMaskTexture(imageMask(first), removal(false), std::nullopt, metal.get());
    EXPECT_EQ(mask.texture(), made);
    // Without a context nothing changes, not even for another file.
    mask.loadImageMaskTexture(imageMask(second), removal(false), std::nullopt, nullptr);
    EXPECT_EQ(mask.texture(), made);
    mask.loadImageMaskTexture(imageMask(second), removal(false), std::nullopt, metal.get());
    EXPECT_NE(mask.texture(), made);
    EXPECT_EQ(mask.imageMaskURL(), second);

    // Switched off: the texture goes, the source it came from is remembered; back on, it is loaded anew.
    const auto again = mask.texture();
    Mask off = imageMask(second);
    off.enabled = false;
    // The file is the same as in the load before, so only the switched-off flag can account for
    // the texture going.
    mask.loadImageMaskTexture(off, removal(false), std::nullopt, metal.get());
    EXPECT_FALSE(mask.texture());
    EXPECT_EQ(mask.imageMaskURL(), second);
    mask.loadImageMaskTexture(imageMask(second), removal(false), std::nullopt, metal.get());
    ASSERT_TRUE(mask.texture());
    EXPECT_NE(mask.texture(), again);
    mask.drop();
    EXPECT_FALSE(mask.texture());
    EXPECT_EQ(mask.imageMaskURL(), second);

    // Other mask types and an image mask without a file need no texture.
    Mask rect = imageMask(second);
    rect.maskType = SVMaskType::oval;
    // The oval still carries a file URL, so its type alone must rule the texture out; the second
    // case has the right type but no file.
    for (const Mask &none : {rect, imageMask(std::nullopt)}) {
        // Loading a valid mask first in each round makes sure there is a texture to lose;
        // otherwise the second case would pass without testing anything.
        mask.loadImageMaskTexture(imageMask(second), removal(false), std::nullopt, metal.get());
        ASSERT_TRUE(mask.texture());
        mask.loadImageMaskTexture(none, removal(false), std::nullopt, metal.get());
        EXPECT_FALSE(mask.texture());
    }
}

TEST_F(MaskTextureTest, UnreadableImageMaskIsLoggedAndLeavesNoTexture)
{
    // Has to exist before the load, since it gathers lines only while it lives.
    const stagetest::RenderLogCapture log;
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing flushes the bytes to disk, so the load meets a file that exists but cannot be
    // decoded.
    broken.close();
    mask.loadImageMaskTexture(imageMask(QUrl::fromLocalFile(broken.fileName())), removal(false), std::nullopt,
                              metal.get());
    EXPECT_FALSE(mask.texture());
    EXPECT_EQ(log.linesContaining(QStringLiteral("SVMetalImageLayerRenderer.loadImageMaskTexture() ERROR ")).size(), 1);
}

TEST_F(MaskTextureTest, BackgroundRemovalSegmentsTheMediaBeforeAnyImageMaskAndFollowsTheQuality)
{
    QImage figure;
    // Fills figure with the expected outline as well as returning the picture; the segmented mask
    // is compared with it by share of agreement, as an exact match is not expected.
    const QUrl media = save(rendererstest::drawnPerson(&figure, 240, 120, false), QStringLiteral("person.png"));
    const QUrl maskFile = ramp(QStringLiteral("mask.png"), false);
    mask.loadImageMaskTexture(imageMask(maskFile), removal(true), media, metal.get());
    const auto segmented = mask.texture();
    ASSERT_TRUE(segmented);
    EXPECT_EQ(segmented->format(), PixelFormat::r8);
    EXPECT_GT(rendererstest::agreement(segmented->readImage(), figure), 0.95);
    // Both sources were offered; the remembered URL is that of the media, not of the mask file.
    EXPECT_EQ(mask.imageMaskURL(), media);
    EXPECT_EQ(mask.imageMaskQuality(), SVBackgroundRemovalQuality::balanced);

    mask.loadImageMaskTexture(imageMask(maskFile), removal(true), media, metal.get());
    EXPECT_EQ(mask.texture(), segmented);
    // Only the quality differs from the previous load, and that is enough to remake the texture.
    mask.loadImageMaskTexture(imageMask(maskFile), removal(true, SVBackgroundRemovalQuality::fast), media, metal.get());
    EXPECT_NE(mask.texture(), segmented);
    EXPECT_EQ(mask.imageMaskQuality(), SVBackgroundRemovalQuality::fast);

    // Without a media file the image mask serves.
    mask.loadImageMaskTexture(imageMask(maskFile), removal(true), std::nullopt, metal.get());
    ASSERT_TRUE(mask.texture());
    // The grey ramp has no alpha, so rgba8 shows that the mask file was used and the r8
    // segmentation is gone.
    EXPECT_EQ(mask.texture()->format(), PixelFormat::rgba8);
}

TEST_F(MaskTextureTest, MovieFilesAreNotSegmentedAsPicturesButTheirFramesAre)
{
    const stagetest::RenderLogCapture log;
    QFile movie(folder.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write(QByteArray::fromHex("000000186674797069736f6d0000020069736f6d69736f32"));
    movie.close();
    const QUrl media = QUrl::fromLocalFile(movie.fileName());
    EXPECT_TRUE(SVMetalMaskTexture::isVideoFile(media));
    EXPECT_FALSE(SVMetalMaskTexture::personMask(media, SVBackgroundRemovalQuality::fast));

    // The layer is drawn without the cut, never with the image mask or a mask made from the file.
    mask.loadImageMaskTexture(imageMask(ramp(QStringLiteral("mask.png"), false)), removal(true), media, metal.get());
    EXPECT_FALSE(mask.texture());
    EXPECT_EQ(log.linesContaining(QStringLiteral("is a movie")).size(), 1);

    QImage figure;
    const QImage frame = rendererstest::drawnPerson(&figure, 400, 200, true);
    // The picture comes from the frame, while the movie's URL is passed along to be remembered as
    // the source.
    EXPECT_TRUE(mask.loadPersonMaskTexture(frame, media, SVBackgroundRemovalQuality::accurate));
    ASSERT_TRUE(mask.texture());
    EXPECT_GT(rendererstest::agreement(mask.texture()->readImage(), figure), 0.95);
    EXPECT_EQ(mask.imageMaskURL(), media);

    QImage empty(64, 64, QImage::Format_RGB32);
    empty.fill(Qt::darkGreen);
    // A plain green frame has no person in it: the call reports false and the mask of the previous
    // frame is dropped rather than left to cut the wrong shape.
    EXPECT_FALSE(mask.loadPersonMaskTexture(empty, media, SVBackgroundRemovalQuality::accurate));
    EXPECT_FALSE(mask.texture());
}

TEST_F(MaskTextureTest, MaskReadWhereNoContextIsCurrentIsUploadedOnTheRenderThread)
{
    const QUrl url = ramp(QStringLiteral("later.png"), true);
    // The ramp is written before the context is released. The load then keeps the mask waiting, so
    // hasMask() is true while texture() is still null.
    context->doneCurrent();
    mask.loadImageMaskTexture(imageMask(url), removal(false), std::nullopt, metal.get());
    EXPECT_TRUE(mask.hasMask());
    EXPECT_FALSE(mask.texture());
    context->makeCurrent();
    // No second load is made; having the context current again is enough for the texture to
    // appear.
    ASSERT_TRUE(mask.texture());
    EXPECT_EQ(mask.texture()->format(), PixelFormat::r8);
    EXPECT_EQ(qGray(mask.texture()->readImage().pixel(5, 0)), 250);
}

namespace {

using layertest::LayerGpuTest;

TEST_F(LayerGpuTest, anImageLayerIsCutByItsImageMaskFromTheFirstFrame)
{
    // The picture is opaque everywhere, so transparency in the result can only come from the mask.
    const QString picture = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
    // Opaque over the left half, transparent over the right: the layer keeps its left half.
    const QString maskPath = writePicture(
        QStringLiteral("half.png"), [](int x, int) { return x < 32 ? QColor(0, 0, 0, 255) : QColor(0, 0, 0, 0); });
    SVLayerEffectValues effects;
    effects.mask.enabled = true;
    effects.mask.maskType = SVMaskType::image;
    // Mask and stage are both 64 x 32 and there is no feather, so the cut falls sharply at x = 32.
    // The sampled columns 10 and 54 lie well to either side of it.
    effects.mask.width = 64;
    effects.mask.height = 32;
    effects.mask.feather = 0;
    effects.mask.fileURL = QUrl::fromLocalFile(maskPath);
    const auto renderer = make<SVMetalImageLayerRenderer>(effects);
    renderer->setUrl(QUrl::fromLocalFile(picture));
    renderer->load();
    // Checked straight after load() and before anything is drawn, so the first frame already has
    // its mask.
    ASSERT_TRUE(renderer->imageMaskTexture());
    EXPECT_EQ(renderer->imageMaskTexture()->format(), PixelFormat::r8);
    renderer->preApplyEffects(0, std::nullopt);
    const QImage image = drawOnce(*renderer);
    EXPECT_EQ(qAlpha(image.pixel(10, 16)), 255);
    // The pass is cleared to transparent, so alpha 0 means the layer left nothing here.
    EXPECT_EQ(qAlpha(image.pixel(54, 16)), 0);
    renderer->unload();
    EXPECT_FALSE(renderer->imageMaskTexture());
}

} // namespace

} // namespace mask_texture_tests
