/*
 * Draws map tiles on a concurrent queue and hands each image back on the main thread. A request's
 * job asks the shared map for the tile and its status, then a second job on the main queue stores
 * the status and completes the request. status() reads just that stored text, so it is null until
 * a style's first tile is answered.
 */
#include "OfflineMapTileSource.h"

#include "MapTileRequest.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCryptographicHash>

namespace platform {

struct OfflineMapTileSource::Statuses {
    // By style; main thread only.
    std::array<QString, 4> texts;
};

namespace {

QString identifierOf(const OfflineWorldMap &map)
{
    const OfflineWorldMap::Files &files = map.files();
    if (files.geoPackage == OfflineWorldMap::defaultGeoPackagePath() &&
        files.satellitePicture == OfflineWorldMap::defaultSatellitePicturePath())
        return QStringLiteral("offline");
    // The newline keeps path pairs apart: "a" with "bc" would otherwise hash like "ab" with "c".
    const QByteArray digest =
        QCryptographicHash::hash((files.geoPackage + u'\n' + files.satellitePicture).toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    return QStringLiteral("offline-") + QString::fromLatin1(digest.left(16));
}

} // namespace

// The map must not be null, and m_map must stay declared before m_identifier, which is computed
// from it.
OfflineMapTileSource::OfflineMapTileSource(std::shared_ptr<OfflineWorldMap> map)
    : m_map(std::move(map)), m_identifier(identifierOf(*m_map)),
      m_queue(DispatchQueue::create(QStringLiteral("maptiles.offline"), DispatchQueue::Kind::concurrent,
                                    DispatchQueue::QualityOfService::userInitiated)),
      m_statuses(std::make_shared<Statuses>())
{
}

OfflineMapTileSource::~OfflineMapTileSource() = default;

Cancellable OfflineMapTileSource::request(const MapTileKey &tile, MapStyle style, Completion completion)
{
    auto request = std::make_shared<MapTileRequest<QImage>>(std::move(completion));
    // Captures shared pointers, not this, so a job may outlive the source.
    m_queue->async([map = m_map, statuses = m_statuses, request, tile, style] {
        if (request->isCancelled())
            return;
        QImage image = map->tile(tile, style);
        QString status = map->status(style);
        DispatchQueue::main().async([statuses, request, image = std::move(image), status = std::move(status), style] {
            // Stored before completing, so a completion that asks for status() finds this tile's.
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
