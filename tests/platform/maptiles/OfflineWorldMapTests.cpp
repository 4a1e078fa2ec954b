/*
 * Draws the offline world map into images and checks single pixels at places whose colour is
 * known. Tests turn a coordinate into a tile with tileAt and into a pixel of that tile with
 * tilePixel, then compare what was drawn there with the style's palette. Some tests read the
 * installed GeoPackage and earth picture, and call requireInstalledData first. The others write
 * small GeoPackages and pictures into a temporary folder and build a map of their own on them, so
 * that positions, damaged data and the 180th meridian can be checked exactly.
 */
#include "MapTileFixtures.h"

#include "support/TestSupport.h"

#include "platform/foundation/ThreadHandOver.h"
#include "platform/maps/MapProjection.h"
#include "platform/maptiles/OfflineWorldMap.h"

#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using namespace maptilestests;

namespace {

// Where a coordinate lies in a tile's pixels.
QPointF tilePixel(const MapTileKey &tile, const MapCoordinate &coordinate)
{
    const MapPoint point = MapProjection::mapPoint(coordinate);
    const MapRect rect = tile.mapRect();
    // The offset inside the tile's rectangle is scaled to pixels and not clamped, so a coordinate
    // outside the tile gives values below 0 or above the tile size. In the world tile, 30° W lies
    // at 150 / 360 of the width, which is pixel 106.7 of 256.
    return {(point.x - rect.x) / rect.width * MapTileKey::pixelSize,
            (point.y - rect.y) / rect.height * MapTileKey::pixelSize};
}

// Finds the tile of level z that holds a coordinate, by dividing its map point by the side of one
// tile. At level 5 there are 32 tiles across, so 7.8° E gives 187.8 / 360 * 32 = 16.69, column 16.
// Nothing is clamped: a point exactly on the world's east edge would give column 32, one past the
// last.
MapTileKey tileAt(int z, const MapCoordinate &coordinate)
{
    const MapPoint point = MapProjection::mapPoint(coordinate);
    const double side = MapRect::worldSize / (1 << z);
    return {z, int(point.x / side), int(point.y / side)};
}

// The installed data, which scripts/install-deps installs: its absence fails these tests.
OfflineWorldMap &installedMap()
{
    // Built on the first call and kept until the process ends, so the tests that use it share one
    // map. Tests that need other files or a fresh state build their own.
    static OfflineWorldMap map;
    return map;
}

// Returns void because GoogleTest's fatal assertions need that. A failed one leaves only this
// function: the failure is recorded and the calling test runs on.
void requireInstalledData()
{
    ASSERT_TRUE(QFileInfo(OfflineWorldMap::defaultGeoPackagePath()).isFile())
        << "the world map's GeoPackage is not installed (scripts/install-deps)";
    ASSERT_TRUE(QFileInfo(OfflineWorldMap::defaultSatellitePicturePath()).isFile())
        << "the picture of the earth is not installed (scripts/install-deps)";
}

// The plain sum of the three channels, from 0 for black to 765 for white, with no weighting for
// the eye. Differences compared with it are therefore in summed channel steps.
int brightness(const QColor &c)
{
    return c.red() + c.green() + c.blue();
}

// The centre of the pixels that match, or (-1, -1) when none do.
QPointF centreOf(const QImage &image, const std::function<bool(const QColor &)> &matches)
{
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixelColor(x, y))) {
                // Half a pixel is added because pixel x covers x to x + 1. Matches in columns 3, 4
                // and 5 give 4.5, the middle of that run, which can be compared directly with
                // tilePixel's fractional positions.
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
    // Without a match the division would be 0 / 0. The point (-1, -1) lies outside every image, so
    // a caller that measures a distance to a place inside the tile sees a miss.
    return count ? QPointF(sx / count, sy / count) : QPointF(-1, -1);
}

} // namespace

