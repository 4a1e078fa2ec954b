/*
 * Checks what the tile cache promises its callers, without a GPU except in the last test. A
 * request that returns true is answered from the cache, at once or when a load under way ends; one
 * that returns false makes the caller the loader, who reports back through set or fail. set hands
 * tiles to everyone waiting, the loader's own handler included, while fail and purge hand out
 * null. Stores are removed later through a scheduler, here a clock that the test moves by hand.
 */
#include "StageTestSupport.h"

#include "gpustage/SVTextureTileCache.h"

#include <cmath>
#include <map>

// This file's own names, apart from those of the test files compiled with it.
namespace texture_tile_cache_tests {

using Options = SVTextureTileCache::Options;
using stagetest::StageGpuTest;
using TilesPtr = std::shared_ptr<SVTextureTileCache::Tiles>;

namespace {

// A clock that runs the cache's scheduled removals when the test moves it on.
class FakeClock {
public:
    // The returned function points to this clock, so the clock must outlive the cache using it.
    // Delays count from the clock's time at the call: a delay of 20 asked for at 5 falls due at
    // 25.
    SVTextureTileCache::Scheduler scheduler()
    {
        return
            [this](double seconds, std::function<void()> work) { pending_.emplace(now_ + seconds, std::move(work)); };
    }
    void advance(double seconds)
    {
        // Time jumps to the end before any work runs, so work scheduled by a removal counts from
        // the new time.
        now_ += seconds;
        while (!pending_.empty() && pending_.begin()->first <= now_) {
            // The entry leaves the map before its work runs, since that work may schedule more and
            // change the map. The loop starts again from the earliest entry each time.
            auto work = std::move(pending_.begin()->second);
            pending_.erase(pending_.begin());
            work();
        }
    }

private:
    double now_ = 0;
    std::multimap<double, std::function<void()>> pending_;
};

// Records the answers a handler gets, in order.
struct Answers {
    std::vector<std::pair<int, TilesPtr>> got;
    SVTextureTileCache::CompletionHandler handler(int id)
    {
        // The handler writes into this object, so it must stay in place for as long as the cache
        // may call the handler.
        return [this, id](TilesPtr tiles) { got.emplace_back(id, std::move(tiles)); };
    }
};

std::vector<SVTextureTilePtr> someTiles(const QString &path)
{
    // A tile that is merely stored and handed on needs no texture, so tests using this run without
    // a GPU context.
    return {std::make_shared<SVTextureTile>(nullptr, QRectF(0, 0, 10, 10), path)};
}

class TileCacheTest : public ::testing::Test {
protected:
    // Declared before the cache, and so destroyed after it, because the cache's scheduler points
    // to the clock.
    FakeClock clock;
    SVTextureTileCache cache{clock.scheduler()};
    Answers answers;
};

} // namespace

TEST_F(TileCacheTest, RequestsBeforeTheLoadEndsAreAnsweredInOrderByOneStore)
{
    // The first request finds nothing and becomes the load; the second joins it. Neither is
    // answered until the single set call.
    EXPECT_FALSE(cache.tiles("/p/a.jpg", 0.5, {}, answers.handler(1)));
    EXPECT_TRUE(cache.tiles("/p/a.jpg", 0.5, {}, answers.handler(2)));
    EXPECT_TRUE(answers.got.empty());
    cache.set(someTiles("/p/a.jpg"), QSizeF(10, 10), "/p/a.jpg", 0.5, {});
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_EQ(answers.got[0].first, 1);
    EXPECT_EQ(answers.got[1].first, 2);
    ASSERT_TRUE(answers.got[0].second && answers.got[1].second);
    EXPECT_EQ(answers.got[0].second->physicalSize, QSizeF(10, 10));
    // Every answer has tile objects of its own.
    EXPECT_NE(answers.got[0].second->textureTiles[0], answers.got[1].second->textureTiles[0]);
}

TEST_F(TileCacheTest, StoresLiveForThePurgeDelay)
{
    cache.set(someTiles("/a.jpg"), QSizeF(10, 10), "/a.jpg", 1, {});
    // The tiles are served at 10 seconds and must be gone at 21, even though they were read in
    // between.
    clock.advance(10);
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(1)));
    ASSERT_EQ(answers.got.size(), 1u);
    clock.advance(11);
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(2)));
    EXPECT_EQ(answers.got.size(), 1u);
}

