#include "LayerTestSupport.h"

#include "gpustage/SVTextureTileCache.h"
#include "gpustage/SVTextureTileLoader.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

using layertest::isPhotoRed;
using layertest::largeRedPhoto;
using layertest::LayerGpuTest;

// Red on the left, blue on the right, with a green top-left quarter to tell up from down.
QColor quarters(int x, int y)
{
    if (x < 32 && y < 16)
        return Qt::green;
    return x < 32 ? Qt::red : Qt::blue;
}

TEST_F(LayerGpuTest, anImageLayerDrawsItsPictureOverTheStageTheRightWayUp)
{
    const QString path = writePicture(QStringLiteral("quarters.png"), quarters);
    const auto renderer = make<SVMetalImageLayerRenderer>();
    renderer->setUrl(QUrl::fromLocalFile(path));
    renderer->load();
    ASSERT_TRUE(renderer->isLoaded());
    ASSERT_FALSE(renderer->loadFailed());
    EXPECT_EQ(renderer->physicalSize(), QSizeF(64, 32));
    ASSERT_EQ(renderer->textureTiles().size(), 1u);
    EXPECT_EQ(renderer->layerVertices().size(), 6u);

    const QImage image = drawOnce(*renderer);
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(8, 24), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(56, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(56, 24), QColor(Qt::blue));
}

// A picture of the stage's size without an alpha channel.
QString opaquePicture()
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("opaque.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

// The editing stage's form returns from load() before the photo is decoded, draws nothing of it until its
// tiles arrive on the main queue, then draws it; the waiting form (exports, printed pages) has the picture
// in the frame drawn right after load().
TEST_F(LayerGpuTest, aBackgroundLoadReturnsBeforeTheDecodeWhileTheWaitingOneDrawsThePictureAtOnce)
{
    SVTextureTileCache::shared().purge();
    const QUrl url = QUrl::fromLocalFile(largeRedPhoto());
    const auto staged = make<SVMetalImageLayerRenderer>();
    staged->setLoadsTilesInBackground(true);
    staged->setUrl(url);
    staged->load();
    EXPECT_TRUE(staged->isLoaded());
    EXPECT_FALSE(staged->loadFailed());
    EXPECT_EQ(staged->physicalSize(), QSizeF(4000, 3000)) << "the size comes from the file's header";
    EXPECT_TRUE(staged->isAwaitingTiles());
    EXPECT_TRUE(staged->textureTiles().empty()) << "load() returned before the decode ended";
    EXPECT_EQ(drawOnce(*staged).pixelColor(32, 16).alpha(), 0) << "meanwhile nothing of the picture is drawn";
    ASSERT_TRUE(testsupport::spinUntil([&] { return !staged->isAwaitingTiles(); }));
    EXPECT_FALSE(staged->loadFailed());
    EXPECT_EQ(staged->textureTiles().size(), 1u);
    const QColor arrived = drawOnce(*staged).pixelColor(32, 16);
    EXPECT_TRUE(isPhotoRed(arrived)) << arrived.name(QColor::HexArgb).toStdString();

    SVTextureTileCache::shared().purge();
    const auto waiting = make<SVMetalImageLayerRenderer>();
    EXPECT_FALSE(waiting->loadsTilesInBackground()) << "waiting is the default";
    waiting->setUrl(url);
    waiting->load();
    EXPECT_FALSE(waiting->isAwaitingTiles());
    const QColor drawn = drawOnce(*waiting).pixelColor(32, 16);
    EXPECT_TRUE(isPhotoRed(drawn)) << drawn.name(QColor::HexArgb).toStdString();
    SVTextureTileCache::shared().purge();
}

// A reload of the editing stage's form goes on drawing the picture it had until the new tiles come, also
// through a second reload before they came; a file of another size, and an unload, let the old picture go.
TEST_F(LayerGpuTest, aBackgroundReloadDrawsTheOldPictureUntilTheNewTilesCome)
{
    SVTextureTileCache::shared().purge();
    const QDir folder(testsupport::temporaryFolder());
    // Copies of one file: the same picture under paths the tile cache has not seen, so each is decoded.
    const auto copyOfRed = [&](const QString &name) {
        const QString path = folder.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(largeRedPhoto(), path));
        return QUrl::fromLocalFile(path);
    };
    const auto renderer = make<SVMetalImageLayerRenderer>();
    renderer->setLoadsTilesInBackground(true);
    renderer->setUrl(QUrl::fromLocalFile(largeRedPhoto()));
    renderer->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    ASSERT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16)));

    renderer->setUrl(copyOfRed(QStringLiteral("red-again.jpg")));
    renderer->reloadMedia();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16))) << "the picture goes while the tiles come";
    renderer->setUrl(copyOfRed(QStringLiteral("red-once-more.jpg")));
    renderer->reloadMedia();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16))) << "a second reload loses the picture";
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_EQ(renderer->textureTiles().size(), 1u);
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16)));

    // Another size: the old picture is not drawn at the new one's; the new one comes.
    renderer->setUrl(
        QUrl::fromLocalFile(writePicture(QStringLiteral("blue.png"), [](int, int) { return QColor(Qt::blue); })));
    renderer->reloadMedia();
    EXPECT_FALSE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16), QColor(Qt::blue));

    // An unload while the tiles of a reload are on their way draws nothing, then and after they came.
    renderer->setUrl(QUrl::fromLocalFile(largeRedPhoto()));
    renderer->reloadMedia();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    renderer->setUrl(copyOfRed(QStringLiteral("red-unloaded.jpg")));
    renderer->reloadMedia();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    renderer->unload();
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16).alpha(), 0);
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(drawOnce(*renderer).pixelColor(32, 16).alpha(), 0);
    SVTextureTileCache::shared().purge();
}

