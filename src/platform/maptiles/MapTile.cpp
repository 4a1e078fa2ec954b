/*
 * Gives map styles their stable names and lets tile keys and ids serve as hash keys, combining the
 * fields that their equality compares.
 */
#include "MapTile.h"

#include <QHashFunctions>

namespace platform {

QString mapStyleName(MapStyle style)
{
    switch (style) {
    case MapStyle::standardLight:
        return QStringLiteral("standard-light");
    case MapStyle::standardDark:
        return QStringLiteral("standard-dark");
    case MapStyle::satellite:
        return QStringLiteral("satellite");
    case MapStyle::hybrid:
        return QStringLiteral("hybrid");
    }
    return QStringLiteral("standard-light");
}

size_t qHash(const MapTileKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

size_t qHash(const MapTileId &id, size_t seed) noexcept
{
    // The tile goes through the overload above, so z, x and y all count here too.
    return qHashMulti(seed, id.source, int(id.style), id.tile);
}

} // namespace platform
