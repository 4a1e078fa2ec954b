#pragma once

#include "MapTile.h"

#include "platform/foundation/Cancellable.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Where the map's tiles come from. A request is answered later, on the main thread, with a 256 by 256
// image (a null image when the source has nothing for the tile); cancelling or dropping the returned token
// before then means the completion is never called. Requests are made on the main thread.
class MapTileSource {
public:
    using Completion = std::function<void(const QImage &tile)>;

    virtual ~MapTileSource() = default;

    // Names the source in cache keys and folders ("offline", "online-<hash>").
    virtual QString identifier() const = 0;
    [[nodiscard]] virtual Cancellable request(const MapTileKey &tile, MapStyle style, Completion completion) = 0;

    // What keeps the source from drawing the style ("no offline map data"), empty while it works. Known
    // once the first request in the style has been answered.
    virtual QString status(MapStyle style) const = 0;
};

// The tile source that views use unless told otherwise: the offline world map, or the online template
// over it while one is set (setDefaultOnlineTileTemplate). Main thread only.
std::shared_ptr<MapTileSource> defaultMapTileSource();

} // namespace platform