// A picture whose header announces more pixels than a picture may have: its size is read at once, its
// decode is refused on the loader's thread. Empty when it cannot be written.
QString tooLargeJpeg()
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("too-large.jpg"));
    QImage small(64, 32, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !small.save(&buffer, "JPEG"))
        return {};
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (frame <= 0)
        return {};
    // Height and width, big-endian, after the marker, the length and the precision: 20000 each.
    for (const qsizetype at : {frame + 5, frame + 7}) {
        bytes[at] = char(20000 >> 8);
        bytes[at + 1] = char(20000 & 0xff);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Tiles that come after their renderer was unloaded are dropped; a request that a purge of the cache let go
// is made again, so the picture still comes; a file that cannot be decoded marks the load failed.
TEST_F(LayerGpuTest, aBackgroundLoadTakesOnlyTheAnswerOfItsOwnLoadAndOutlivesAPurge)
{
    SVTextureTileCache::shared().purge();
    const QUrl url = QUrl::fromLocalFile(largeRedPhoto());
    const auto background = [&] {
        auto renderer = make<SVMetalImageLayerRenderer>();
        renderer->setLoadsTilesInBackground(true);
        renderer->setUrl(url);
        return renderer;
    };
    const auto unloaded = background();
    unloaded->load();
    unloaded->unload();
    EXPECT_FALSE(unloaded->isAwaitingTiles());
    // A second request waits for the same load; its answer is queued after the first one's.
    const auto witness = background();
    witness->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !witness->isAwaitingTiles(); }));
    EXPECT_FALSE(witness->textureTiles().empty());
    EXPECT_TRUE(unloaded->textureTiles().empty()) << "the answer of the load that was ended is dropped";
    EXPECT_FALSE(unloaded->isLoaded());

    SVTextureTileCache::shared().purge();
    const auto purged = background();
    purged->load();
    ASSERT_TRUE(purged->isAwaitingTiles());
    SVTextureTileCache::shared().purge();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !purged->isAwaitingTiles(); }));
    EXPECT_FALSE(purged->loadFailed());
    EXPECT_TRUE(isPhotoRed(drawOnce(*purged).pixelColor(32, 16)));

    const QString broken = tooLargeJpeg();
    ASSERT_FALSE(broken.isEmpty());
    const auto failing = make<SVMetalImageLayerRenderer>();
    failing->setLoadsTilesInBackground(true);
    failing->setUrl(QUrl::fromLocalFile(broken));
    failing->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !failing->isAwaitingTiles(); }));
    EXPECT_TRUE(failing->loadFailed());
    EXPECT_TRUE(failing->loadError().has_value());
    EXPECT_TRUE(failing->textureTiles().empty());
    SVTextureTileCache::shared().purge();
}