TEST(OfflineWorldMapTests, TheWholeWorldTileHasWaterAndLandWhereTheyAre)
{
    // One pixel of this tile spans 360 / 256 = 1.4 degrees of longitude, so only broad areas can
    // be checked here; fine positions are left to the tests at deeper levels.
    requireInstalledData();
    const MapTileKey world{0, 0, 0};
    for (const MapStyle style : {MapStyle::standardLight, MapStyle::standardDark}) {
        SCOPED_TRACE(mapStyleName(style).toStdString());
        const QImage tile = installedMap().tile(world, style);
        ASSERT_EQ(tile.size(), QSize(256, 256));
        const OfflineWorldMap::Palette colours = OfflineWorldMap::palette(style);
        EXPECT_TRUE(near(pixel(tile, tilePixel(world, {0.0, -30.0})), colours.water)) << "the Atlantic";
        EXPECT_TRUE(near(pixel(tile, tilePixel(world, {-20.0, -130.0})), colours.water)) << "the Pacific";
        EXPECT_TRUE(near(pixel(tile, tilePixel(world, {48.8566, 2.3522})), colours.land, 12)) << "Paris";
        EXPECT_TRUE(near(pixel(tile, tilePixel(world, {-25.0, 135.0})), colours.land, 12)) << "Australia";
        EXPECT_TRUE(near(pixel(tile, tilePixel(world, {0.0, 25.0})), colours.land, 12)) << "the Congo basin";
    }
    // The status is read after the tiles have been drawn; an empty text means the data was found
    // and nothing is reported.
    EXPECT_EQ(installedMap().status(MapStyle::standardLight), QString());
}

TEST(OfflineWorldMapTests, AtLevelFiveTheBorderBetweenFranceAndGermanyIsDrawn)
{
    requireInstalledData();
    // Along 48.58° N the Rhine is the border, near 7.80° E, with no state border nearby on either side.
    const MapTileKey key = tileAt(5, {48.58, 7.8});
    const QImage tile = installedMap().tile(key, MapStyle::standardLight);
    ASSERT_FALSE(tile.isNull());
    const OfflineWorldMap::Palette colours = OfflineWorldMap::palette(MapStyle::standardLight);
    // Half a degree each side of the border. Level 5 has 256 * 32 / 360 = 22.8 pixels to a degree,
    // so the two samples lie about 11 pixels from the line, clear of its stroke.
    const QPointF west = tilePixel(key, {48.58, 7.3});
    const QPointF east = tilePixel(key, {48.58, 8.3});
    EXPECT_TRUE(near(pixel(tile, west), colours.land, 12)) << "France";
    EXPECT_TRUE(near(pixel(tile, east), colours.land, 12)) << "Germany";
    // Starts above any possible brightness, so the first pixel scanned always replaces it.
    int darkest = std::numeric_limits<int>::max();
    double darkestX = 0;
    // Walks the one pixel row from the French sample to the German one, about 23 columns, and
    // keeps the darkest. On equal values the leftmost stays, because the comparison is strict.
    for (int x = int(west.x()); x <= int(east.x()); ++x) {
        const int b = brightness(tile.pixelColor(x, int(west.y())));
        if (b < darkest) {
            darkest = b;
            darkestX = x + 0.5;
        }
    }
    // The line must stand out from the land by more than 60 summed channel steps, so a faint
    // change of shade does not count as a border.
    EXPECT_LT(darkest, brightness(colours.land) - 60);
    // Three pixels are about 0.13 degrees at this level, which leaves room for the width of the
    // line and for simplified border data.
    EXPECT_NEAR(darkestX, tilePixel(key, {48.58, 7.80}).x(), 3.0);

    // At level 3 the states are not drawn: the same tile's area shows no line inside France.
    const MapTileKey coarse = tileAt(3, {46.5, 2.5});
    const QImage overview = installedMap().tile(coarse, MapStyle::standardLight);
    const QPointF centre = tilePixel(coarse, {46.5, 2.5});
    // At level 3 the longitude 2.5° E falls in column 4 at pixel 14.2, so these thirteen samples
    // run from pixel 8 to 20 and stay inside the tile. They cover roughly a degree to each side; a
    // state line crossing the row there would fail the comparison.
    for (int dx = -6; dx <= 6; ++dx) {
        EXPECT_TRUE(near(overview.pixelColor(int(centre.x()) + dx, int(centre.y())), colours.land, 12))
            << "inside France at " << dx;
    }
}

