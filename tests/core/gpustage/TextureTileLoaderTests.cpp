#include "StageTestSupport.h"

#include "gpustage/SVTextureTileLoader.h"

#include "platform/gpu/GpuError.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <cmath>
#include <future>

using platform::gpu::GpuError;
using stagetest::StageGpuTest;

namespace {

// The PNG chunk checksum (CRC-32, polynomial 0xEDB88320).
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header announces `width` x `height` pixels but holds no image data worth the name.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray out;
        const quint32 length = quint32(data.size());
        out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
        const QByteArray body = type + data;
        out.append(body);
        const quint32 crc = crc32Of(body);
        out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return out;
    };
    QByteArray ihdr;
    for (const quint32 v : {width, height})
        ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    // The reader learns the size from the header before the first data chunk; the data itself is junk.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, 'x')) +
           chunk("IEND", {});
}

QString write(const QString &name, const QByteArray &bytes)
{
    const QString path = testsupport::temporaryFolder() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 20, y * 30, 100));
    const QString path = testsupport::temporaryFolder() + "/picture.png";
    image.save(path);
    return path;
}

struct Loaded {
    std::shared_ptr<SVTextureTileCache::Tiles> tiles;
    std::optional<QString> error;
};

Loaded load(SVTextureTileCache &cache, const QString &path, double scale, SVTextureTileCache::Options options)
{
    std::promise<Loaded> promise;
    auto future = promise.get_future();
    SVTextureTileLoader::shared().load(
        cache, path, scale, options,
        [&promise](std::shared_ptr<SVTextureTileCache::Tiles> tiles, std::optional<QString> error) {
            promise.set_value({std::move(tiles), std::move(error)});
        });
    return future.get();
}

} // namespace

TEST(TextureTileLoader, DecodeRefusesPicturesOverTheCapAndUnreadableFilesWithTheirOwnErrors)
{
    struct Case {
        QString path;
        GpuError::Code code;
        const char *inMessage;
    };
    const Case cases[] = {
        {write("huge.png", pngHeaderOnly(20000, 20000)), GpuError::Code::imageTooLarge, "20000 x 20000"},
        {write("garbage.jpg", "not a picture at all"), GpuError::Code::unreadableImage, "garbage.jpg"},
        {testsupport::temporaryFolder() + "/missing.png", GpuError::Code::unreadableImage, "missing.png"},
    };
    for (const Case &c : cases) {
        try {
            SVTextureTileLoader::decode(c.path, 1);
            ADD_FAILURE() << c.path.toStdString() << " decoded";
        } catch (const GpuError &error) {
            EXPECT_EQ(error.code(), c.code) << c.path.toStdString();
            EXPECT_TRUE(error.message().contains(c.inMessage)) << error.what();
        }
    }
    const QImage half = SVTextureTileLoader::decode(picture(10, 6), 0.5);
    EXPECT_EQ(half.size(), QSize(5, 3));
}

TEST_F(StageGpuTest, UploadCutsTheImageIntoTilesWithinTheTextureLimit)
{
    const QImage image = SVTextureTileLoader::decode(picture(10, 6), 1);
    const auto tiles = SVTextureTileLoader::upload(image, "/p.png", 4, {false, false});
    ASSERT_EQ(tiles.size(), 6u);
    struct Case {
        std::size_t index;
        QRectF bounds;
        bool left, right, top, bottom;
    };
    for (const Case &c :
         {Case{0, QRectF(0, 0, 4, 4), true, false, true, false}, Case{2, QRectF(8, 0, 2, 4), false, true, true, false},
          Case{4, QRectF(4, 4, 4, 2), false, false, false, true},
          Case{5, QRectF(8, 4, 2, 2), false, true, false, true}}) {
        const SVTextureTile &tile = *tiles[c.index];
        EXPECT_EQ(tile.bounds(), c.bounds) << c.index;
        EXPECT_EQ(tile.wantsLeftMargin(), c.left) << c.index;
        EXPECT_EQ(tile.wantsRightMargin(), c.right) << c.index;
        EXPECT_EQ(tile.wantsTopMargin(), c.top) << c.index;
        EXPECT_EQ(tile.wantsBottomMargin(), c.bottom) << c.index;
        EXPECT_EQ(tile.inputTexture()->width(), int(c.bounds.width()));
        EXPECT_EQ(tile.path(), "/p.png");
    }
    // The last tile's first texel is pixel (8, 4) of the picture.
    EXPECT_EQ(tiles[5]->inputTexture()->readImage().pixelColor(0, 0), QColor(160, 120, 100));
    // With mipmaps every tile gets its full chain.
    const auto mipmapped = SVTextureTileLoader::upload(image, "/p.png", 4, {true, false});
    EXPECT_EQ(mipmapped[0]->inputTexture()->levelCount(), 3);
    EXPECT_EQ(mipmapped[5]->inputTexture()->levelCount(), 2);
}

