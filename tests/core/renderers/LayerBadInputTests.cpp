/*
 * Gives image layers input they cannot use (a missing, garbage or oversized picture, an absent
 * film image, a shader that does not compile) and checks that each failure is reported while
 * drawing goes on. One helper runs the renderer's whole setup in order and loads the file, after
 * which a test reads error state, captured log lines and pixels of a small stage. The log capture
 * starts before the load, since the messages come while the renderer is built, loaded or drawn.
 * The last test looks at the shared tile cache instead, and what renderers of one file take from
 * it.
 */
#include "LayerTestSupport.h"
#include "support/DrawContext.h"

#include "gpustage/SVTextureTileCache.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QDirIterator>
#include <QFile>
#include <QtEndian>

namespace {

using layertest::LayerGpuTest;
using layertest::RenderLogCapture;
using Effects = SVLayerEffectValues;

// Effects go in before the pipelines are built, because the shader switches and blending follow
// from them, and the URL before the load that reads it. A failed load still returns the renderer,
// so callers must look at its error state themselves.
std::shared_ptr<SVMetalImageLayerRenderer> loadedFrom(LayerGpuTest *, const std::shared_ptr<SVStageViewProtocol> &view,
                                                      const SVSettings::Values &settings, const QString &path,
                                                      const Effects &effects = {})
{
    auto renderer = std::make_shared<SVMetalImageLayerRenderer>(settings);
    renderer->setView(view);
    renderer->setEffectValues(effects);
    renderer->createSpecializedRenderingPipelines();
    renderer->setUrl(QUrl::fromLocalFile(path));
    renderer->load();
    return renderer;
}

// The CRC of PNG chunks.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast to unsigned matters: a negative char would otherwise be sign-extended and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives all ones or all zeros, so the polynomial is
        // mixed in only when the bit shifted out was set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header announces a picture of that size and that holds no pixels.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // The type letters are part of the buffer because a chunk's CRC covers type and data, though
    // not the length.
    QByteArray header("IHDR");
    quint32 big[2] = {qToBigEndian(width), qToBigEndian(height)};
    header.append(reinterpret_cast<const char *>(big), 8);
    // The explicit length keeps the zero bytes; without it the append would stop at the first one.
    header.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png](const QByteArray &typeAndData) {
        // The length field counts the data alone, so the four type letters come off: the 17 bytes
        // of the header chunk give 13, and the bare end chunk gives 0.
        const quint32 length = qToBigEndian(quint32(typeAndData.size() - 4));
        const quint32 crc = qToBigEndian(crc32(typeAndData));
        png.append(reinterpret_cast<const char *>(&length), 4);
        png.append(typeAndData);
        png.append(reinterpret_cast<const char *>(&crc), 4);
    };
    chunk(header);
    // A reader stops at the first data chunk to learn the size; the pixels are never there.
    chunk(QByteArray("IDAT\x78\x9c\x03\x00\x00\x00\x00\x01", 12));
    chunk(QByteArray("IEND"));
    return png;
}

class LayerBadInputTest : public LayerGpuTest {};