// A renderer of the editing stage's form with a small picture of its file at hand, as the layer's thumbnail.
class StandInRenderer : public SVMetalImageLayerRenderer {
public:
    using SVMetalImageLayerRenderer::SVMetalImageLayerRenderer;
    std::optional<QImage> standIn;

protected:
    std::optional<QImage> standInPicture() override { return standIn; }
};

QImage smallGreenPicture()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    return picture;
}

bool isGreen(const QColor &c)
{
    return c.green() > 240 && c.red() < 20 && c.blue() < 20 && c.alpha() == 255;
}

class StandInTest : public LayerGpuTest {
protected:
    // A renderer of the editing stage's form for the file, with the small green picture at hand unless told
    // otherwise; not loaded yet.
    std::shared_ptr<StandInRenderer> standInRenderer(const QString &path, bool withStandIn = true)
    {
        auto renderer = make<StandInRenderer>();
        if (withStandIn)
            renderer->standIn = smallGreenPicture();
        renderer->setLoadsTilesInBackground(true);
        renderer->setUrl(QUrl::fromLocalFile(path));
        return renderer;
    }
};

// While the tiles of a background load are on their way, the stand-in is drawn over the whole picture's
// bounds; the tiles replace it when they come, and it never goes into the cache as the picture's tiles. A
// stand-in offered once the tiles are there, or while a reload draws the old picture, is not taken.
TEST_F(StandInTest, aBackgroundLoadDrawsItsStandInUntilTheTilesCome)
{
    SVTextureTileCache::shared().purge();
    const QUrl url = QUrl::fromLocalFile(largeRedPhoto());
    const auto renderer = standInRenderer(largeRedPhoto());
    renderer->load();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_TRUE(renderer->showsStandInPicture());
    EXPECT_TRUE(renderer->showsPicture());
    ASSERT_EQ(renderer->textureTiles().size(), 1u);
    EXPECT_EQ(renderer->textureTiles().front()->bounds(), QRectF(0, 0, 4000, 3000))
        << "the stand-in lies where the picture's tiles will";
    const QColor standIn = drawOnce(*renderer).pixelColor(32, 16);
    EXPECT_TRUE(isGreen(standIn)) << standIn.name(QColor::HexArgb).toStdString();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_FALSE(renderer->showsStandInPicture());
    const QColor arrived = drawOnce(*renderer).pixelColor(32, 16);
    EXPECT_TRUE(isPhotoRed(arrived)) << arrived.name(QColor::HexArgb).toStdString();
    renderer->offerStandInPicture(smallGreenPicture());
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16))) << "a late stand-in replaced the tiles";

    // A reload keeps drawing the whole old picture rather than the stand-in.
    const QString copy = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("red-stand-in.jpg"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(largeRedPhoto(), copy));
    renderer->setUrl(QUrl::fromLocalFile(copy));
    renderer->reloadMedia();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_FALSE(renderer->showsStandInPicture());
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));

    // Unloaded before its tiles came: the stand-in is not kept in the cache as the picture.
    SVTextureTileCache::shared().purge();
    const auto early = standInRenderer(largeRedPhoto());
    early->load();
    ASSERT_TRUE(early->showsStandInPicture());
    // The cache no longer holds the load under way, so an unload would store what the renderer draws.
    SVTextureTileCache::shared().purge();
    early->unload();
    EXPECT_FALSE(early->showsPicture());
    const auto later = make<SVMetalImageLayerRenderer>();
    later->setUrl(url);
    later->load();
    const QColor loaded = drawOnce(*later).pixelColor(32, 16);
    EXPECT_TRUE(isPhotoRed(loaded)) << loaded.name(QColor::HexArgb).toStdString();
    SVTextureTileCache::shared().purge();
}

