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

    QString identifier() const override { return QStringLiteral("offline"); }
    [[nodiscard]] Cancellable request(const MapTileKey &tile, MapStyle style, Completion completion) override;
    QString status(MapStyle style) const override;

    const std::shared_ptr<OfflineWorldMap> &map() const { return m_map; }

private:
    struct Statuses;
    std::shared_ptr<OfflineWorldMap> m_map;
    std::shared_ptr<DispatchQueue> m_queue;
    std::shared_ptr<Statuses> m_statuses;
};

} // namespace platform