TEST(TileCacheKeys, ScaleIsKeptInWholePercentRoundedHalfAway)
{
    // Rounding lets nearby scales share an entry: 0.499 is 49.9 percent and becomes 50, while
    // 0.505 is 50.5, a half, and goes up to 51.
    const std::pair<double, qint64> table[] = {{0.494, 49}, {0.499, 50}, {0.5, 50},
                                               {0.504, 50}, {0.505, 51}, {1.0, 100}};
    for (const auto &[scale, percent] : table) {
        EXPECT_EQ(SVTextureTileCache::scalePercent(scale), percent) << scale;
        // QString::arg replaces %1 and leaves the two percent signs as they are, so both stand in
        // the key.
        EXPECT_TRUE(SVTextureTileCache::key("/a b/pic.jpg", scale, {}).endsWith(QString("-@%1%%").arg(percent)));
    }
    EXPECT_EQ(SVTextureTileCache::key("/a b/pic.jpg", 0.5, {}), "/a b/pic.jpg-@50%%");
}

TEST_F(TileCacheTest, KeysTellApartPathsThatOnlyLookAlikeAndDifferentOptions)
{
    cache.set(someTiles("/a b/x.jpg"), QSizeF(1, 1), "/a b/x.jpg", 0.5, {});
    struct Case {
        QString path;
        double scale;
        Options options;
    };
    // A miss starts a load for its key, and a second request for that key would return true as a
    // waiter. Each case therefore needs a key of its own.
    for (const Case &c :
         {Case{"/a_b/x-jpg", 0.5, {}}, Case{"/a_b/x.jpg", 0.5, {}}, Case{"/a b/x.jpg", 0.5, {false, false}},
          Case{"/a b/x.jpg", 0.5, {true, true}}, Case{"/a b/x.jpg", 0.51, {}}}) {
        Answers own;
        EXPECT_FALSE(cache.tiles(c.path, c.scale, c.options, own.handler(0))) << c.path.toStdString();
    }
    EXPECT_TRUE(cache.tiles("/a b/x.jpg", 0.504, {}, answers.handler(0)));
}