// A stand-in offered after the load began (the thumbnail came later) is drawn too; a load that fails lets it
// go, so that nothing is drawn of a file that cannot be read.
TEST_F(StandInTest, aLateStandInIsDrawnAndAFailedLoadDropsIt)
{
    SVTextureTileCache::shared().purge();
    // A copy under a path no earlier load has seen, so that nothing kept from it can serve the load at once.
    const QString unseen = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("late-stand-in.jpg"));
    ASSERT_TRUE(QFile::copy(largeRedPhoto(), unseen));
    const auto renderer = standInRenderer(unseen, false);
    renderer->load();
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_FALSE(renderer->showsPicture());
    renderer->offerStandInPicture(smallGreenPicture());
    EXPECT_TRUE(isGreen(drawOnce(*renderer).pixelColor(32, 16)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_TRUE(isPhotoRed(drawOnce(*renderer).pixelColor(32, 16)));

    const QString broken = tooLargeJpeg();
    ASSERT_FALSE(broken.isEmpty());
    const auto failing = standInRenderer(broken);
    // A file that fails at its header fails at once on an idle loader, maybe before load() returns: the
    // loader's queue is given a whole picture's load first, so that the failure comes while the stand-in is up.
    SVTextureTileLoader::shared().prefetch(unseen, 1, {});
    failing->load();
    ASSERT_TRUE(failing->isAwaitingTiles());
    EXPECT_TRUE(failing->showsStandInPicture());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !failing->isAwaitingTiles(); }));
    EXPECT_TRUE(failing->loadFailed());
    EXPECT_FALSE(failing->showsStandInPicture());
    EXPECT_EQ(drawOnce(*failing).pixelColor(32, 16).alpha(), 0);
    SVTextureTileLoader::shared().dropPrefetched();
    SVTextureTileCache::shared().purge();
}

// The tiles the editing stage draws, handed over, are what the loads of the same picture and values take at
// once until the start drops them, with the cache off as it is while a show plays: no decode, the same
// textures. A renderer that shows only a stand-in hands nothing over.
TEST_F(StandInTest, handedOverTilesAreTakenByTheLoadsUntilDroppedWithTheCacheOff)
{
    SVTextureTileCache::shared().purge();
    const QUrl url = QUrl::fromLocalFile(largeRedPhoto());
    const auto staged = standInRenderer(largeRedPhoto());
    staged->load();
    ASSERT_TRUE(staged->showsStandInPicture());
    staged->handOverTiles();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !staged->isAwaitingTiles(); }));
    SVTextureTileCache::shared().purge();
    SVTextureTileCache::shared().setEnabled(false);
    const auto before = make<SVMetalImageLayerRenderer>();
    before->setUrl(url);
    before->load();
    ASSERT_EQ(before->textureTiles().size(), 1u);
    EXPECT_NE(before->textureTiles().front()->inputTexture(), staged->textureTiles().front()->inputTexture())
        << "a stand-in's renderer handed something over";

    staged->handOverTiles();
    const auto played = make<SVMetalImageLayerRenderer>();
    played->setUrl(url);
    played->load();
    ASSERT_EQ(played->textureTiles().size(), 1u);
    EXPECT_EQ(played->textureTiles().front()->inputTexture(), staged->textureTiles().front()->inputTexture());
    EXPECT_NE(played->textureTiles().front(), staged->textureTiles().front()) << "each renderer has tiles of its own";
    EXPECT_TRUE(isPhotoRed(drawOnce(*played).pixelColor(32, 16)));
    // Another renderer of the same picture meanwhile (a second stage's, late) shares them too, and once they
    // are dropped at the start's end a load decodes again.
    const auto shared = make<SVMetalImageLayerRenderer>();
    shared->setUrl(url);
    shared->load();
    ASSERT_EQ(shared->textureTiles().size(), 1u);
    EXPECT_EQ(shared->textureTiles().front()->inputTexture(), staged->textureTiles().front()->inputTexture());
    SVTextureTileLoader::shared().dropPrefetched();
    const auto again = make<SVMetalImageLayerRenderer>();
    again->setUrl(url);
    again->load();
    ASSERT_EQ(again->textureTiles().size(), 1u);
    EXPECT_NE(again->textureTiles().front()->inputTexture(), staged->textureTiles().front()->inputTexture());
    SVTextureTileCache::shared().setEnabled(true);
    SVTextureTileCache::shared().purge();
}

