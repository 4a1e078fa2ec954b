#pragma once

#include "MapTileCache.h"
#include "MapTileSource.h"

#include <QString>
#include <memory>

class QNetworkAccessManager;

namespace platform {

// Tiles fetched from a tile server by an XYZ address template ("https://host/{z}/{x}/{y}.png"), kept in the
// disk cache. A tile that cannot be had (no answer, an error status, bytes that are no image, a body over
// maxBodyBytes, an image of another size than 256 or 512 pixels, a download not done within
// requestDeadlineMilliseconds) is asked of the fallback source instead. The satellite styles are always the
// fallback's: a template names one kind of tile, drawn as the plain styles.
class OnlineMapTileSource : public MapTileSource {
public:
    static constexpr qint64 maxBodyBytes = MapTileDiskCache::maxEncodedBytes;
    // The whole download of a tile, from the moment it is asked of the server, waiting for a connection
    // included: a server that sends a byte now and then would otherwise hold the tile, and the connections
    // other tiles wait for, without end.
    static constexpr int requestDeadlineMilliseconds = 5000;

    // Whether the template can be used: http or https, a host, and all of {z}, {x} and {y}. Otherwise the
    // reason in `error`.
    static bool isValidTemplate(const QString &urlTemplate, QString *error = nullptr);
    // The address of a tile by the template.
    static QString tileAddress(const QString &urlTemplate, const MapTileKey &tile);

    // An invalid template makes a source that asks no server and gives the fallback's tiles.
    OnlineMapTileSource(QString urlTemplate, std::shared_ptr<MapTileSource> fallback,
                        std::shared_ptr<MapTileDiskCache> diskCache = std::make_shared<MapTileDiskCache>());
    ~OnlineMapTileSource() override;

    QString urlTemplate() const { return m_template; }
    bool isEnabled() const { return m_valid; }

    QString identifier() const override;
    [[nodiscard]] Cancellable request(const MapTileKey &tile, MapStyle style, Completion completion) override;
    QString status(MapStyle style) const override;

private:
    struct Shared;
    QString m_template;
    bool m_valid = false;
    std::shared_ptr<MapTileSource> m_fallback;
    std::shared_ptr<MapTileDiskCache> m_diskCache;
    std::shared_ptr<Shared> m_shared;
};

// Sets the online template of the default source (empty: offline only); an invalid one counts as empty.
void setDefaultOnlineTileTemplate(const QString &urlTemplate);
QString defaultOnlineTileTemplate();

} // namespace platform