// Copies prefiltered to other sizes, or keeping another share of their band, are other tiles; a mip chain
// or a copy of the whole size has no copy's scale nor band, and the log's key names the copy's.
TEST_F(TileCacheTest, KeysTellApartPrefilteredCopiesOfOtherSizes)
{
    cache.set(someTiles("/c.jpg"), QSizeF(1, 1), "/c.jpg", 1.0, {false, false, false, 0.5});
    cache.set(someTiles("/c.jpg"), QSizeF(1, 1), "/c.jpg", 1.0, {false, false, false, 0.25, 0.9});
    // Scale and band are compared in whole thousandths: 0.5004 becomes 500 like 0.5, and a band of
    // 1.2 is held to 1000, the same as when none is given. A scale of 0.25 without a band misses,
    // because 1000 is not the 900 stored.
    const std::pair<Options, bool> table[] = {
        {{false, false, false, 0.5}, true},        {{false, false, false, 0.5004}, true},
        {{false, false, false, 0.5, 1.2}, true},   {{false, false, false, 0.5, 0.9}, false},
        {{false, false, false, 0.25}, false},      {{false, false, false, 0.25, 0.9}, true},
        {{false, false, false, 0.25, 0.8}, false}, {{false, false, false, 1.0}, false},
        {{true, false, false, 0.5}, false},
    };
    for (const auto &[options, answered] : table) {
        Answers own;
        EXPECT_EQ(cache.tiles("/c.jpg", 1.0, options, own.handler(0)), answered)
            << options.mipmapped << " " << options.prefilteredScale << " " << options.prefilteredBand;
    }
    EXPECT_EQ(SVTextureTileCache::prefilteredPermille({true, false, false, 0.5}), 1000);
    EXPECT_EQ(SVTextureTileCache::prefilteredPermille({false, false, false, 2.0}), 1000);
    // No copy, no band; a band out of its range is held within it.
    EXPECT_EQ(SVTextureTileCache::prefilteredBandPermille({true, false, false, 0.5, 0.9}), 1000);
    EXPECT_EQ(SVTextureTileCache::prefilteredBandPermille({false, false, false, 1.0, 0.9}), 1000);
    // NaN fails every range comparison, so it needs an answer of its own: the full band, 1000.
    EXPECT_EQ(SVTextureTileCache::prefilteredBandPermille({false, false, false, 0.5, std::nan("")}), 1000);
    EXPECT_EQ(SVTextureTileCache::prefilteredBandPermille({false, false, false, 0.5, 0.1}), 500);
    // 0.8409 is 841 thousandths and shows as 84.1. The band is named only when it is less than
    // whole, as in the next key.
    EXPECT_EQ(SVTextureTileCache::key("/c.jpg", 1.0, {false, false, false, 0.8409}),
              "/c.jpg-@100%% no mipmaps prefiltered to 84.1%%");
    EXPECT_EQ(SVTextureTileCache::key("/c.jpg", 1.0, {false, false, false, 0.8409, 0.9133}),
              "/c.jpg-@100%% no mipmaps prefiltered to 84.1%% keeping 91.3%% of its band");
}

TEST_F(TileCacheTest, PurgeEmptiesTheCacheAndTellsWaitersToLoadThemselves)
{
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    EXPECT_FALSE(cache.tiles("/b.jpg", 1, {}, answers.handler(1)));
    EXPECT_TRUE(cache.tiles("/b.jpg", 1, {}, answers.handler(2)));
    // This also ends the load of /b.jpg: both askers get null and no entry is left. The next
    // request for /a.jpg has to load again.
    cache.purge();
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_FALSE(answers.got[0].second);
    EXPECT_FALSE(answers.got[1].second);
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(3)));
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(4)));
}

TEST_F(TileCacheTest, RemovalOfAnEarlierStoreSparesALaterLoadAndItsWaiters)
{
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    clock.advance(5);
    cache.purge();
    // A new load of the same key begins; the first store's removal falls due while it runs.
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(1)));
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(2)));
    // The clock reaches 21, past the first store's removal. That removal must see that the entry
    // now belongs to the load begun at 5, or the two waiters would lose their answer.
    clock.advance(16);
    EXPECT_TRUE(answers.got.empty());
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_TRUE(answers.got[0].second && answers.got[1].second);
    // A second store restarts the delay for its own entry only.
    clock.advance(15);
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    // The clock goes from 36 to 46. The removal for the store made at 21 has run by then and must
    // have spared the one made at 36.
    clock.advance(10);
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(3)));
}

TEST_F(TileCacheTest, SwitchedOffCacheStoresNothingButServesWhoWasAlreadyWaiting)
{
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(1)));
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(2)));
    // Switching off turns new requests away but keeps the two already waiting. The third handler
    // is not kept, so the set below gives two answers, not three.
    cache.setEnabled(false);
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(3)));
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_EQ(answers.got[0].first, 1);
    EXPECT_TRUE(answers.got[1].second);
    EXPECT_EQ(cache.entryCount(), 0);
    cache.setEnabled(true);
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(4)));
}

