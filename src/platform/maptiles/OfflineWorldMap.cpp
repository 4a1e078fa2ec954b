#include "OfflineWorldMap.h"

namespace platform {

class OfflineWorldMap::Data {
public:
    Files files;
};

QString OfflineWorldMap::defaultGeoPackagePath()
{
    return QStringLiteral("/usr/share/qgis/resources/data/world_map.gpkg");
}

QString OfflineWorldMap::defaultSatellitePicturePath()
{
    return QStringLiteral("/usr/share/xplanet/images/earth.jpg");
}

QString OfflineWorldMap::missingDataStatus()
{
    return QStringLiteral("no offline map data");
}

OfflineWorldMap::Palette OfflineWorldMap::palette(MapStyle style)
{
    if (style == MapStyle::standardDark)
        return {QColor(0x1d, 0x2c, 0x3c), QColor(0x2b, 0x2f, 0x33), QColor(0x8a, 0x8f, 0x96),
                QColor(0x5a, 0x5f, 0x66), QColor(0xd8, 0xdc, 0xe0), QColor(0x1b, 0x1e, 0x21)};
    return {QColor(0xa9, 0xd3, 0xf2), QColor(0xf2, 0xef, 0xe6), QColor(0x8c, 0x7f, 0x91),
            QColor(0xbf, 0xb4, 0xc4), QColor(0x4a, 0x44, 0x4e), QColor(0xff, 0xff, 0xff)};
}

OfflineWorldMap::OfflineWorldMap() : OfflineWorldMap(Files{defaultGeoPackagePath(), defaultSatellitePicturePath()})
{
}

OfflineWorldMap::OfflineWorldMap(Files files) : m_data(std::make_unique<Data>())
{
    m_data->files = std::move(files);
}

OfflineWorldMap::~OfflineWorldMap() = default;

std::shared_ptr<OfflineWorldMap> OfflineWorldMap::shared()
{
    static const auto map = std::make_shared<OfflineWorldMap>();
    return map;
}

const OfflineWorldMap::Files &OfflineWorldMap::files() const
{
    return m_data->files;
}

bool OfflineWorldMap::draw(QImage &, const MapRect &, MapStyle) const
{
    return false;
}

QImage OfflineWorldMap::tile(const MapTileKey &, MapStyle) const
{
    return {};
}

QString OfflineWorldMap::status(MapStyle) const
{
    return missingDataStatus();
}

std::vector<OfflineWorldMap::Place> OfflineWorldMap::places() const
{
    return {};
}

} // namespace platform