// Without mipmaps a tile can hold a copy of its piece prefiltered to a share of its size: one level, the
// bounds still in the decoded picture's pixels, each texel the Lanczos resample of what it covers (on a
// ramp, the ramp's value at its centre).
TEST_F(StageGpuTest, APrefilteredUploadHoldsASmallerCopyOfEachPiece)
{
    QImage ramp(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixelColor(x, y, QColor(5 * x + 20, 100, 8 * y + 10));
    const auto tiles = SVTextureTileLoader::upload(ramp, "/ramp.png", 32, {false, false, false, 0.5});
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->bounds(), QRectF(0, 0, 32, 24));
    EXPECT_EQ(tiles[1]->bounds(), QRectF(32, 0, 8, 24));
    const auto copy = tiles[0]->inputTexture();
    EXPECT_EQ(QSize(copy->width(), copy->height()), QSize(16, 12));
    EXPECT_EQ(copy->levelCount(), 1);
    EXPECT_EQ(tiles[1]->inputTexture()->width(), 4);
    // Texel (5, 4) covers pixels 10 and 11 across, 8 and 9 down: their centre is at 11, 9.
    const QColor texel = copy->readImage().pixelColor(5, 4);
    EXPECT_NEAR(texel.red(), 5 * 10.5 + 20, 1);
    EXPECT_NEAR(texel.blue(), 8 * 8.5 + 10, 1);

    // A copy of the whole size is the piece itself, unless it is deflickered: noise then loses much of its
    // spread under the pre-blur (0.75 of a pixel).
    QImage noise(64, 64, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int v = int(seed >> 24);
            noise.setPixelColor(x, y, QColor(v, v, v));
        }
    const auto spread = [](const QImage &image) {
        double sum = 0, squares = 0;
        const int n = image.width() * image.height();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double v = image.pixelColor(x, y).red();
                sum += v;
                squares += v * v;
            }
        return std::sqrt(squares / n - (sum / n) * (sum / n));
    };
    const QImage whole =
        SVTextureTileLoader::upload(noise, "/n.png", 64, {false, false, false, 1.0})[0]->inputTexture()->readImage();
    EXPECT_EQ(whole.convertToFormat(QImage::Format_RGB32), noise.convertToFormat(QImage::Format_RGB32));
    const QImage blurred =
        SVTextureTileLoader::upload(noise, "/n.png", 64, {false, true, false, 1.0})[0]->inputTexture()->readImage();
    EXPECT_LT(spread(blurred), 0.6 * spread(noise)) << spread(blurred) << " against " << spread(noise);

    // A copy keeping part of its band is that copy: noise shrunk by 1.25 loses more of its spread with 0.8 of
    // the band than with all of it.
    const auto copyOfNoise = [&](double band) {
        return SVTextureTileLoader::upload(noise, "/n.png", 64, {false, false, false, 0.8, band})[0]
            ->inputTexture()
            ->readImage();
    };
    const QImage wholeBand = copyOfNoise(1.0);
    const QImage partOfBand = copyOfNoise(0.8);
    EXPECT_EQ(partOfBand.size(), QSize(51, 51));
    EXPECT_LT(spread(partOfBand), 0.9 * spread(wholeBand)) << spread(partOfBand) << " against " << spread(wholeBand);
}

TEST(TextureTileLoader, LoadsOffTheCallersThreadThroughTheCacheAndReportsFailures)
{
    SVTextureTileCache cache([](double, std::function<void()>) {});
    const QString path = picture(10, 6);
    const Loaded first = load(cache, path, 1, {});
    ASSERT_TRUE(first.tiles) << first.error.value_or("").toStdString();
    EXPECT_EQ(first.tiles->physicalSize, QSizeF(10, 6));
    ASSERT_EQ(first.tiles->textureTiles.size(), 1u);
    EXPECT_EQ(cache.entryCount(), 1);
    // The second load is answered by the cache with the same input texture.
    const Loaded second = load(cache, path, 1, {});
    ASSERT_TRUE(second.tiles);
    EXPECT_EQ(second.tiles->textureTiles[0]->inputTexture(), first.tiles->textureTiles[0]->inputTexture());

    const Loaded failed = load(cache, write("huge.png", pngHeaderOnly(30000, 30000)), 1, {});
    EXPECT_FALSE(failed.tiles);
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(failed.error->contains("30000 x 30000"));
    EXPECT_EQ(cache.entryCount(), 1);

    cache.setEnabled(false);
    const Loaded uncached = load(cache, path, 0.5, {});
    ASSERT_TRUE(uncached.tiles);
    EXPECT_EQ(uncached.tiles->physicalSize, QSizeF(5, 3));
    EXPECT_EQ(cache.entryCount(), 1);
}

