/*
 * Runs SVThumbnailCache against simulated time, so that expiry is checked to the millisecond
 * without waiting. The fixture hands the cache a callback that reads its mouse button state and a
 * scheduler that only records the pending purge. Tests put images in, advance the clock to an
 * absolute time, which runs whatever fell due, and then look at what is left.
 */
#include "document/SVThumbnailCache.h"

#include <QImage>
#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace thumbnail_cache_timeline_tests {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// A clock stepped by hand: the cache's one pending purge and the time it is due.
struct ManualClock {
    milliseconds now{0};
    std::optional<milliseconds> due;
    std::function<void()> work;

    // Both callbacks capture this, so the clock must stay in place and outlive the cache.
    // Scheduling again overwrites the pending purge instead of queueing a second one.
    SVThumbnailCache::Scheduler scheduler()
    {
        return {[this](milliseconds delay, std::function<void()> next) {
                    due = now + delay;
                    work = std::move(next);
                },
                [this] {
                    due.reset();
                    work = nullptr;
                }};
    }

    // Runs what falls due until `until`, in time order.
    void advance(milliseconds until)
    {
        while (due && *due <= until) {
            now = *due;
            // Emptied before the run, because the work may schedule again: a purge at 10000 with
            // the button down sets due to 20000, and a later reset would lose that.
            due.reset();
            const std::function<void()> run = std::exchange(work, nullptr);
            run();
        }
        now = until;
    }
};

class ThumbnailCacheTimelineTest : public ::testing::Test {
protected:
    QImage picture(const QColor &color) const
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    ManualClock clock;
    Qt::MouseButtons buttons = Qt::NoButton;
    // Declared after buttons and clock, which it refers to, so it is built after them and
    // destroyed before them.
    SVThumbnailCache cache{[this] { return buttons; }, clock.scheduler()};
    QUrl first = QUrl::fromLocalFile(QStringLiteral("/show/Files/a.jpg"));
    QUrl second = QUrl::fromLocalFile(QStringLiteral("/show/Files/b.jpg"));
};

} // namespace

TEST_F(ThumbnailCacheTimelineTest, anImageIsGoneTenSecondsAfterItWasPutIn)
{
    cache.set(picture(Qt::red), first);
    clock.advance(9999ms);
    EXPECT_TRUE(cache.image(first));
    clock.advance(10000ms);
    EXPECT_FALSE(cache.image(first));
    EXPECT_FALSE(clock.due) << "nothing more is scheduled";
}

TEST_F(ThumbnailCacheTimelineTest, aHeldButtonPostponesThePurgeByWholeDelays)
{
    cache.set(picture(Qt::red), first);
    clock.advance(5000ms);
    buttons = Qt::LeftButton;
    clock.advance(15000ms);
    EXPECT_TRUE(cache.image(first)) << "the purge at 10 s found the button down";
    clock.advance(18000ms);
    buttons = Qt::NoButton;
    clock.advance(19999ms);
    EXPECT_TRUE(cache.image(first));
    clock.advance(20000ms);
    EXPECT_FALSE(cache.image(first));
}

TEST_F(ThumbnailCacheTimelineTest, everyImageRestartsTheDelayForAll)
{
    cache.set(picture(Qt::red), first);
    clock.advance(8000ms);
    // Moves the due time from 10000 to 8000 + 10000 = 18000, for the first image too.
    cache.set(picture(Qt::blue), second);
    clock.advance(17999ms);
    EXPECT_EQ(cache.image(first), picture(Qt::red));
    EXPECT_EQ(cache.image(second), picture(Qt::blue));
    clock.advance(18000ms);
    EXPECT_FALSE(cache.image(first));
    EXPECT_FALSE(cache.image(second));
}

TEST_F(ThumbnailCacheTimelineTest, anAbsentImageLeavesCacheAndPendingPurgeAlone)
{
    cache.set(picture(Qt::red), first);
    clock.advance(6000ms);
    cache.set(std::nullopt, first);
    cache.set(picture(Qt::blue), std::nullopt);
    EXPECT_EQ(cache.image(first), picture(Qt::red));
    // A restart by either call would have given 16000.
    EXPECT_EQ(clock.due, 10000ms);
    EXPECT_FALSE(cache.image(second));
    EXPECT_FALSE(cache.image(std::nullopt));

    // A shorter delay takes effect with the next image.
    cache.setPurgeDelay(2.5);
    // The delay is in seconds: 6000 + 2500 = 8500, ahead of the 10000 still pending.
    cache.set(picture(Qt::green), second);
    EXPECT_EQ(clock.due, 8500ms);
}

} // namespace thumbnail_cache_timeline_tests