// A plain renderer given a stand-in in its setup, as a played show's first slide gives its pictures, loads
// in the background with the cache off and draws the stand-in until the tiles come; without one it waits.
TEST_F(StandInTest, aStandInGivenInTheSetupIsDrawnUntilTheTilesComeWithTheCacheOff)
{
    SVTextureTileCache::shared().purge();
    SVTextureTileCache::shared().setEnabled(false);
    const QString unseen = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("played-stand-in.jpg"));
    QFile::remove(unseen);
    ASSERT_TRUE(QFile::copy(largeRedPhoto(), unseen));
    const auto played = make<SVMetalImageLayerRenderer>();
    SVLayerRendererSetup setup = played->setup();
    setup.view = view;
    setup.url = QUrl::fromLocalFile(unseen);
    setup.standInPicture = smallGreenPicture();
    played->setUp(setup);
    played->load();
    EXPECT_TRUE(played->loadsTilesInBackground());
    ASSERT_TRUE(played->isAwaitingTiles());
    EXPECT_TRUE(played->showsStandInPicture());
    const QColor first = drawOnce(*played).pixelColor(32, 16);
    EXPECT_TRUE(isGreen(first)) << first.name(QColor::HexArgb).toStdString();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !played->isAwaitingTiles(); }));
    EXPECT_FALSE(played->showsStandInPicture());
    const QColor arrived = drawOnce(*played).pixelColor(32, 16);
    EXPECT_TRUE(isPhotoRed(arrived)) << arrived.name(QColor::HexArgb).toStdString();

    const auto waiting = make<SVMetalImageLayerRenderer>();
    waiting->setUrl(QUrl::fromLocalFile(unseen));
    waiting->load();
    EXPECT_FALSE(waiting->loadsTilesInBackground());
    EXPECT_TRUE(isPhotoRed(drawOnce(*waiting).pixelColor(32, 16)));
    SVTextureTileCache::shared().setEnabled(true);
    SVTextureTileCache::shared().purge();
}

} // namespace