// A prefetched picture answers the next load of its key, once, with the cache off and even when the file has
// gone since; a dropped or failed prefetch leaves the load to do the work (and report the failure) itself.
TEST(TextureTileLoader, APrefetchAnswersTheNextLoadOfItsKeyOnce)
{
    SVTextureTileCache cache([](double, std::function<void()>) {});
    cache.setEnabled(false);
    SVTextureTileLoader &loader = SVTextureTileLoader::shared();
    // A load of another key queues behind a prefetch: once it is answered, the prefetch has ended.
    const auto prefetchAndWait = [&](const QString &path) {
        loader.prefetch(path, 0.5, {});
        ASSERT_TRUE(load(cache, picture(4, 4), 1, {}).tiles);
    };

    const QString taken = write("taken.png", {});
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QFile::copy(picture(10, 6), taken));
    prefetchAndWait(taken);
    ASSERT_TRUE(QFile::remove(taken));
    const Loaded first = load(cache, taken, 0.5, {});
    ASSERT_TRUE(first.tiles) << first.error.value_or("").toStdString();
    EXPECT_EQ(first.tiles->physicalSize, QSizeF(5, 3));
    const Loaded second = load(cache, taken, 0.5, {});
    EXPECT_FALSE(second.tiles);
    EXPECT_TRUE(second.error);

    const QString dropped = write("dropped.png", {});
    ASSERT_TRUE(QFile::remove(dropped));
    ASSERT_TRUE(QFile::copy(picture(10, 6), dropped));
    prefetchAndWait(dropped);
    loader.dropPrefetched();
    ASSERT_TRUE(QFile::remove(dropped));
    EXPECT_FALSE(load(cache, dropped, 0.5, {}).tiles);

    const QString huge = write("huge.png", pngHeaderOnly(30000, 30000));
    loader.prefetch(huge, 0.5, {});
    const Loaded failed = load(cache, huge, 0.5, {});
    EXPECT_FALSE(failed.tiles);
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(failed.error->contains("30000 x 30000"));
}

// Tiles kept from elsewhere answer the loads of their key before load() returns, on the caller's thread, with
// the cache off and the file gone, until they are dropped; a prefetch of the key that ends later leaves them be.
TEST(TextureTileLoader, KeptTilesAnswerEveryLoadAtOnceUntilDropped)
{
    SVTextureTileCache cache([](double, std::function<void()>) {});
    cache.setEnabled(false);
    SVTextureTileLoader &loader = SVTextureTileLoader::shared();
    const QString kept = write("kept.png", {});
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(QFile::copy(picture(10, 6), kept));
    const Loaded made = load(cache, kept, 1, {});
    ASSERT_TRUE(made.tiles);
    loader.prefetch(kept, 1, {});
    loader.keep(kept, 1, {}, made.tiles);
    ASSERT_TRUE(QFile::remove(kept));

    std::shared_ptr<SVTextureTileCache::Tiles> answered;
    bool returned = false;
    bool answeredBeforeReturn = false;
    loader.load(cache, kept, 1, {},
                [&](std::shared_ptr<SVTextureTileCache::Tiles> tiles, const std::optional<QString> &) {
                    answeredBeforeReturn = !returned;
                    answered = std::move(tiles);
                });
    returned = true;
    EXPECT_TRUE(answeredBeforeReturn);
    EXPECT_EQ(answered, made.tiles);
    // Once the prefetch has ended (a load of another key queues behind it), the kept tiles still answer: a
    // second stage that asks for the same picture late shares them, and the one they were kept for still
    // finds them after it.
    ASSERT_TRUE(load(cache, picture(4, 4), 1, {}).tiles);
    EXPECT_EQ(load(cache, kept, 1, {}).tiles, made.tiles);
    EXPECT_EQ(load(cache, kept, 1, {}).tiles, made.tiles);
    // Dropped, they answer no more, and the file being gone the load fails.
    loader.dropPrefetched();
    EXPECT_FALSE(load(cache, kept, 1, {}).tiles);
}
