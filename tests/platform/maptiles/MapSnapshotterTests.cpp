/*
 * Tests drawing a map area into an image, both directly with render and through a snapshotter that
 * works in the background and answers by a completion. The asynchronous tests share one pattern:
 * start with a recorder, spin the main thread until the Outcome counts a call, then look at what
 * was recorded. Counting calls, and draining the main queue afterwards, shows answers that come
 * twice or come after a cancel. The direct tests compare snapshots with the tiles of the shared
 * world map.
 */
#include "support/TestSupport.h"

#include "platform/maps/MapProjection.h"
#include "platform/maptiles/MapSnapshotter.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// What a completion was given, and how often it ran. A count instead of a flag lets a test tell
// one answer from two.
struct Outcome {
    int calls = 0;
    QImage image;
    QString error;
    bool onMainThread = false;
};

// The completion holds its own reference to the outcome, so a late call writes to live memory even
// when the snapshotter is gone.
MapSnapshotter::Completion recorder(const std::shared_ptr<Outcome> &outcome)
{
    return [outcome](const QImage &image, const QString &error) {
        ++outcome->calls;
        outcome->image = image;
        outcome->error = error;
        outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

// Map points grow to the east and to the south, so the north-west corner is the origin and both
// sides come out positive. The second corner must lie east and south of the first.
MapRect areaOf(const MapCoordinate &northWest, const MapCoordinate &southEast)
{
    const MapPoint a = MapProjection::mapPoint(northWest);
    const MapPoint b = MapProjection::mapPoint(southEast);
    return MapRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace

TEST(MapSnapshotterTests, ASnapshotIsDrawnOnAWorkerAndDeliveredOnTheMainThread)
{
    const MapSnapshotter::Options options{areaOf({60.0, -10.0}, {35.0, 30.0}), QSize(2112, 1188), MapStyle::hybrid};
    MapSnapshotter snapshotter(options);
    auto outcome = std::make_shared<Outcome>();
    snapshotter.start(recorder(outcome));
    EXPECT_TRUE(snapshotter.isRunning());
    // The completion needs the main thread, which is busy here until it spins, so a quick worker
    // cannot make this check fail.
    EXPECT_EQ(outcome->calls, 0) << "not at once";
    ASSERT_TRUE(testsupport::spinUntil([&] { return outcome->calls > 0; }));
    EXPECT_FALSE(snapshotter.isRunning());
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_TRUE(outcome->error.isEmpty()) << outcome->error.toStdString();
    ASSERT_EQ(outcome->image.size(), QSize(2112, 1188));
    // The background path must add nothing of its own: its picture equals a direct drawing with
    // the same options, pixel for pixel.
    EXPECT_EQ(outcome->image, MapSnapshotter::render(options, *OfflineWorldMap::shared()));
    // Gives a second delivery the chance to arrive before the count is checked again.
    testsupport::drainMainQueue();
    EXPECT_EQ(outcome->calls, 1);
}

TEST(MapSnapshotterTests, ASnapshotOfATilesAreaIsThatTile)
{
    // One drawing serves both: the snapshot of a tile's rectangle at the tile's size is the tile.
    for (const MapStyle style :
         {MapStyle::standardLight, MapStyle::standardDark, MapStyle::satellite, MapStyle::hybrid}) {
        const MapTileKey tile{4, 8, 5};
        QString error;
        const QImage snapshot =
            MapSnapshotter::render({tile.mapRect(), QSize(256, 256), style}, *OfflineWorldMap::shared(), &error);
        // Compared exactly, without a tolerance, in each style, so a change to tile drawing that
        // snapshots do not share fails here.
        EXPECT_EQ(snapshot, OfflineWorldMap::shared()->tile(tile, style)) << mapStyleName(style).toStdString();
    }
}

// A snapshot at twice the resolution is the tile drawn finer: brought down to the tile's size it is the tile
// but for the smoothing of its edges, names and lines as large and detail as fine. The same picture drawn at
// one pixel a point is a map of the next level, with thinner lines and smaller print.
TEST(MapSnapshotterTests, ASnapshotAtTwiceTheResolutionIsTheTileDrawnFiner)
{
    const MapTileKey tile{4, 8, 5};
    const QImage drawn = OfflineWorldMap::shared()->tile(tile, MapStyle::standardLight);
    // Mean difference per pixel, summed over red, green and blue, so from 0 to 765. Both calls
    // draw the same area at 512 by 512 and differ in the pixel ratio alone.
    const auto distance = [&](double pixelRatio) {
        MapSnapshotter::Options options{tile.mapRect(), QSize(512, 512), MapStyle::standardLight};
        options.pixelRatio = pixelRatio;
        // Scaled down to the tile's 256 pixels so that pixels can be compared one to one.
        const QImage image = MapSnapshotter::render(options, *OfflineWorldMap::shared())
                                 .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        // This has to be an EXPECT: a fatal ASSERT returns without a value, which a lambda
        // returning a number does not allow.
        EXPECT_EQ(image.size(), drawn.size());
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = drawn.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        }
        return sum / (image.width() * image.height());
    };
    const double atTwice = distance(2.0);
    const double atOnce = distance(1.0);
    // The bound is relative because smoothing keeps the difference above zero even when the
    // drawing is right. Drawing at the tile's own scale must at least halve the distance.
    EXPECT_LT(atTwice, atOnce * 0.5) << atTwice << " against " << atOnce;
}

TEST(MapSnapshotterTests, WhatCannotBeDrawnEndsWithAnErrorNeverWithNothing)
{
    const QString folder = testsupport::temporaryFolder();
    // Creating a map from files that are not there succeeds; the failure has to show when
    // something is drawn from it.
    const auto missing = std::make_shared<OfflineWorldMap>(
        OfflineWorldMap::Files{folder + QStringLiteral("/none.gpkg"), folder + QStringLiteral("/none.jpg")});
    const MapRect europe = areaOf({60.0, -10.0}, {35.0, 30.0});
    // Comparisons with a NaN are false, so a test for a side of zero or less does not catch it;
    // hence a row of its own beside the empty area.
    const double nan = std::nan("");
    struct Case {
        const char *name;
        MapSnapshotter::Options options;
        // Rows about bad options use the working map, so that the options alone can cause the
        // error.
        std::shared_ptr<OfflineWorldMap> map;
    };
    const std::vector<Case> cases = {
        {"no size", {europe, QSize(0, 100)}, OfflineWorldMap::shared()},
        {"a negative size", {europe, QSize(-5, -5)}, OfflineWorldMap::shared()},
        {"too large", {europe, QSize(MapSnapshotter::maxSide + 1, 100)}, OfflineWorldMap::shared()},
        {"an empty area", {MapRect{1e8, 1e8, 0, 1e6}, QSize(100, 100)}, OfflineWorldMap::shared()},
        {"an area that is not a number", {MapRect{nan, 1e8, 1e6, 1e6}, QSize(100, 100)}, OfflineWorldMap::shared()},
        {"missing map data", {europe, QSize(100, 100)}, missing},
        {"missing picture", {europe, QSize(100, 100), MapStyle::satellite}, missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapSnapshotter snapshotter(c.options, c.map);
        auto outcome = std::make_shared<Outcome>();
        snapshotter.start(recorder(outcome));
        // Bad options are reported like a failed drawing, through the completion on the main
        // thread. A snapshotter that refused silently would make this wait fail.
        ASSERT_TRUE(testsupport::spinUntil([&] { return outcome->calls > 0; }));
        EXPECT_TRUE(outcome->image.isNull());
        EXPECT_FALSE(outcome->error.isEmpty());
        EXPECT_TRUE(outcome->onMainThread);
    }
}

TEST(MapSnapshotterTests, ACancelledOrDestroyedSnapshotterCallsNothing)
{
    const MapSnapshotter::Options options{areaOf({50.0, 0.0}, {40.0, 20.0}), QSize(800, 600)};
    auto cancelled = std::make_shared<Outcome>();
    auto destroyed = std::make_shared<Outcome>();
    auto twice = std::make_shared<Outcome>();
    MapSnapshotter kept(options);
    kept.start(recorder(cancelled));
    kept.cancel();
    // Cancelling takes effect at once for the caller, whatever the worker is still doing.
    EXPECT_FALSE(kept.isRunning());
    {
        // The inner scope destroys the snapshotter right after its start, while its answer is
        // still outstanding.
        MapSnapshotter gone(options);
        gone.start(recorder(destroyed));
    }
    // A second start while one runs is ignored: one answer.
    MapSnapshotter busy(options);
    busy.start(recorder(twice));
    // Both starts record into the same outcome, so an answer to the second would raise the count
    // to 2.
    busy.start(recorder(twice));
    ASSERT_TRUE(testsupport::spinUntil([&] { return twice->calls > 0; }));
    // Several turns, so that answers still on their way from the cancelled and the destroyed
    // snapshotter could arrive and be counted before the checks for zero.
    for (int turn = 0; turn < 10; ++turn)
        testsupport::drainMainQueue();
    EXPECT_EQ(twice->calls, 1);
    EXPECT_EQ(cancelled->calls, 0);
    EXPECT_EQ(destroyed->calls, 0);
    // Started again after its end, it answers again.
    busy.start(recorder(twice));
    // The count goes on from the first answer, so the second run is done when it passes 1.
    ASSERT_TRUE(testsupport::spinUntil([&] { return twice->calls > 1; }));
}