TEST_F(TileCacheTest, FailedLoadTellsEveryWaiterAndFreesTheKey)
{
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(1)));
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(2)));
    // The loading entry goes with the failure, so the next request returns false and takes over
    // the load instead of waiting for one that has ended.
    cache.fail("/a.jpg", 1, {});
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_FALSE(answers.got[0].second);
    EXPECT_FALSE(answers.got[1].second);
    EXPECT_FALSE(cache.tiles("/a.jpg", 1, {}, answers.handler(3)));
    // A failure reported for a key that has tiles leaves them.
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    cache.fail("/a.jpg", 1, {});
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, answers.handler(4)));
}

TEST_F(TileCacheTest, HandlersRunOutsideTheLockAndMayAskAgain)
{
    cache.set(someTiles("/a.jpg"), QSizeF(1, 1), "/a.jpg", 1, {});
    bool nested = false;
    // The tiles are there already, so the handler runs inside this call and calls back into the
    // cache; were an ordinary mutex held meanwhile, it would hang. The purge removes the very
    // entry being served, so the tiles handed out must not depend on it.
    EXPECT_TRUE(cache.tiles("/a.jpg", 1, {}, [&](TilesPtr) {
        nested = cache.tiles("/a.jpg", 1, {}, [](TilesPtr) {});
        cache.purge();
    }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(cache.entryCount(), 0);
}

TEST_F(TileCacheTest, LogLinesNameTheOperationAndTheKey)
{
    // The capture must start before the first request. The filter below drops other render log
    // lines, so the comparison fixes the order and keys of the cache's own.
    stagetest::RenderLogCapture log;
    cache.tiles("/a b.jpg", 0.5, {}, answers.handler(1));
    cache.tiles("/a b.jpg", 0.5, {}, answers.handler(2));
    cache.set(someTiles("/a b.jpg"), QSizeF(1, 1), "/a b.jpg", 0.5, {});
    cache.tiles("/a b.jpg", 0.5, {}, answers.handler(3));
    // The removal falls due within these 20 seconds and writes the last expected line.
    clock.advance(20);
    const QStringList expected = {
        "SVTextureTileCache.tiles(for:_:completionHandler:)  NOT AVAILABLE  /a b.jpg-@50%%",
        "SVTextureTileCache.tiles(for:_:completionHandler:)  WAITING FOR  /a b.jpg-@50%%",
        "SVTextureTileCache.set(_:_:for:_:)  /a b.jpg-@50%%",
        "SVTextureTileCache.tiles(for:_:completionHandler:)  IS LOADED  /a b.jpg-@50%%",
        "SVTextureTileCache  PURGING  /a b.jpg-@50%%",
    };
    EXPECT_EQ(log.lines().filter("SVTextureTileCache"), expected);
}

TEST_F(StageGpuTest, TilesSharedThroughTheCacheAreNeverChangedInPlace)
{
    // Scheduled work is thrown away, so nothing expires in this test.
    SVTextureTileCache cache([](double, std::function<void()>) {});
    const auto input = platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba8, 8, 8);
    const auto loaded = std::make_shared<SVTextureTile>(input, QRectF(0, 0, 8, 8), "/a.jpg");
    loaded->updateIntermediateTextures(2, false, 1);
    cache.set({loaded}, QSizeF(8, 8), "/a.jpg", 1, {});
    TilesPtr first;
    TilesPtr second;
    cache.tiles("/a.jpg", 1, {}, [&](TilesPtr tiles) { first = tiles; });
    cache.tiles("/a.jpg", 1, {}, [&](TilesPtr tiles) { second = tiles; });
    ASSERT_TRUE(first && second);
    // Each request gets copies that start with the shared input texture alone, so second has 1
    // texture where loaded has 3. Changing first's tile must reach neither second's nor the stored
    // one.
    first->textureTiles[0]->updateIntermediateTextures(3, true, 1);
    EXPECT_EQ(second->textureTiles[0]->textures().size(), 1u);
    EXPECT_TRUE(second->textureTiles[0]->guidedFilterTextures().empty());
    EXPECT_EQ(second->textureTiles[0]->inputTexture(), input);
    EXPECT_EQ(loaded->textures().size(), 3u);
}

} // namespace texture_tile_cache_tests
