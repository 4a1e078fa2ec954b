// A tile server's answer as the online tile source takes it: the body of a 200 answer from a server on
// loopback, decoded as a tile and, when it is one, kept in the disk cache and served from there the next
// time; and the same bytes lying in the disk cache as a tile file of their own. Every tile handed out is
// 256 pixels square, and one the source could not make is the fallback's.
#include "FuzzSupport.h"

#include "support/FallbackTileSource.h"
#include "support/LoopbackHttpServer.h"

#include "platform/maptiles/OnlineMapTileSource.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace platform;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "online map tiles: %s\n", what);
    std::abort();
}

struct World {
    QByteArray body;
    testsupport::LoopbackHttpServer server{
        [this](const QString &) { return testsupport::LoopbackHttpServer::response(200, body); }};
    std::shared_ptr<testsupport::FallbackTileSource> fallback = std::make_shared<testsupport::FallbackTileSource>();
    std::shared_ptr<MapTileDiskCache> disk =
        std::make_shared<MapTileDiskCache>(fuzzsupport::temporaryFolder() + QStringLiteral("/maptiles"));
    OnlineMapTileSource source{server.base() + QStringLiteral("/{z}/{x}/{y}.png"), fallback, disk};
};

World &world()
{
    static World *made = [] {
        fuzzsupport::ensureApplication();
        return new World;
    }();
    return *made;
}

// The tile as the source answers it, with whether it came from the fallback and whether the server was asked.
struct Answer {
    QImage tile;
    bool fromFallback = false;
    bool askedServer = false;
};

Answer fetch(const MapTileKey &key)
{
    World &w = world();
    const int fallbackBefore = w.fallback->requests;
    const size_t askedBefore = w.server.asked.size();
    bool done = false;
    QImage tile;
    const Cancellable token = w.source.request(key, MapStyle::standardLight, [&](const QImage &image) {
        if (done)
            fail("a request answered twice");
        done = true;
        tile = image;
    });
    if (!fuzzsupport::runEventsUntil([&] { return done; }))
        fail("a request never answered");
    if (tile.size() != QSize(256, 256))
        fail("a tile that is not 256 pixels square");
    return {tile, w.fallback->requests != fallbackBefore, w.server.asked.size() != askedBefore};
}

} // namespace

// No single allocation may pass 64 MB: a tile is 512 pixels a side at most, so anything more is what a
// file's claims cost.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::boundEachAllocation(argc, argv, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    w.body = fuzzsupport::bytes(data, size);
    QDir(w.disk->root()).removeRecursively();

    // Downloaded: a tile of the server's is stored, and the next request takes it from the disk.
    const MapTileKey downloaded{3, 1, 2};
    const Answer first = fetch(downloaded);
    if (!first.askedServer)
        fail("a tile the disk does not hold is not asked of the server");
    const MapTileId id{w.source.identifier(), MapStyle::standardLight, downloaded};
    if (QFileInfo::exists(w.disk->path(id)) == first.fromFallback)
        fail(first.fromFallback ? "a tile refused is kept on disk" : "a tile served is not kept on disk");
    if (!first.fromFallback) {
        const Answer again = fetch(downloaded);
        if (again.askedServer || again.fromFallback)
            fail("a tile kept on disk is fetched again");
        if (again.tile != first.tile)
            fail("a tile reads otherwise from the disk than it came");
    }

    // Found on disk as they are: served from there when they make a tile, else asked of the server.
    const MapTileKey cached{4, 3, 5};
    fuzzsupport::placeFile(w.disk->path({w.source.identifier(), MapStyle::standardLight, cached}), w.body);
    const Answer found = fetch(cached);
    if (first.fromFallback && !(found.askedServer && found.fromFallback))
        fail("a tile file that makes no tile is served");
    if (!first.fromFallback && (found.askedServer || found.tile != first.tile))
        fail("a tile file is read otherwise than the same bytes from the server");
    return 0;
}