// What an image layer covers opaquely, in device coordinates of the 64 x 32 pass: its picture less the
// soft band along its edges (a layer pixel wide at zoom 1), placed by its transform; nothing where the
// picture, the opacity, the turn or an effect lets what lies beneath show. Where it claims a part, every
// pixel that a draw would leave alone there is opaque after the layer's own draw.
TEST_F(LayerGpuTest, anImageLayerTellsWhatItCoversOpaquely)
{
    SVLayerEffectValues chromaKey;
    chromaKey.chromaKey.enabled = true;
    SVLayerEffectValues added;
    added.blendMode.enabled = true;
    added.blendMode.mode = SVBlendMode::add;
    const QString translucent = writePicture(QStringLiteral("translucent.png"),
                                             [](int x, int) { return QColor(0, 0, 255, x < 8 ? 128 : 255); });
    const struct {
        const char *name;
        QString path;
        SVLayerEffectValues effects;
        double opacity;
        SVTransform::Values transform;
        std::optional<QRectF> covered;
    } cases[] = {
        {"at the stage's size",
         opaquePicture(),
         {},
         1.0,
         {},
         QRectF(QPointF(-31 / 32.0, -15 / 16.0), QPointF(31 / 32.0, 15 / 16.0))},
        {"zoomed and moved",
         opaquePicture(),
         {},
         1.0,
         {16, 0, 2, 0},
         QRectF(QPointF(-47 / 32.0, -31 / 16.0), QPointF(79 / 32.0, 31 / 16.0))},
        {"a right angle round",
         opaquePicture(),
         {},
         1.0,
         {0, 0, 1, 90},
         QRectF(QPointF(-15 / 32.0, -31 / 16.0), QPointF(15 / 32.0, 31 / 16.0))},
        {"turned off the axes", opaquePicture(), {}, 1.0, {0, 0, 1, 10}, std::nullopt},
        {"at half opacity", opaquePicture(), {}, 0.5, {}, std::nullopt},
        {"with an alpha channel", translucent, {}, 1.0, {}, std::nullopt},
        {"keyed", opaquePicture(), chromaKey, 1.0, {}, std::nullopt},
        {"added to what lies beneath", opaquePicture(), added, 1.0, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto renderer = make<SVMetalImageLayerRenderer>(c.effects);
        renderer->setUrl(QUrl::fromLocalFile(c.path));
        renderer->load();
        ASSERT_TRUE(renderer->isLoaded()) << c.name;
        const SVLayerDrawContext frame = testsupport::drawContext(nullptr, 0.0, c.opacity, c.transform, c.transform,
                                                                  std::nullopt, SVLayerSelectionStyle::none);
        const std::optional<QRectF> covered = renderer->opaqueRect(frame);
        ASSERT_EQ(covered.has_value(), c.covered.has_value()) << c.name;
        if (!covered)
            continue;
        EXPECT_NEAR(covered->left(), c.covered->left(), 1e-4) << c.name;
        EXPECT_NEAR(covered->right(), c.covered->right(), 1e-4) << c.name;
        EXPECT_NEAR(covered->top(), c.covered->top(), 1e-4) << c.name;
        EXPECT_NEAR(covered->bottom(), c.covered->bottom(), 1e-4) << c.name;
        beginPass();
        renderer->draw(frame);
        const auto encoder = metal->renderCommandEncoder();
        encoder->setHiddenRect(covered);
        const QRect kept = encoder->hiddenPixels();
        const QImage image = metal->incomingStageTexture()->readImage();
        endPass();
        EXPECT_FALSE(kept.isEmpty()) << c.name;
        for (int y = kept.top(); y <= kept.bottom(); ++y)
            for (int x = kept.left(); x <= kept.right(); ++x)
                ASSERT_EQ(image.pixelColor(x, y).alpha(), 255) << c.name << " at " << x << ", " << y;
    }
}

// Where the pass lies wholly or for the most part inside what the layer covers opaquely, that part is drawn
// by the layer's program without the soft edge, the mask and the highlight (the band round it by the whole
// program), and the picture is the same to the last bit as the one its whole program draws.
TEST_F(LayerGpuTest, aLayerCoveringThePassDrawsTheSamePictureWithoutItsEdgeAndMask)
{
    // Noise, so that every pixel has a colour of its own and any change of the sampling shows.
    QImage noise(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            const unsigned h = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
            noise.setPixelColor(x, y, QColor(int(h % 251), int((h / 251) % 241), int((h / 60491) % 239)));
        }
    const QString noisy = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("noisy.png"));
    ASSERT_TRUE(noise.save(noisy));
    const struct {
        const char *name;
        SVTransform::Values transform;
        // Whether the covering form draws the pass or most of it.
        bool plainly;
    } cases[] = {
        {"zoomed", {0, 0, 1.5, 0}, true},
        {"zoomed and moved", {3, -2, 1.7, 0}, true},
        {"a right angle round", {0, 0, 2.5, 90}, true},
        {"at the stage's size: the soft edge shows along its edges", {}, true},
        {"zoomed and moved off an edge", {20, 0, 1.5, 0}, true},
        {"moved half off an edge", {40, 0, 1, 0}, false},
        {"turned off the axes", {0, 0, 3, 10}, false},
    };
    for (const auto &c : cases) {
        const auto renderer = make<SVMetalImageLayerRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(noisy));
        renderer->load();
        ASSERT_TRUE(renderer->isLoaded()) << c.name;
        const SVLayerDrawContext frame = testsupport::drawContext(nullptr, 0.0, 1.0, c.transform, c.transform,
                                                                  std::nullopt, SVLayerSelectionStyle::none);
        const auto drawn = [&](bool plainly) {
            renderer->setDrawsCoveredTargetsPlainly(plainly);
            // Over a colour, so that a part drawn plainly that did not cover shows.
            beginPass({0.25, 0.5, 0.75, 1});
            renderer->draw(frame);
            const QImage image = metal->incomingStageTexture()->readImage();
            endPass();
            return image;
        };
        const QImage whole = drawn(false);
        EXPECT_FALSE(renderer->coveringLayerPipeline()) << c.name;
        const QImage plain = drawn(true);
        EXPECT_EQ(bool(renderer->coveringLayerPipeline()), c.plainly) << c.name;
        EXPECT_EQ(plain, whole) << c.name;
    }
}

