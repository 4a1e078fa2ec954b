/*
 * Exercises the memory and disk tile caches through their public calls: which tile leaves a full
 * memory cache, and where the disk cache puts files and what it answers for absent, damaged or
 * unwritable ones. Both caches take the same id, built by one helper that fixes level 3 and row 1,
 * so a test varies the column, style or source. The disk test works in a temporary folder, and its
 * steps share that root.
 */
#include "support/TestSupport.h"

#include "platform/maptiles/MapTileCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Four bytes a pixel make every tile 256 x 256 x 4 = 262,144 bytes whatever its colour, so byte
// limits can be given in whole tiles.
QImage tile(QColor colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

MapTileId id(int x, MapStyle style = MapStyle::standardLight, QString source = QStringLiteral("offline"))
{
    return {std::move(source), style, {3, x, 1}};
}

} // namespace

TEST(MapTileCacheTests, TheMemoryCacheDropsTheLeastRecentlyUsedBeyondItsBytes)
{
    const qsizetype tileBytes = tile(Qt::red).sizeInBytes();
    MapTileMemoryCache cache(3 * tileBytes);
    cache.insert(id(0), tile(Qt::red));
    cache.insert(id(1), tile(Qt::green));
    cache.insert(id(2), tile(Qt::blue));
    // Using tile 0 makes tile 1 the oldest.
    ASSERT_TRUE(cache.find(id(0)));
    cache.insert(id(3), tile(Qt::black));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.byteCount(), 3 * tileBytes);
    EXPECT_FALSE(cache.find(id(1)));
    EXPECT_EQ(cache.find(id(0))->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(cache.find(id(2)) && cache.find(id(3)));

    // Replacing a tile counts its bytes once.
    cache.insert(id(3), tile(Qt::white));
    EXPECT_EQ(cache.byteCount(), 3 * tileBytes);
    EXPECT_EQ(cache.find(id(3))->pixelColor(0, 0), QColor(Qt::white));

    // Source, style and tile each tell tiles apart; "nothing here" is held too.
    cache.insert(id(0, MapStyle::satellite), QImage());
    cache.insert(id(0, MapStyle::standardLight, QStringLiteral("online-1")), tile(Qt::cyan));
    // The outer optional says whether an entry exists, the null image inside that the entry holds
    // no picture. Comparing with a filled optional tells a stored "nothing" from a miss.
    EXPECT_EQ(cache.find(id(0, MapStyle::satellite)), std::optional<QImage>(QImage()));
    EXPECT_EQ(cache.find(id(0, MapStyle::standardLight, QStringLiteral("online-1")))->pixelColor(0, 0),
              QColor(Qt::cyan));

    // A tile larger than the whole limit stays alone, until the next.
    MapTileMemoryCache tiny(10);
    tiny.insert(id(0), tile(Qt::red));
    EXPECT_EQ(tiny.count(), 1);
    tiny.insert(id(1), tile(Qt::red));
    EXPECT_EQ(tiny.count(), 1);
    EXPECT_TRUE(tiny.find(id(1)));
    tiny.clear();
    EXPECT_EQ(tiny.byteCount(), 0);
}

TEST(MapTileCacheTests, TheDiskCacheKeepsTilesUnderItsRootByTheirKeys)
{
    EXPECT_EQ(MapTileDiskCache::defaultRoot(),
              QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/maptiles"));
    const QString root = testsupport::temporaryFolder();
    MapTileDiskCache cache(root);
    EXPECT_EQ(cache.path(id(5, MapStyle::hybrid)), root + QStringLiteral("/offline/hybrid/3/5/1.png"));
    // A source name cannot lead out of the root.
    const QString hostile = cache.path(id(5, MapStyle::standardDark, QStringLiteral("../../etc/x")));
    EXPECT_TRUE(hostile.startsWith(root + u'/'));
    EXPECT_FALSE(QDir::cleanPath(hostile).contains(QStringLiteral("/etc/")));
    // The prefix check alone would pass for root/../../etc/x. That cleaning changes nothing shows
    // no ".." is left to climb with.
    EXPECT_EQ(QDir::cleanPath(hostile), hostile);

    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        tile(Qt::darkYellow).save(&buffer, "PNG");
    }
    ASSERT_TRUE(cache.write(id(5), encoded));
    EXPECT_EQ(cache.read(id(5)).pixelColor(9, 9), QColor(Qt::darkYellow));
    EXPECT_TRUE(cache.read(id(6)).isNull()) << "not stored";
    // Level 3 has 8 columns, 0 to 7, so column 99 lies outside the world.
    EXPECT_TRUE(cache.read({QStringLiteral("offline"), MapStyle::standardLight, {3, 99, 1}}).isNull())
        << "no such tile";

    // A damaged file reads as no tile.
    ASSERT_TRUE(cache.write(id(7), encoded.left(40)));
    // Forty bytes hold the PNG signature and header chunk (8 + 25) but no whole image data, so the
    // file opens as a PNG and fails only in decoding.
    EXPECT_TRUE(cache.read(id(7)).isNull());

    // A root that cannot be written: nothing stored, nothing thrown.
    QFile blocker(root + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MapTileDiskCache blocked(root + QStringLiteral("/file/under"));
    EXPECT_FALSE(blocked.write(id(5), encoded));
}