TEST_F(LayerBadInputTest, aPictureThatCannotBeShownIsReportedAndTheOtherLayersStillDraw)
{
    const QString good = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
    const QString garbage = QDir(folder()).filePath(QStringLiteral("garbage.png"));
    const QString huge = QDir(folder()).filePath(QStringLiteral("huge.png"));
    {
        // The inner block closes both files on leaving it, so their bytes are on disk before a
        // renderer opens them.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        QFile big(huge);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // The file itself holds just 65 bytes; the announced 17000 x 17000 has to be what gets it
        // refused, hence a different reason from the garbage file.
        big.write(pngHeader(17000, 17000));
    }
    // The reason is a fragment of the message, looked for both in the renderer's error and in the
    // log.
    struct Case {
        QString path;
        QString reason;
    };
    const std::vector<Case> cases = {
        {QDir(folder()).filePath(QStringLiteral("missing.png")), QStringLiteral("failed to load image from")},
        {garbage, QStringLiteral("failed to load image from")},
        {huge, QStringLiteral("more than the")},
    };
    for (const Case &c : cases) {
        RenderLogCapture log;
        const auto bad = loadedFrom(this, view, settings(), c.path);
        // A failed load counts as finished: loaded and failed are both true, and there are no
        // tiles.
        EXPECT_TRUE(bad->isLoaded()) << c.path.toStdString();
        EXPECT_TRUE(bad->loadFailed()) << c.path.toStdString();
        // This one stops the test, as the next line dereferences the optional.
        ASSERT_TRUE(bad->loadError()) << c.path.toStdString();
        EXPECT_TRUE(bad->loadError()->contains(c.reason)) << bad->loadError()->toStdString();
        EXPECT_FALSE(log.linesContaining(c.reason).isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(bad->textureTiles().empty());

        const auto other = loadedFrom(this, view, settings(), good);
        // Both layers share one pass with the broken one drawn first, so a draw that upset the
        // pass would show in the white layer after it.
        beginPass();
        SVTransform::Values still;
        bad->draw(testsupport::drawContext(nullptr, 0, 1, still, still, std::nullopt, SVLayerSelectionStyle::none));
        other->draw(testsupport::drawContext(nullptr, 0, 1, still, still, std::nullopt, SVLayerSelectionStyle::none));
        EXPECT_EQ(endPass().pixelColor(32, 16), QColor(Qt::white)) << c.path.toStdString();
    }
}

TEST_F(LayerBadInputTest, withoutTheFilmImageTheFilmLookDrawsWithoutGrainAndSaysSoOnce)
{
    SVMetalContext::Resources resources;
    resources.filmEffectImage = QDir(folder()).filePath(QStringLiteral("no-film.png"));
    useContext(SVMetalContext::make(device, platform::gpu::PixelFormat::bgra8, resources));
    // Confirms the starting point: the context exists, but without a film texture.
    ASSERT_FALSE(metal->filmEffectTexture());
    const QString path = writePicture(QStringLiteral("grey.png"), [](int, int) { return QColor(128, 128, 128); });
    Effects effects;
    layertest::filmOf(effects.film, 1.0, 1.0, 1.0);
    RenderLogCapture log;
    const auto renderer = loadedFrom(this, view, settings(), path, effects);
    // Two frames are drawn to show that the message is not repeated per frame, and that the grey
    // comes through unaltered although the film look is on.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16), QColor(128, 128, 128));
    EXPECT_EQ(log.linesContaining(QStringLiteral("film effect image is missing")).size(), 1);
}

TEST_F(LayerBadInputTest, aLayerShaderThatDoesNotCompileIsReportedAndDrawsNothing)
{
    const QString root = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("shaders"));
    ASSERT_TRUE(QDir().mkpath(root));
    // The whole shader folder is copied so that only the one file broken below differs from the
    // working set.
    for (QDirIterator it(QStringLiteral(":/slidovia/shaders")); it.hasNext();) {
        const QString source = it.next();
        ASSERT_TRUE(QFile::copy(source, QDir(root).filePath(it.fileName())));
    }
    QFile broken(QDir(root).filePath(QStringLiteral("fragmentLayer.glsl")));
    // Files copied out of Qt resources are read-only, so the open for writing would fail without
    // this.
    broken.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("void main() { this is not GLSL }\n");
    // Closing flushes the broken source before the new context and its renderers read the folder.
    broken.close();
    SVMetalContext::Resources resources;
    resources.shaderRoot = root;
    useContext(SVMetalContext::make(device, platform::gpu::PixelFormat::bgra8, resources));

    RenderLogCapture log;
    const QString path = writePicture(QStringLiteral("white.png"), [](int, int) { return QColor(Qt::white); });
    const auto renderer = loadedFrom(this, view, settings(), path);
    ASSERT_TRUE(renderer->pipelineError());
    EXPECT_TRUE(renderer->pipelineError()->contains(QStringLiteral("fragmentLayer")));
    EXPECT_FALSE(log.linesContaining(QStringLiteral("createSpecializedRenderingPipelines")).isEmpty());
    EXPECT_FALSE(renderer->layerPipeline());
    EXPECT_TRUE(renderer->shadowPipeline()) << "the other pipelines are still built";
    // The pass is cleared to opaque blue, so blue at the centre means that the layer drew nothing.
    EXPECT_EQ(drawOnce(*renderer, 1.0, {0, 0, 1, 1}).pixelColor(32, 16), QColor(Qt::blue));
}

// A renderer whose tiles carry an intermediate texture, as a pre-applied effect makes them.
class IntermediateImageRenderer : public SVMetalImageLayerRenderer {
public:
    using SVMetalImageLayerRenderer::SVMetalImageLayerRenderer;
    // One intermediate on top of the input texture makes two textures per tile, which the test
    // below counts.
    int neededIntermediateTextureCount() const override { return 1; }
};

TEST_F(LayerBadInputTest, renderersOfOneFileShareInputTexturesButNeverTheirTilesOrIntermediates)
{
    // Starts from an empty cache, as entries left by another test could otherwise decide what is
    // shared here.
    SVTextureTileCache::shared().purge();
    const QString path = writePicture(QStringLiteral("shared.png"), [](int x, int) { return QColor(x * 4, 0, 0); });
    const auto first = loadedFrom(this, view, settings(), path);
    auto second = std::make_shared<IntermediateImageRenderer>(settings());
    second->setView(view);
    second->createSpecializedRenderingPipelines();
    second->setUrl(QUrl::fromLocalFile(path));
    second->load();
    ASSERT_EQ(first->textureTiles().size(), 1u);
    ASSERT_EQ(second->textureTiles().size(), 1u);
    // Tiles and textures are compared by identity: two tile objects, one input texture behind
    // both.
    EXPECT_NE(first->textureTiles()[0], second->textureTiles()[0]);
    EXPECT_EQ(first->textureTiles()[0]->inputTexture(), second->textureTiles()[0]->inputTexture());
    EXPECT_EQ(second->textureTiles()[0]->textures().size(), 2u);
    EXPECT_EQ(first->textureTiles()[0]->textures().size(), 1u);

    // A blur changes pixels: that layer decodes a texture of its own.
    Effects blur;
    // Enabling the blur is enough to turn texture caching off for the layer, whatever its amount.
    blur.blur.enabled = true;
    const auto blurred = loadedFrom(this, view, settings(), path, blur);
    EXPECT_FALSE(blurred->allowTextureCaching());
    ASSERT_EQ(blurred->textureTiles().size(), 1u);
    EXPECT_NE(blurred->textureTiles()[0]->inputTexture(), first->textureTiles()[0]->inputTexture());
    SVTextureTileCache::shared().purge();
}

} // namespace
