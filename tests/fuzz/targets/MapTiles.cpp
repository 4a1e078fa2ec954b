// A GeoPackage file as the offline world map reads it: opened read-only, its layers checked, tiles of three
// levels drawn as the offline tile source draws them (the outlines, borders and names each level shows), and
// the gazetteer's list of places with their bounds. The tiles are drawn one at a time on the fuzz support's
// worker, where the tile source would hand them to its queue's threads: a run then does the same each time,
// and the font faces of the names drawn are freed as the worker ends.
#include "FuzzSupport.h"

#include "platform/maptiles/OfflineWorldMap.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("world.gpkg"));
    // What SQLite may leave beside a database in write-ahead or rollback mode belongs to the last input.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1StringView(suffix));

    platform::OfflineWorldMap::Files files;
    files.geoPackage = path;
    files.satellitePicture = path + QStringLiteral(".missing.png");
    const platform::OfflineWorldMap map(files);
    // The whole world, a level that names countries, and one that draws states around 5° E 45° N, where the
    // seeds' features lie.
    const struct {
        platform::MapTileKey tile;
        platform::MapStyle style;
    } requests[] = {
        {{0, 0, 0}, platform::MapStyle::standardLight},
        {{2, 2, 1}, platform::MapStyle::standardDark},
        {{5, 16, 11}, platform::MapStyle::standardLight},
        {{5, 16, 11}, platform::MapStyle::hybrid},
    };
    fuzzsupport::runOnWorker([&map, &requests] {
        for (const auto &request : requests) {
            const QImage tile = map.tile(request.tile, request.style);
            // A tile is drawn whole or not at all, and only where the style's data can be drawn.
            if (!tile.isNull() && tile.size() != QSize(256, 256))
                __builtin_trap();
            if (tile.isNull() != !map.status(request.style).isEmpty())
                __builtin_trap();
        }
        map.places();
    });
    return 0;
}