TEST(OfflineWorldMapTests, TheSatelliteStylesShowThePictureOfTheEarth)
{
    requireInstalledData();
    const MapTileKey world{0, 0, 0};
    for (const MapStyle style : {MapStyle::satellite, MapStyle::hybrid}) {
        SCOPED_TRACE(mapStyleName(style).toStdString());
        const QImage tile = installedMap().tile(world, style);
        ASSERT_FALSE(tile.isNull());
        // A photograph has no palette colour to match, so the checks compare channels: desert is
        // much redder than it is blue, and open ocean the other way round.
        const QColor sahara = pixel(tile, tilePixel(world, {23.0, 12.0}));
        EXPECT_GT(sahara.red(), 130);
        EXPECT_GT(sahara.red(), sahara.blue() + 40) << "sand, not water";
        const QColor pacific = pixel(tile, tilePixel(world, {-5.0, -140.0}));
        EXPECT_GT(pacific.blue(), pacific.red() + 30) << "water";
    }
}

TEST(OfflineWorldMapTests, ACoordinateIsDrawnWithinAPixelOfItsProjection)
{
    // A small island and a red mark on a blue picture, at known places, drawn at several levels.
    const QString folder = testsupport::temporaryFolder();
    struct Place {
        MapCoordinate coordinate;
        int level;
    };
    // The places lie on both sides of the equator and of Greenwich, and one is near the 180th
    // meridian, so a swapped sign or axis in the drawing shows up.
    const std::vector<Place> places = {
        {{51.5, -0.12}, 9}, {{-33.9, 151.2}, 6}, {{64.1, -21.9}, 11}, {{1.3, 2.2}, 4}, {{-45.0, 179.0}, 7}};
    std::vector<FixtureFeature> islands;
    for (const Place &place : places) {
        // Three pixels of the level each way; its centre is the coordinate in map points.
        const double half = 360.0 / (256 << place.level) * 3;
        // Latitude is not evenly spaced in the projection, so the edge is stepped in map points
        // and turned back into degrees. Map y grows southward, hence plus for the south edge and
        // minus for the north. Longitude is evenly spaced, so half can be a plain number of
        // degrees: at level 9 it is 360 / 131072 * 3 = 0.0082.
        const double south = MapProjection::coordinate({0, MapProjection::mapPoint(place.coordinate).y +
                                                               MapRect::worldSize / (256 << place.level) * 3})
                                 .latitude;
        const double north = MapProjection::coordinate({0, MapProjection::mapPoint(place.coordinate).y -
                                                               MapRect::worldSize / (256 << place.level) * 3})
                                 .latitude;
        islands.push_back({QStringLiteral("I"),
                           {},
                           {{box(place.coordinate.longitude - half, south, place.coordinate.longitude + half, north)}},
                           {}});
    }
    // The picture holds the whole world with degrees evenly spaced both ways, 2048 / 360 = 5.7
    // pixels to a degree, unlike the tiles, whose rows follow the map projection.
    QImage picture(2048, 1024, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    for (const Place &place : places) {
        // For 51.5° N, 0.12° W this gives column 1023 and row 219.
        const int column = int((place.coordinate.longitude + 180.0) / 360.0 * 2048);
        const int row = int((90.0 - place.coordinate.latitude) / 180.0 * 1024);
        // Columns wrap round the world's edge and rows stop at the poles. Adding 2048 before the
        // remainder keeps a column of -1 from staying negative.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                picture.setPixelColor((column + dx + 2048) % 2048, std::clamp(row + dy, 0, 1023), QColor(255, 0, 0));
    }
    const QString picturePath = folder + QStringLiteral("/earth.png");
    ASSERT_TRUE(picture.save(picturePath));
    OfflineWorldMap map(
        OfflineWorldMap::Files{writeGeoPackage(folder + QStringLiteral("/islands.gpkg"), islands), picturePath});
    const QColor land = OfflineWorldMap::palette(MapStyle::standardLight).land;
    for (const Place &place : places) {
        SCOPED_TRACE(
            QStringLiteral("%1, %2").arg(place.coordinate.latitude).arg(place.coordinate.longitude).toStdString());
        const MapTileKey key = tileAt(place.level, place.coordinate);
        const QPointF expected = tilePixel(key, place.coordinate);
        const QImage plain = map.tile(key, MapStyle::standardLight);
        ASSERT_FALSE(plain.isNull());
        // The island's fill (its outline blends into the water around it).
        const QPointF island = centreOf(plain, [&](const QColor &c) { return near(c, land, 40); });
        // If no island was drawn, centreOf gives (-1, -1), which is more than 1.4 pixels from any
        // place inside the tile, so a blank tile fails here too.
        EXPECT_LE(QLineF(island, expected).length(), 1.0) << island.x() << "," << island.y();
        // The mark is 3 picture pixels across, blurred over more tile pixels at the deeper levels.
        const MapTileKey coarse = tileAt(std::min(place.level, 3), place.coordinate);
        const QImage satellite = map.tile(coarse, MapStyle::satellite);
        const QPointF markExpected = tilePixel(coarse, place.coordinate);
        // Only this place's mark: others may share the tile.
        const QPointF mark = centreOf(satellite.copy(QRectF(markExpected - QPointF(8, 8), QSizeF(16, 16)).toRect()),
                                      [](const QColor &c) { return c.red() > 128; }) +
                             QRectF(markExpected - QPointF(8, 8), QSizeF(16, 16)).toRect().topLeft();
        // The mark's own centre is that of its 3 picture pixels: up to half a picture pixel from the place.
        EXPECT_LE(QLineF(mark, markExpected).length(), 1.0) << mark.x() << "," << mark.y();
    }
}

TEST(OfflineWorldMapTests, WithoutItsFilesItDrawsNothingAndSaysSo)
{
    const QString folder = testsupport::temporaryFolder();
    const QString garbage = folder + QStringLiteral("/garbage.gpkg");
    {
        // The inner scope closes the file, so its bytes are on disk before a map opens it.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString noIndex = folder + QStringLiteral("/noindex.gpkg");
    writeGeoPackage(noIndex, {{QStringLiteral("A"), {}, {{box(0, 0, 10, 10)}}, {}}});
    // Only the spatial index goes; the countries table keeps its row, so this case shows that a
    // map does not fall back on reading the table without it.
    execSql(noIndex, QStringLiteral("DROP TABLE rtree_countries_geom"));

    struct Case {
        const char *name;
        OfflineWorldMap::Files files;
    };
    const std::vector<Case> cases = {
        {"missing files", {folder + QStringLiteral("/none.gpkg"), folder + QStringLiteral("/none.jpg")}},
        {"a file that is no database", {garbage, garbage}},
        {"a database without its index", {noIndex, folder}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OfflineWorldMap map(c.files);
        for (const MapStyle style :
             {MapStyle::standardLight, MapStyle::standardDark, MapStyle::satellite, MapStyle::hybrid}) {
            EXPECT_TRUE(map.tile({2, 1, 1}, style).isNull());
            EXPECT_EQ(map.status(style), OfflineWorldMap::missingDataStatus());
            // Magenta is filled in before drawing, so a background painted by a failing draw would
            // show at the pixel tested below.
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            EXPECT_FALSE(map.draw(image, MapRect::world(), style));
            EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::magenta)) << "left as it was";
        }
        EXPECT_TRUE(map.places().empty());
    }
    // The file stays as it was: the map opens it read-only.
    EXPECT_EQ(QFileInfo(garbage).size(), 4096);
    // SQLite by default creates a missing database when it opens one for writing, so the file's
    // absence shows that asking for a map left nothing behind.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none.gpkg")));
}

TEST(OfflineWorldMapTests, AFeatureThatCannotBeReadLeavesTheOthersDrawn)
{
    const QString path = writeGeoPackage(testsupport::temporaryFolder() + QStringLiteral("/damaged.gpkg"),
                                         {{QStringLiteral("Broken"), {}, {{box(-60, -10, -40, 10)}}, {}},
                                          {QStringLiteral("Whole"), {}, {{box(40, -10, 60, 10)}}, {}}});
    // Its point count now claims more points than the value holds.
    execSql(path, QStringLiteral("UPDATE countries SET geom = substr(geom, 1, 60) WHERE NAME = 'Broken'"));
    OfflineWorldMap map(OfflineWorldMap::Files{path, QString()});
    const MapTileKey world{0, 0, 0};
    const QImage tile = map.tile(world, MapStyle::standardLight);
    ASSERT_FALSE(tile.isNull());
    const OfflineWorldMap::Palette colours = OfflineWorldMap::palette(MapStyle::standardLight);
    // The middle of the damaged box, which would be land had it been drawn.
    EXPECT_TRUE(near(pixel(tile, tilePixel(world, {0, -50})), colours.water));
    EXPECT_TRUE(near(pixel(tile, tilePixel(world, {0, 50})), colours.land));
}

TEST(OfflineWorldMapTests, AnAreaAcrossTheHundredAndEightiethMeridianShowsBothSides)
{
    const QString path = writeGeoPackage(testsupport::temporaryFolder() + QStringLiteral("/meridian.gpkg"),
                                         {{QStringLiteral("West"), {}, {{box(178.0, -18.0, 179.5, -16.0)}}, {}},
                                          {QStringLiteral("East"), {}, {{box(-179.5, -18.0, -178.0, -16.0)}}, {}}});
    OfflineWorldMap map(OfflineWorldMap::Files{path, QString()});
    // Four degrees each side of the meridian, given with x past the world's east edge.
    const MapPoint northWest = MapProjection::mapPoint({-14.0, 176.0});
    const MapPoint southEast = MapProjection::mapPoint({-20.0, 176.0 + 8.0 - 360.0});
    // The south-east corner lies at 176° W, near the world's west edge, so its x is smaller than
    // the north-west one. Adding the world's width makes the area run on eastward, 8 degrees wide,
    // instead of having a negative width.
    const MapRect area{northWest.x, northWest.y, southEast.x + MapRect::worldSize - northWest.x,
                       southEast.y - northWest.y};
    ASSERT_TRUE(area.spans180thMeridian());
    QImage image(400, 200, QImage::Format_RGB32);
    ASSERT_TRUE(map.draw(image, area, MapStyle::standardLight));
    const QColor land = OfflineWorldMap::palette(MapStyle::standardLight).land;
    // Reads the colour at a longitude, moving points west of the area's edge one world further
    // east. The image has 50 pixels to a degree from 176° E: 178.7° E is near column 135, and
    // 178.7° W counts as 181.3, near column 265.
    const auto at = [&](double longitude) {
        const double x = MapProjection::mapPoint({-17.0, longitude}).x;
        const double unwrapped = x < area.x ? x + MapRect::worldSize : x;
        // Above the islands' names.
        const double y = MapProjection::mapPoint({-16.3, longitude}).y;
        return image.pixelColor(int((unwrapped - area.x) / area.width * 400), int((y - area.y) / area.height * 200));
    };
    EXPECT_TRUE(near(at(178.7), land));
    EXPECT_TRUE(near(at(-178.7), land));
    // The water between the boxes covers columns 175 to 225, and this sample falls in column 199.
    // Staying just short of 180 avoids depending on which edge of the world that longitude
    // projects to.
    EXPECT_FALSE(near(at(180.0 - 0.0001), land));
}

TEST(OfflineWorldMapTests, ThreadsDrawingAtOnceDrawWhatOneThreadDraws)
{
    requireInstalledData();
    OfflineWorldMap map;
    // Eight columns by four rows, 32 tiles round the equator at level 3.
    std::vector<MapTileKey> keys;
    for (int x = 0; x < 8; ++x)
        for (int y = 2; y < 6; ++y)
            keys.push_back({3, x, y});
    // A thread of Qt's for each tile (the database connections need Qt's thread data), all drawing the one
    // map at once; the results come back through Qt's wait, marked for the thread checker.
    std::vector<QImage> together(keys.size());
    {
        std::vector<std::unique_ptr<QThread>> threads;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Each thread writes only its own element, and the vector has its full size
            // beforehand, so no element moves. The index is captured by value because the loop
            // variable changes while threads run.
            threads.emplace_back(QThread::create([&, i] {
                together[i] = map.tile(keys[i], MapStyle::hybrid);
                platform::handOverSent(&together[i]);
            }));
            threads.back()->start();
        }
        // Every thread is waited for before the vector of threads goes, since destroying a running
        // QThread aborts the program. Each received mark uses the same address as the thread's
        // sent one.
        for (size_t i = 0; i < keys.size(); ++i) {
            threads[i]->wait();
            platform::handOverReceived(&together[i]);
        }
    }
    // A second map draws the tiles one after another, so the comparison does not rest on anything
    // the first map holds.
    OfflineWorldMap alone;
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(together[i], alone.tile(keys[i], MapStyle::hybrid)) << keys[i].x << "/" << keys[i].y;
    }
}
