#pragma once

#include "MapTileSource.h"
#include "OfflineWorldMap.h"

#include <memory>

class QThreadPool;

namespace platform {

// Tiles drawn from the offline world map on worker threads.
class OfflineMapTileSource : public MapTileSource {
public:
    explicit OfflineMapTileSource(std::shared_ptr<OfflineWorldMap> map = OfflineWorldMap::shared());
    ~OfflineMapTileSource() override;

    QString identifier() const override { return QStringLiteral("offline"); }
    [[nodiscard]] Cancellable request(const MapTileKey &tile, MapStyle style, Completion completion) override;
    QString status(MapStyle style) const override;

    const std::shared_ptr<OfflineWorldMap> &map() const { return m_map; }

private:
    std::shared_ptr<OfflineWorldMap> m_map;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace platform
