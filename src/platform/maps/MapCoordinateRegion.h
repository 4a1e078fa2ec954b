#pragma once

#include "MapCoordinate.h"
#include "MapProjection.h"

#include <QLocale>
#include <QString>
#include <array>
#include <cmath>

namespace platform {

struct MapRect;

// A centre coordinate with a span in degrees.
class MapCoordinateRegion {
public:
    struct Span {
        double latitudeDelta = 0.0;
        double longitudeDelta = 0.0;
    };

    MapCoordinate center;
    Span span;

    // The region the map assistant's area starts from: 0.1 by 0.1 degrees around a fixed place.
    static MapCoordinateRegion home() { return {{59.9139, 10.7522}, {0.1, 0.1}}; }

    double minLat() const { return center.latitude - span.latitudeDelta / 2.0; }
    double maxLat() const { return center.latitude + span.latitudeDelta / 2.0; }
    double minLon() const { return center.longitude - span.longitudeDelta / 2.0; }
    double maxLon() const { return center.longitude + span.longitudeDelta / 2.0; }
    MapCoordinate topLeft() const { return {maxLat(), minLon()}; }
    MapCoordinate topRight() const { return {maxLat(), maxLon()}; }
    MapCoordinate bottomLeft() const { return {minLat(), minLon()}; }
    MapCoordinate bottomRight() const { return {minLat(), maxLon()}; }
    std::array<MapCoordinate, 4> corners() const { return {topLeft(), topRight(), bottomRight(), bottomLeft()}; }

    // From the map point of topLeft to that of bottomRight.
    inline MapRect mapRect() const;

    // "34°S-33.8°S / 18.3°E-18.5°E": no minus signs, at most three fraction digits, in the user's locale.
    QString description() const
    {
        return latitudeDescription(minLat()) + QLatin1Char('-') + latitudeDescription(maxLat()) + QStringLiteral(" / ")
               + longitudeDescription(minLon()) + QLatin1Char('-') + longitudeDescription(maxLon());
    }
    static QString latitudeDescription(double latitude) { return format(latitude, u"°S", u"°N"); }
    static QString longitudeDescription(double longitude) { return format(longitude, u"°W", u"°E"); }

    // Equal within 0.0001 degrees on centre and span.
    bool operator==(const MapCoordinateRegion &other) const
    {
        return std::abs(center.latitude - other.center.latitude) < 0.0001
               && std::abs(center.longitude - other.center.longitude) < 0.0001
               && std::abs(span.latitudeDelta - other.span.latitudeDelta) < 0.0001
               && std::abs(span.longitudeDelta - other.span.longitudeDelta) < 0.0001;
    }

private:
    // A value that is not finite has no text.
    static QString format(double value, const char16_t *negativeSuffix, const char16_t *positiveSuffix)
    {
        if (!std::isfinite(value))
            return {};
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const double rounded = std::round(std::abs(value) * 1000.0) / 1000.0;
        const QString digits = locale.toString(rounded, 'f', 3);
        // At most three fraction digits: trailing zeros and a bare separator go.
        QString text = digits;
        const QString point = locale.decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(locale.zeroDigit()))
                text.chop(locale.zeroDigit().size());
            if (text.endsWith(point))
                text.chop(point.size());
        }
        return text + QString::fromUtf16(value < 0.0 ? negativeSuffix : positiveSuffix);
    }
};

} // namespace platform

#include "MapRect.h"

inline platform::MapRect platform::MapCoordinateRegion::mapRect() const
{
    const MapPoint p1 = MapProjection::mapPoint(topLeft());
    const MapPoint p2 = MapProjection::mapPoint(bottomRight());
    return MapRect{p1.x, p1.y, std::abs(p2.x - p1.x), std::abs(p2.y - p1.y)};
}
