#include "OnlineMapTileSource.h"

#include "OfflineMapTileSource.h"

namespace platform {

struct OnlineMapTileSource::Shared {};

bool OnlineMapTileSource::isValidTemplate(const QString &, QString *)
{
    return false;
}

QString OnlineMapTileSource::tileAddress(const QString &urlTemplate, const MapTileKey &)
{
    return urlTemplate;
}

OnlineMapTileSource::OnlineMapTileSource(QString urlTemplate, std::shared_ptr<MapTileSource> fallback,
                                         std::shared_ptr<MapTileDiskCache> diskCache)
    : m_template(std::move(urlTemplate)), m_fallback(std::move(fallback)), m_diskCache(std::move(diskCache))
{
}

OnlineMapTileSource::~OnlineMapTileSource() = default;

QString OnlineMapTileSource::identifier() const
{
    return QStringLiteral("online");
}

Cancellable OnlineMapTileSource::request(const MapTileKey &tile, MapStyle style, Completion completion)
{
    return m_fallback->request(tile, style, std::move(completion));
}

QString OnlineMapTileSource::status(MapStyle style) const
{
    return m_fallback->status(style);
}

std::shared_ptr<MapTileSource> defaultMapTileSource()
{
    static const auto source = std::make_shared<OfflineMapTileSource>();
    return source;
}

void setDefaultOnlineTileTemplate(const QString &)
{
}

QString defaultOnlineTileTemplate()
{
    return {};
}

} // namespace platform
