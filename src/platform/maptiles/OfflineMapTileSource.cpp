#include "OfflineMapTileSource.h"

#include <QThreadPool>

namespace platform {

OfflineMapTileSource::OfflineMapTileSource(std::shared_ptr<OfflineWorldMap> map)
    : m_map(std::move(map)), m_pool(std::make_unique<QThreadPool>())
{
}

OfflineMapTileSource::~OfflineMapTileSource() = default;

Cancellable OfflineMapTileSource::request(const MapTileKey &, MapStyle, Completion)
{
    return {};
}

QString OfflineMapTileSource::status(MapStyle style) const
{
    return m_map->status(style);
}

} // namespace platform
