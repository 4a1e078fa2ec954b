#include "OfflineMapTileSource.h"

#include "MapTileRequest.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform {

struct OfflineMapTileSource::Statuses {
    // By style; main thread only.
    std::array<QString, 4> texts;
};

OfflineMapTileSource::OfflineMapTileSource(std::shared_ptr<OfflineWorldMap> map)
    : m_map(std::move(map)),
      m_queue(DispatchQueue::create(QStringLiteral("maptiles.offline"), DispatchQueue::Kind::concurrent,
                                    DispatchQueue::QualityOfService::userInitiated)),
      m_statuses(std::make_shared<Statuses>())
{
}

OfflineMapTileSource::~OfflineMapTileSource() = default;

Cancellable OfflineMapTileSource::request(const MapTileKey &tile, MapStyle style, Completion completion)
{
    auto request = std::make_shared<MapTileRequest<QImage>>(std::move(completion));
    m_queue->async([map = m_map, statuses = m_statuses, request, tile, style] {
        if (request->isCancelled())
            return;
        QImage image = map->tile(tile, style);
        QString status = map->status(style);
        DispatchQueue::main().async([statuses, request, image = std::move(image), status = std::move(status), style] {
            statuses->texts[size_t(style)] = status;
            request->complete(image);
        });
    });
    return MapTileRequest<QImage>::token(request);
}

QString OfflineMapTileSource::status(MapStyle style) const
{
    return m_statuses->texts[size_t(style)];
}

} // namespace platform
