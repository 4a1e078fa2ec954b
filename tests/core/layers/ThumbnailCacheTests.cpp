/*
 * Checks the in-memory store that keeps thumbnails by file URL and empties itself after a delay.
 * The fixture shortens that delay and replaces the query for pressed mouse buttons with a
 * variable, so the tests can steer when a purge may run and spin the main thread until it has.
 */
#include "support/TestSupport.h"

#include "document/SVThumbnailCache.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr std::chrono::seconds patience{30};

class ThumbnailCacheTest : public ::testing::Test {
protected:
    // Twenty milliseconds instead of the default ten seconds keeps the waiting tests short.
    ThumbnailCacheTest() { cache.setPurgeDelay(0.02); }

    Qt::MouseButtons buttons = Qt::NoButton;
    // The cache asks through this function whenever it needs the state, so changing the variable
    // later takes effect on an existing cache.
    SVThumbnailCache cache{[this] { return buttons; }};
    QImage image = [] {
        QImage picture(4, 4, QImage::Format_RGBA8888);
        picture.fill(Qt::red);
        return picture;
    }();
    QUrl first = QUrl::fromLocalFile(QStringLiteral("/package/Files/first.jpg"));
    QUrl second = QUrl::fromLocalFile(QStringLiteral("/package/Files/second.jpg"));
};

TEST(ThumbnailCacheDefaults, SharedCacheWaitsTenSeconds)
{
    EXPECT_EQ(&SVThumbnailCache::shared(), &SVThumbnailCache::shared());
    EXPECT_DOUBLE_EQ(SVThumbnailCache().purgeDelay(), 10.0);
}

TEST_F(ThumbnailCacheTest, ImagesAreKeptByURLUntilThePurge)
{
    cache.set(image, first);
    cache.set(image.mirrored(), second);
    EXPECT_EQ(cache.image(first), image);
    EXPECT_EQ(cache.image(second), image.mirrored());
    EXPECT_FALSE(cache.image(std::nullopt));
    EXPECT_FALSE(cache.image(QUrl::fromLocalFile(QStringLiteral("/elsewhere.jpg"))));

    ASSERT_TRUE(testsupport::spinUntil([&] { return !cache.image(first) && !cache.image(second); }, patience));
}

TEST_F(ThumbnailCacheTest, AbsentImageOrURLChangesNothing)
{
    cache.set(image, first);
    // A missing image does not erase the stored one, and a missing URL stores nothing.
    cache.set(std::nullopt, first);
    cache.set(image.mirrored(), std::nullopt);
    EXPECT_EQ(cache.image(first), image);
    // The pending purge still runs.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !cache.image(first); }, patience));
}

TEST_F(ThumbnailCacheTest, HeldMouseButtonPostponesThePurge)
{
    buttons = Qt::LeftButton;
    cache.set(image, first);
    // Many delays pass while the button is down.
    int checks = 0;
    // The condition stays false on purpose, so the loop runs its full 200 milliseconds, ten times
    // the purge delay.
    testsupport::spinUntil(
        [&] {
            ++checks;
            return false;
        },
        std::chrono::milliseconds(200));
    EXPECT_GT(checks, 0);
    EXPECT_EQ(cache.image(first), image);

    buttons = Qt::NoButton;
    ASSERT_TRUE(testsupport::spinUntil([&] { return !cache.image(first); }, patience));
}

TEST_F(ThumbnailCacheTest, PurgeEmptiesAtOnce)
{
    // With a delay this long, only the direct call can have emptied the cache.
    cache.setPurgeDelay(1000.0);
    cache.set(image, first);
    cache.purge();
    EXPECT_FALSE(cache.image(first));
}

} // namespace