// The copy a layer's frames sample, as a share of the decoded picture: sized for the largest zoom of its
// keyframes on the frame, an export's to the next quarter octave, a stage's to the next power of two and at
// least for the stage's own pixels, never above the decoded size nor below 1/64; none (the mip chain) where
// the zoom varies by more than two octaves or the frame is unknown. An export's copy keeps only the band its
// largest zoom shows, a stage's the whole band.
TEST(ImageLayerRendererSampling, theCopyIsSizedForTheLargestZoomTheFrameShows)
{
    using Keyframes = std::vector<SVTransform::Values>;
    const auto zooms = [](std::initializer_list<double> values) {
        Keyframes keyframes;
        for (const double zoom : values)
            keyframes.push_back({0, 0, zoom, 0});
        return keyframes;
    };
    const double quarterOctave = std::exp2(-0.25);
    const struct {
        const char *name;
        Keyframes keyframes;
        double compensation;
        std::optional<double> density;
        bool fixedFrame;
        std::optional<double> scale;
        double band = 1;
    } cases[] = {
        {"a still at a quarter, exactly a step", zooms({0.25}), 1, 1.0, true, 0.25},
        // 6000-pixel photos at 1080p, decoded at half: 0.384 / 0.5 = 0.768 of the decode.
        {"the reference job's pan-zoom in an export", zooms({0.32, 0.384}), 0.5, 1.0, true, quarterOctave,
         0.768 / quarterOctave},
        {"the same on a stage", zooms({0.32, 0.384}), 0.5, 1.0, false, 1.0},
        {"a still on a small stage, copied for the stage's own pixels", zooms({0.4}), 1, 0.5, false, 0.5},
        {"a still on a large stage", zooms({0.4}), 1, 2.0, false, 1.0},
        {"a still on a stage, between two powers of two", zooms({0.3}), 1, 1.0, false, 0.5},
        {"shown beyond the decoded size", zooms({1.5}), 1, 1.0, true, 1.0},
        {"just under the decoded size: no copy, nothing to cut", zooms({0.9}), 1, 1.0, true, 1.0},
        {"two octaves of zoom, still one copy", zooms({0.1, 0.4}), 1, 1.0, true, std::exp2(-1.25),
         0.4 / std::exp2(-1.25)},
        {"more than two octaves", zooms({0.1, 0.41}), 1, 1.0, true, std::nullopt},
        {"almost nothing of it shown: no less than the quarter octave's share", zooms({0.001}), 1, 1.0, true, 1.0 / 64,
         quarterOctave},
        {"no frame known", zooms({0.25}), 1, std::nullopt, true, std::nullopt},
        {"no keyframes", {}, 1, 1.0, true, std::nullopt},
        {"a zoom of 0", zooms({0.0, 0.5}), 1, 1.0, true, std::nullopt},
        {"a zoom that is not a number", zooms({std::nan(""), 0.5}), 1, 1.0, true, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto copy =
            SVMetalImageLayerRenderer::prefilteredCopyFor(c.keyframes, c.compensation, c.density, c.fixedFrame);
        ASSERT_EQ(copy.has_value(), c.scale.has_value()) << c.name;
        if (copy) {
            EXPECT_NEAR(copy->scale, *c.scale, 1e-9) << c.name;
            EXPECT_NEAR(copy->band, c.band, 1e-9) << c.name;
        }
    }
    // A copy takes the mip chain's place and keeps the deflicker's pre-blur; without one the chain stays.
    const SVImageObject::DeflickerValues deflicker;
    const SVTextureTileCache::Options copied = SVMetalImageLayerRenderer::tileOptionsFor(
        deflicker, true, true, SVMetalImageLayerRenderer::PrefilteredCopy{0.5, 0.9});
    EXPECT_FALSE(copied.mipmapped);
    EXPECT_TRUE(copied.deflickered);
    EXPECT_TRUE(copied.deflickerScaledToDecode);
    EXPECT_EQ(copied.prefilteredScale, 0.5);
    EXPECT_EQ(copied.prefilteredBand, 0.9);
    const SVTextureTileCache::Options chained = SVMetalImageLayerRenderer::tileOptionsFor(deflicker, true, true);
    EXPECT_TRUE(chained.mipmapped);
    EXPECT_TRUE(chained.deflickered);
}

// The editing stage's form, resized so that its picture's copy is too small (or larger than its stage's own
// pixels want), loads the copy of the new size in the background and draws the one it has meanwhile; a
// resize that the copy still serves loads nothing.
TEST_F(LayerGpuTest, aStageResizedPastItsPicturesCopyLoadsANewOne)
{
    SVTextureTileCache::shared().purge();
    // Four times the stage's size, shown at a quarter: a copy of the stage's size.
    const QString path = writePicture(
        QStringLiteral("resized.png"), [](int x, int y) { return QColor(x % 256, y % 256, 90); },
        QSize(4 * stageWidth, 4 * stageHeight));
    const auto renderer = make<SVMetalImageLayerRenderer>();
    renderer->setLoadsTilesInBackground(true);
    renderer->setTransformValues({{0, 0, 0.25, 0}});
    renderer->setUrl(QUrl::fromLocalFile(path));
    renderer->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    ASSERT_EQ(renderer->textureTiles().size(), 1u);
    const auto copySize = [&] {
        const auto texture = renderer->textureTiles().front()->inputTexture();
        return QSize(texture->width(), texture->height());
    };
    EXPECT_EQ(copySize(), QSize(stageWidth, stageHeight));
    EXPECT_EQ(renderer->textureTiles().front()->inputTexture()->levelCount(), 1);
    EXPECT_EQ(renderer->textureTiles().front()->bounds(), QRectF(0, 0, 4 * stageWidth, 4 * stageHeight));

    const auto resize = [&](QSizeF size) {
        metal->setViewSize(size);
        metal->updateIntermediateTextures(size);
        renderer->resize(size);
    };
    // Smaller than the stage: the copy made for the stage's own pixels serves.
    resize(QSizeF(48, 24));
    EXPECT_FALSE(renderer->isAwaitingTiles());
    resize(QSizeF(2 * stageWidth, 2 * stageHeight));
    ASSERT_TRUE(renderer->isAwaitingTiles());
    EXPECT_TRUE(renderer->showsPicture()) << "the old copy goes before the new one comes";
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_EQ(copySize(), QSize(2 * stageWidth, 2 * stageHeight));
    // Back to a quarter of the stage's size: the stage's own copy again (still in the cache), not a quarter
    // of it.
    resize(QSizeF(stageWidth / 4, stageHeight / 4));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    EXPECT_EQ(copySize(), QSize(stageWidth, stageHeight));
    SVTextureTileCache::shared().purge();
}
