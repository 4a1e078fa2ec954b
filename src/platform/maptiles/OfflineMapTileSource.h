#pragma once

#include "MapTileSource.h"
#include "OfflineWorldMap.h"

#include <array>
#include <memory>

namespace platform {

class DispatchQueue;

// Tiles drawn from the offline world map on worker threads. The status of a style is the map's, as found
// by the last tile answered in it (asking the map itself could open its database on the main thread).
class OfflineMapTileSource : public MapTileSource {
public:
    explicit OfflineMapTileSource(std::shared_ptr<OfflineWorldMap> map = OfflineWorldMap::shared());
    ~OfflineMapTileSource() override;

    // "offline" for the installed files; a map of other files has a name of its own, so that caches keep
    // their tiles apart.
    QString identifier() const override { return m_identifier; }
    [[nodiscard]] Cancellable request(const MapTileKey &tile, MapStyle style, Completion completion) override;
    QString status(MapStyle style) const override;

    const std::shared_ptr<OfflineWorldMap> &map() const { return m_map; }

private:
    struct Statuses;
    std::shared_ptr<OfflineWorldMap> m_map;
    QString m_identifier;
    std::shared_ptr<DispatchQueue> m_queue;
    std::shared_ptr<Statuses> m_statuses;
};

} // namespace platform
