#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapFrameOverlay.h"

#include "platform/maps/MapProjection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace map_frame_overlay_tests {

using platform::MapRect;

namespace {

constexpr double world = MapRect::worldSize;

struct FramedMap {
    std::shared_ptr<SVMacMapAssistantViewController> assistant = std::make_shared<SVMacMapAssistantViewController>();
    std::shared_ptr<SVMapFrameOverlay> overlay;

    explicit FramedMap(const MapRect &mapRect)
    {
        assistant->mapArea().setMapRect(mapRect);
        assistant->mapArea().setStageRect(mapRect);
        overlay = SVMapFrameOverlay::make(assistant);
    }
};

} // namespace

TEST(MapFrameOverlay, AMapAcrossThe180thMeridianMeetsRectanglesOnBothEdgesOfTheWorldOnly)
{
    // From 1,000 map points west of the meridian to 2,000 beyond it.
    const FramedMap map(MapRect{world - 1000.0, world / 2, 3000.0, 1000.0});
    struct Case {
        const char *where;
        MapRect rect;
        bool meets;
    };
    const Case cases[] = {
        {"the eastern edge", MapRect{world - 500.0, world / 2 + 100.0, 100.0, 100.0}, true},
        {"the western edge, where the map wraps around", MapRect{500.0, world / 2 + 100.0, 100.0, 100.0}, true},
        {"the middle of the world", MapRect{world / 2, world / 2 + 100.0, 100.0, 100.0}, false},
        {"beyond the wrapped part", MapRect{2500.0, world / 2 + 100.0, 100.0, 100.0}, false},
        {"the eastern edge, north of the map", MapRect{world - 500.0, world / 4, 100.0, 100.0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(map.overlay->intersects(c.rect), c.meets) << c.where;
}

TEST(MapFrameOverlay, AnswersWithTheMapAreasLiveRectanglesAndItsCentre)
{
    const MapRect first{world / 4, world / 4, 20000.0, 10000.0};
    FramedMap map(first);
    EXPECT_EQ(map.overlay->mapRect(), first);
    EXPECT_EQ(map.overlay->coordinate(), platform::MapProjection::coordinate(first.center()));

    // The map rectangle moves; the coordinate follows once the stage rectangle is published.
    const MapRect second{world / 2, world / 3, 40000.0, 20000.0};
    const MapRect stage{world / 2 + 10000.0, world / 3 + 5000.0, 20000.0, 10000.0};
    map.assistant->mapArea().setMapRect(second);
    EXPECT_EQ(map.overlay->mapRect(), second);
    map.assistant->mapArea().setStageRect(stage);
    EXPECT_EQ(map.overlay->stageRect(), stage);
    EXPECT_EQ(map.overlay->coordinate(), platform::MapProjection::coordinate(second.center()));
    EXPECT_EQ(SVMapFrameOverlay::boundingMapRect(), MapRect::world());

    // Nothing left to follow once the overlay is gone.
    const std::weak_ptr<SVMapFrameOverlay> weak = map.overlay;
    map.overlay.reset();
    EXPECT_TRUE(weak.expired());
    map.assistant->mapArea().setStageRect(second);
}

// The map area refuses a rectangle without finite bounds, so the overlay keeps framing the last good one.
TEST(MapFrameOverlay, AMapRectangleWithoutFiniteBoundsIsRefusedAndAnOverlayNeedsItsAssistant)
{
    const MapRect good{world / 4, world / 4, 20000.0, 10000.0};
    const FramedMap map(good);
    map.assistant->mapArea().setMapRect(MapRect{std::nan(""), 0.0, 100.0, 100.0});
    EXPECT_EQ(map.overlay->mapRect(), good);
    EXPECT_TRUE(map.overlay->intersects(MapRect{world / 4 + 100.0, world / 4 + 100.0, 10.0, 10.0}));
    EXPECT_THROW(SVMapFrameOverlay::make(nullptr), std::invalid_argument);
}

// The map draws its overlays on threads of its own while the assistant moves the map on the main thread.
TEST(MapFrameOverlay, IsReadOnAnotherThreadWhileTheMapMoves)
{
    FramedMap map(MapRect{1000.0, 1000.0, 4000.0, 2000.0});
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> reads = 0;
    std::thread drawing([&] {
        while (!done) {
            const MapRect rect = map.overlay->mapRect();
            // Every read is one of the rectangles written, never a mix of two.
            torn += rect.width != 2.0 * rect.height;
            ++reads;
            (void)map.overlay->intersects(MapRect{2000.0, 1500.0, 10.0, 10.0});
        }
    });
    // Moving on until the other thread has read while the map moved, however late it was started.
    for (int step = 1; step <= 2000 || reads < 200; ++step) {
        const MapRect rect{1000.0 + step, 1000.0, 4000.0 + 2 * step, 2000.0 + step};
        map.assistant->mapArea().setMapRect(rect);
        map.assistant->mapArea().setStageRect(rect);
    }
    done = true;
    drawing.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace map_frame_overlay_tests
