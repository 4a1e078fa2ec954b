#pragma once

#include "MapTile.h"

#include "platform/maps/MapRect.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

// The world map drawn from data files that the system's packages install: the countries, states and
// provinces and disputed borders of a GeoPackage in longitude and latitude, and an equirectangular picture
// of the earth for the satellite styles. Both are read on first use on whichever thread draws first; every
// member may be called from any thread (the database is opened once per thread).
//
// Without the files, or with a GeoPackage that cannot be read, the styles that need them draw nothing and
// status() says so; a warning is logged once.
class OfflineWorldMap {
public:
    struct Files {
        QString geoPackage = defaultGeoPackagePath();
        QString satellitePicture = defaultSatellitePicturePath();
    };
    static QString defaultGeoPackagePath();
    static QString defaultSatellitePicturePath();
    // The status text while data is missing.
    static QString missingDataStatus();

    // The colours of the plain styles (the satellite styles use the border and label ones).
    struct Palette {
        QColor water;
        QColor land;
        QColor border;
        QColor stateBorder;
        QColor label;
        QColor labelHalo;
    };
    static Palette palette(MapStyle style);

    // The installed files.
    OfflineWorldMap();
    explicit OfflineWorldMap(Files files);
    ~OfflineWorldMap();
    OfflineWorldMap(const OfflineWorldMap &) = delete;
    OfflineWorldMap &operator=(const OfflineWorldMap &) = delete;

    // The map of the installed files that every view and snapshot shares.
    static std::shared_ptr<OfflineWorldMap> shared();

    const Files &files() const;

    // Draws the map area into the whole image (area's x may lie east of the world: the map repeats
    // eastward and westward). The level of detail follows the image's pixels per map point. False when the
    // style's data is missing: the image is left as it was. `pixelRatio` is the image's pixels per point of
    // the drawing: lines, names and the level of detail are those of an image `pixelRatio` times smaller,
    // drawn at the image's full resolution (a snapshot looks as the map did on the screen).
    bool draw(QImage &image, const MapRect &area, MapStyle style, double pixelRatio = 1.0) const;
    // A 256 by 256 tile; a null image when the style's data is missing.
    QImage tile(const MapTileKey &tile, MapStyle style) const;

    // Empty while the style can be drawn, else missingDataStatus(). Opens the data when not yet open.
    QString status(MapStyle style) const;

    // A named area of the GeoPackage: a country (its country is its own name) or a state or province.
    struct Place {
        QString name;
        QString country;
        bool isCountry = false;
        // In degrees.
        double minLongitude = 0.0;
        double maxLongitude = 0.0;
        double minLatitude = 0.0;
        double maxLatitude = 0.0;
        // The land a map of the place is centred on, in degrees as above: for a country its largest area of
        // land with the land that lies close beside it (France without its overseas departments, Norway
        // without Svalbard), for a state or province its whole extent.
        double mainMinLongitude = 0.0;
        double mainMaxLongitude = 0.0;
        double mainMinLatitude = 0.0;
        double mainMaxLatitude = 0.0;
    };
    // Every named country and state, countries first; empty when the data is missing.
    std::vector<Place> places() const;

private:
    class Data;
    std::unique_ptr<Data> m_data;
};

} // namespace platform
