#include "OfflineWorldMap.h"

#include "GeoPackageDatabase.h"
#include "GeoPackageGeometry.h"
#include "MapOutline.h"

#include "platform/foundation/LogCategories.h"
#include "platform/maps/MapProjection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <span>

namespace platform {

namespace {

constexpr double worldSize = MapRect::worldSize;
// Levels up to this one keep their simplified outlines; deeper ones draw the data as it is, whose points
// lie further apart there than half a pixel anyway.
constexpr int deepestSimplifiedLevel = 8;
// How far beyond the image outlines are kept, in pixels: clipped edges run there, out of sight even with
// the widest pen.
constexpr double clipMargin = 4.0;
// Labels of features up to this far outside are looked up, since their text may reach into the image.
constexpr double labelReach = 160.0;
// From this level the plain styles name the countries, and draw state and province borders from the next.
constexpr int firstCountryNameLevel = 2;
constexpr int firstStateLevel = 4;

enum Layer { countries = 0, states = 1, disputedBorders = 2, layerCount = 3 };

struct LayerInfo {
    QLatin1StringView table;
    QLatin1StringView nameColumn;
    QLatin1StringView countryColumn;
};
const LayerInfo layers[layerCount] = {
    {QLatin1StringView("countries"), QLatin1StringView("NAME"), QLatin1StringView()},
    {QLatin1StringView("states_provinces"), QLatin1StringView("name"), QLatin1StringView("admin")},
    {QLatin1StringView("disputed_borders"), QLatin1StringView("name"), QLatin1StringView()},
};

// A feature of the GeoPackage in map points.
struct Feature {
    QString name;
    QString country;
    std::vector<std::vector<MapOutlinePoints>> polygons;
    std::vector<MapOutlinePoints> lines;
    QRectF bounds;
    bool hasLabel = false;
    QPointF label;
    double labelWidth = 0.0;
};
using FeaturePointer = std::shared_ptr<const Feature>;

QPointF mapPointOf(const GeoPoint &point)
{
    const MapPoint p = MapProjection::mapPoint({point.y, point.x});
    return {p.x, p.y};
}

MapOutlinePoints projected(const GeoRing &ring)
{
    MapOutlinePoints points;
    points.reserve(ring.size());
    for (const GeoPoint &point : ring)
        points.push_back(mapPointOf(point));
    return points;
}

FeaturePointer makeFeature(const GeoGeometry &geometry, QString name, QString country)
{
    auto feature = std::make_shared<Feature>();
    feature->name = std::move(name);
    feature->country = std::move(country);
    double largestArea = -1.0;
    size_t largest = 0;
    for (const auto &polygon : geometry.polygons) {
        std::vector<MapOutlinePoints> rings;
        for (const GeoRing &ring : polygon) {
            if (ring.size() >= 3)
                rings.push_back(projected(ring));
        }
        if (rings.empty())
            continue;
        const QRectF outer = outlineBounds(rings.front());
        feature->bounds = feature->bounds.isNull() ? outer : feature->bounds.united(outer);
        feature->polygons.push_back(std::move(rings));
        if (outer.width() * outer.height() > largestArea) {
            largestArea = outer.width() * outer.height();
            largest = feature->polygons.size() - 1;
        }
    }
    if (!feature->polygons.empty())
        feature->hasLabel = labelPoint(feature->polygons[largest], feature->label, feature->labelWidth);
    for (const GeoRing &line : geometry.lines) {
        if (line.size() < 2)
            continue;
        feature->lines.push_back(projected(line));
        const QRectF bounds = outlineBounds(feature->lines.back());
        feature->bounds = feature->bounds.isNull() ? bounds : feature->bounds.united(bounds);
    }
    return feature;
}

FeaturePointer simplifiedFeature(const Feature &full, double tolerance)
{
    auto feature = std::make_shared<Feature>();
    feature->name = full.name;
    feature->country = full.country;
    feature->bounds = full.bounds;
    feature->hasLabel = full.hasLabel;
    feature->label = full.label;
    feature->labelWidth = full.labelWidth;
    for (const auto &polygon : full.polygons) {
        std::vector<MapOutlinePoints> rings;
        for (const MapOutlinePoints &ring : polygon) {
            MapOutlinePoints simple = simplifiedOutline(ring, tolerance);
            // A ring that shrank to a line or a point is smaller than a pixel: it goes (a hole with it).
            if (simple.size() >= 4)
                rings.push_back(std::move(simple));
            else if (rings.empty())
                break;
        }
        if (!rings.empty())
            feature->polygons.push_back(std::move(rings));
    }
    for (const MapOutlinePoints &line : full.lines)
        feature->lines.push_back(simplifiedOutline(line, tolerance));
    return feature;
}

// How close land must lie beside a country's largest area to count as its main land, as a share of that
// area's shorter side (a long country reaches no further out to sea): Corsica beside France and the North
// Island beside the South are, Svalbard beside Norway, Alaska beside the other states and the overseas
// departments are not.
constexpr double mainlandReach = 0.1;

// The extent of a country's main land in map points, x possibly beyond the world's east edge: its largest
// polygon (by area on the ground) and every polygon whose bounds lie within mainlandReach of it, taken
// across the 180th meridian where that is nearer. A null rectangle without polygons.
QRectF mainlandBounds(const GeoGeometry &geometry)
{
    struct Part {
        QRectF bounds;
        double area = 0.0;
    };
    std::vector<Part> parts;
    for (const auto &polygon : geometry.polygons) {
        if (polygon.empty() || polygon.front().size() < 3)
            continue;
        const GeoRing &ring = polygon.front();
        double twiceArea = 0.0;
        double minLatitude = ring.front().y;
        double maxLatitude = ring.front().y;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            twiceArea += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
            minLatitude = std::min(minLatitude, ring[i].y);
            maxLatitude = std::max(maxLatitude, ring[i].y);
        }
        // Degrees of longitude shrink towards the poles: Alaska is smaller on the ground than on the map.
        const double middle = (minLatitude + maxLatitude) / 2.0 * std::numbers::pi / 180.0;
        parts.push_back({outlineBounds(projected(ring)), std::abs(twiceArea) / 2.0 * std::cos(middle)});
    }
    if (parts.empty())
        return {};
    const auto largest =
        std::max_element(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.area < b.area; });
    const QRectF main = largest->bounds;
    const double reach = mainlandReach * std::min(main.width(), main.height());
    QRectF result = main;
    for (const Part &part : parts) {
        QRectF bounds = part.bounds;
        const double shift = std::round((main.center().x() - bounds.center().x()) / worldSize) * worldSize;
        bounds.translate(shift, 0.0);
        const double gapX = std::max({0.0, main.left() - bounds.right(), bounds.left() - main.right()});
        const double gapY = std::max({0.0, main.top() - bounds.bottom(), bounds.top() - main.bottom()});
        if (gapX <= reach && gapY <= reach)
            result = result.united(bounds);
    }
    return result;
}

// The tolerance of a level's outlines: half a pixel of its tiles, in map points.
double levelTolerance(int level)
{
    return 0.5 * worldSize / (MapTileKey::pixelSize * std::ldexp(1.0, level));
}

// Every drawing and reading of the map's files passes this gate, which closes as the application object
// goes: then it waits for those under way and lets no more through. Drawing goes on on worker threads,
// and past the application's end the image format plugins that read the picture may be unloaded under
// them.
class FileAccessGate {
public:
    static FileAccessGate &instance()
    {
        static FileAccessGate gate;
        return gate;
    }

    // False once closed.
    bool enter()
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        if (!m_watching && QCoreApplication::instance()) {
            qAddPostRoutine(&FileAccessGate::closeInstance);
            m_watching = true;
        }
        ++m_running;
        return true;
    }
    void leave()
    {
        const std::lock_guard lock(m_mutex);
        if (--m_running == 0)
            m_idle.notify_all();
    }

private:
    static void closeInstance()
    {
        FileAccessGate &gate = instance();
        std::unique_lock lock(gate.m_mutex);
        gate.m_closed = true;
        gate.m_idle.wait(lock, [&gate] { return gate.m_running == 0; });
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
    bool m_closed = false;
    bool m_watching = false;
};

// Holds the gate open for one drawing or reading.
class FileAccess {
public:
    FileAccess() : m_open(FileAccessGate::instance().enter()) {}
    ~FileAccess()
    {
        if (m_open)
            FileAccessGate::instance().leave();
    }
    FileAccess(const FileAccess &) = delete;
    FileAccess &operator=(const FileAccess &) = delete;
    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

} // namespace

class OfflineWorldMap::Data {
public:
    Files files;
    // Opened by the first check of the vector data; read only once that check has passed.
    std::unique_ptr<GeoPackageDatabase> geoPackage;

    std::once_flag vectorChecked;
    bool vectorReady = false;
    std::once_flag pictureLoaded;
    // The picture at full size, then halved to 256 pixels wide, for drawing without aliasing.
    std::vector<QImage> pyramid;

    std::mutex mutex;
    QHash<qint64, FeaturePointer> features[layerCount];
    // Keyed by fid * (deepestSimplifiedLevel + 1) + level.
    QHash<qint64, FeaturePointer> simplified[layerCount];

    void warn(const QString &what) const
    {
        logRender().warning(QStringLiteral("The offline world map draws nothing: %1").arg(what));
    }

    bool ensureVector()
    {
        std::call_once(vectorChecked, [this] {
            if (!QFileInfo(files.geoPackage).isFile()) {
                warn(QStringLiteral("%1 is missing").arg(files.geoPackage));
                return;
            }
            geoPackage = std::make_unique<GeoPackageDatabase>(files.geoPackage);
            QString error;
            if (!geoPackage->open(&error)) {
                warn(QStringLiteral("%1 cannot be opened (%2)").arg(files.geoPackage, error));
                return;
            }
            // Every table and index the drawing asks must answer.
            for (const LayerInfo &layer : layers) {
                const QString sql = QStringLiteral("SELECT r.id, r.minx, r.maxx, r.miny, r.maxy, f.geom, f.%2 "
                                                   "FROM rtree_%1_geom r JOIN %1 f ON f.fid = r.id LIMIT 1")
                                        .arg(layer.table, layer.nameColumn);
                if (!geoPackage->query(
                        sql, {}, [](const GeoPackageDatabase::Row &) {}, &error)) {
                    warn(QStringLiteral("%1 has no readable %2 (%3)").arg(files.geoPackage, layer.table, error));
                    return;
                }
            }
            vectorReady = true;
        });
        return vectorReady;
    }

    bool ensurePicture()
    {
        std::call_once(pictureLoaded, [this] {
            QImageReader reader(files.satellitePicture);
            QImage picture = reader.read();
            if (picture.isNull() || picture.width() < 2 || picture.height() < 2) {
                warn(QStringLiteral("the picture %1 cannot be read (%2)")
                         .arg(files.satellitePicture, reader.errorString()));
                return;
            }
            picture = picture.convertToFormat(QImage::Format_RGB32);
            pyramid.push_back(picture);
            while (pyramid.back().width() > 256 && pyramid.back().height() > 2) {
                const QImage &last = pyramid.back();
                pyramid.push_back(
                    last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        });
        return !pyramid.empty();
    }

    // The fids whose bounds meet the box of degrees.
    std::vector<qint64> query(Layer layer, double minLongitude, double maxLongitude, double minLatitude,
                              double maxLatitude)
    {
        std::vector<qint64> fids;
        if (!geoPackage->query(QStringLiteral("SELECT id FROM rtree_%1_geom WHERE maxx >= ? AND minx <= ? AND "
                                              "maxy >= ? AND miny <= ?")
                                   .arg(layers[layer].table),
                               {minLongitude, maxLongitude, minLatitude, maxLatitude},
                               [&fids](const GeoPackageDatabase::Row &row) { fids.push_back(row.integer(0)); }))
            fids.clear();
        std::sort(fids.begin(), fids.end());
        return fids;
    }

    // The features of the fids, read and projected where not yet held; simplified for the level unless it
    // is negative. Features that cannot be read are left out.
    std::vector<FeaturePointer> featuresOf(Layer layer, const std::vector<qint64> &fids, int level)
    {
        // In the order of the fids, whatever was held before: the drawing order decides how antialiased
        // edges blend, and a tile must come out the same each time.
        std::vector<FeaturePointer> ordered(fids.size());
        std::vector<qint64> missing;
        {
            const std::lock_guard lock(mutex);
            for (const qint64 fid : fids) {
                if (!features[layer].contains(fid))
                    missing.push_back(fid);
            }
        }
        if (!missing.empty())
            read(layer, missing);
        const auto levelKey = [level](qint64 fid) { return fid * (deepestSimplifiedLevel + 1) + level; };
        std::vector<std::pair<size_t, FeaturePointer>> toSimplify;
        {
            const std::lock_guard lock(mutex);
            for (size_t i = 0; i < fids.size(); ++i) {
                const FeaturePointer full = features[layer].value(fids[i]);
                if (!full)
                    continue;
                if (level < 0)
                    ordered[i] = full;
                else if (FeaturePointer simple = simplified[layer].value(levelKey(fids[i])))
                    ordered[i] = std::move(simple);
                else
                    toSimplify.emplace_back(i, full);
            }
        }
        // Simplified outside the lock: other threads draw meanwhile. Two threads may simplify the same
        // feature at once; the results are the same.
        for (const auto &[i, full] : toSimplify) {
            ordered[i] = simplifiedFeature(*full, levelTolerance(level));
            const std::lock_guard lock(mutex);
            simplified[layer].insert(levelKey(fids[i]), ordered[i]);
        }
        std::vector<FeaturePointer> result;
        result.reserve(ordered.size());
        for (FeaturePointer &feature : ordered) {
            if (feature)
                result.push_back(std::move(feature));
        }
        return result;
    }

    void read(Layer layer, const std::vector<qint64> &fids)
    {
        const LayerInfo &info = layers[layer];
        QStringList list;
        list.reserve(qsizetype(fids.size()));
        for (const qint64 fid : fids)
            list.push_back(QString::number(fid));
        const QString country = info.countryColumn.isEmpty() ? QStringLiteral("''") : QString(info.countryColumn);
        std::vector<std::pair<qint64, FeaturePointer>> read;
        const bool answered =
            geoPackage->query(QStringLiteral("SELECT fid, geom, %1, %2 FROM %3 WHERE fid IN (%4)")
                                  .arg(info.nameColumn, country, info.table, list.join(u',')),
                              {}, [&read](const GeoPackageDatabase::Row &row) {
                                  GeoGeometry geometry;
                                  // A feature whose geometry cannot be read is drawn as empty, once: the others still
                                  // draw.
                                  if (!readGeoPackageGeometry(row.blob(1), geometry))
                                      geometry = {};
                                  read.emplace_back(row.integer(0), makeFeature(geometry, row.text(2), row.text(3)));
                              });
        if (!answered)
            return;
        const std::lock_guard lock(mutex);
        for (auto &[fid, feature] : read)
            features[layer].insert(fid, std::move(feature));
    }

    void drawPicture(QImage &image, const MapRect &area) const;
    // The main land of each country, read from its outline; a country whose outline cannot be read keeps
    // its whole extent. `fids` are the places' feature ids, in their order.
    void findMainlands(std::span<Place> places, const std::vector<qint64> &fids) const;
};

namespace {

// a and b mixed, b weighing `weight` in 256ths: two channels at a time in each 32-bit product.
inline uint blendPixels(uint a, uint b, uint weight)
{
    const uint keep = 256 - weight;
    const uint redBlue = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
    const uint alphaGreen = (((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

} // namespace

// Each pixel's longitude and latitude looked up in the equirectangular picture, blended between its four
// nearest pixels, from the halving of the picture whose pixels are nearest the image's.
void OfflineWorldMap::Data::drawPicture(QImage &image, const MapRect &area) const
{
    const double scaleX = image.width() / area.width;
    const double scaleY = image.height() / area.height;
    // Picture pixels per image pixel at the equator: more than about one and a half would alias.
    size_t level = 0;
    while (level + 1 < pyramid.size() && pyramid[level].width() / (worldSize * scaleX) > 1.5)
        ++level;
    const QImage &picture = pyramid[level];
    const int pictureWidth = picture.width();
    const int pictureHeight = picture.height();
    const int width = image.width();
    const int height = image.height();

    // Columns: the picture's column and the weight of its eastern neighbour, in 1/256.
    const auto columns = size_t(width);
    std::vector<int> column0(columns), column1(columns), columnWeight(columns);
    for (int x = 0; x < width; ++x) {
        const double mapX = area.x + (x + 0.5) / scaleX;
        double u = mapX / worldSize * pictureWidth - 0.5;
        u -= std::floor(u / pictureWidth) * pictureWidth;
        const int u0 = std::min(int(u), pictureWidth - 1);
        column0[size_t(x)] = u0;
        column1[size_t(x)] = (u0 + 1) % pictureWidth;
        columnWeight[size_t(x)] = std::clamp(int((u - u0) * 256.0), 0, 256);
    }
    for (int y = 0; y < height; ++y) {
        const double mapY = std::clamp(area.y + (y + 0.5) / scaleY, 0.0, worldSize);
        const double latitude = MapProjection::coordinate({0.0, mapY}).latitude;
        const double v = std::clamp((90.0 - latitude) / 180.0 * pictureHeight - 0.5, 0.0, pictureHeight - 1.0);
        const int v0 = std::min(int(v), pictureHeight - 1);
        const int v1 = std::min(v0 + 1, pictureHeight - 1);
        const int rowWeight = std::clamp(int((v - v0) * 256.0), 0, 256);
        const auto *row0 = reinterpret_cast<const QRgb *>(picture.constScanLine(v0));
        const auto *row1 = reinterpret_cast<const QRgb *>(picture.constScanLine(v1));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint wx = uint(columnWeight[size_t(x)]);
            const uint top = blendPixels(row0[column0[size_t(x)]], row0[column1[size_t(x)]], wx);
            const uint bottom = blendPixels(row1[column0[size_t(x)]], row1[column1[size_t(x)]], wx);
            out[x] = 0xff000000u | blendPixels(top, bottom, uint(rowWeight));
        }
    }
}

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
    switch (style) {
    case MapStyle::standardDark:
        return {QColor(0x1b, 0x2a, 0x3a), QColor(0x33, 0x36, 0x3b), QColor(0x9a, 0x9f, 0xa8),
                QColor(0x5c, 0x61, 0x69), QColor(0xdc, 0xdf, 0xe4), QColor(0x1e, 0x21, 0x25)};
    case MapStyle::satellite:
    case MapStyle::hybrid:
        return {QColor(0x0b, 0x1e, 0x3f), QColor(0x3a, 0x4a, 0x2a), QColor(0xe6, 0xe6, 0xe6),
                QColor(0x96, 0x96, 0x96), QColor(0xff, 0xff, 0xff), QColor(0x20, 0x20, 0x20)};
    case MapStyle::standardLight:
        break;
    }
    return {QColor(0xa8, 0xd1, 0xf0), QColor(0xf3, 0xf0, 0xe8), QColor(0x8e, 0x80, 0x94),
            QColor(0xc4, 0xba, 0xc8), QColor(0x4a, 0x44, 0x4e), QColor(0xff, 0xff, 0xff)};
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

namespace {

// What one drawing needs to hand around.
struct Canvas {
    QPainter &painter;
    const MapRect &area;
    double scaleX;
    double scaleY;
    QRectF clip;

    QPointF pixel(const QPointF &mapPoint, double offset) const
    {
        return {(mapPoint.x() + offset - area.x) * scaleX, (mapPoint.y() - area.y) * scaleY};
    }
    // The outline in pixels, clipped to the image and its margin.
    void addPolygons(QPainterPath &path, const Feature &feature, double offset) const
    {
        MapOutlinePoints ring;
        for (const auto &polygon : feature.polygons) {
            for (const MapOutlinePoints &points : polygon) {
                ring.resize(points.size());
                for (size_t i = 0; i < points.size(); ++i)
                    ring[i] = pixel(points[i], offset);
                const MapOutlinePoints clipped = clippedRing(ring, clip);
                if (clipped.size() < 3)
                    continue;
                path.addPolygon(QPolygonF(QList<QPointF>(clipped.begin(), clipped.end())));
                path.closeSubpath();
            }
        }
    }
    void addLines(QPainterPath &path, const Feature &feature, double offset) const
    {
        MapOutlinePoints line;
        for (const MapOutlinePoints &points : feature.lines) {
            line.resize(points.size());
            for (size_t i = 0; i < points.size(); ++i)
                line[i] = pixel(points[i], offset);
            for (const MapOutlinePoints &piece : clippedLine(line, clip))
                path.addPolygon(QPolygonF(QList<QPointF>(piece.begin(), piece.end())));
        }
    }
};

struct Placed {
    FeaturePointer feature;
    double offset;
};

} // namespace

bool OfflineWorldMap::draw(QImage &image, const MapRect &area, MapStyle style, double pixelRatio) const
{
    const double ratio = std::isfinite(pixelRatio) ? std::clamp(pixelRatio, 1.0, 8.0) : 1.0;
    if (image.isNull() || !std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || !(area.width > 0.0) || !(area.height > 0.0))
        return false;
    const FileAccess access;
    if (!access)
        return false;
    Data &data = *m_data;
    const bool pictured = style == MapStyle::satellite || style == MapStyle::hybrid;
    if (pictured ? !data.ensurePicture() : !data.ensureVector())
        return false;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const Palette colours = palette(style);
    const double scaleX = image.width() / area.width;
    const double scaleY = image.height() / area.height;
    if (pictured)
        data.drawPicture(image, area);
    else
        image.fill(colours.water);
    if (style == MapStyle::satellite || !data.ensureVector())
        return true;

    // The level whose tiles have this many pixels per map point (or the next finer one between levels).
    const double zoom = std::log2(std::max(scaleX, scaleY) / ratio * worldSize / MapTileKey::pixelSize);
    const int level = std::max(0, int(std::ceil(zoom - 1e-6)));
    const int outlineLevel = level <= deepestSimplifiedLevel ? level : -1;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Canvas canvas{
        painter, area, scaleX, scaleY,
        QRectF(-clipMargin, -clipMargin, image.width() + 2 * clipMargin, image.height() + 2 * clipMargin)};

    // Each copy of the world the area reaches into, with the features near it.
    std::vector<Placed> countryFeatures, stateFeatures, disputedFeatures;
    const double firstCopy = std::floor(area.x / worldSize);
    const double lastCopy = std::floor((area.maxX() - 1e-9) / worldSize);
    for (double copy = firstCopy; copy <= lastCopy && copy < firstCopy + 4; ++copy) {
        const double offset = copy * worldSize;
        const double reachX = labelReach * ratio / scaleX;
        const double reachY = labelReach * ratio / 4 / scaleY;
        const double left = std::clamp(area.x - offset - reachX, 0.0, worldSize);
        const double right = std::clamp(area.maxX() - offset + reachX, 0.0, worldSize);
        const double top = std::clamp(area.y - reachY, 0.0, worldSize);
        const double bottom = std::clamp(area.maxY() + reachY, 0.0, worldSize);
        if (right <= left || bottom <= top)
            continue;
        const MapCoordinate northWest = MapProjection::coordinate({left, top});
        const MapCoordinate southEast = MapProjection::coordinate({right, bottom});
        // The poles' last degrees lie beyond the square world: a box at its edge reaches to them.
        const double south = bottom >= worldSize ? -90.0 : southEast.latitude;
        const double north = top <= 0.0 ? 90.0 : northWest.latitude;
        const auto collect = [&](Layer layer, std::vector<Placed> &into) {
            const auto fids = data.query(layer, northWest.longitude, southEast.longitude, south, north);
            for (FeaturePointer &feature : data.featuresOf(layer, fids, outlineLevel))
                into.push_back({std::move(feature), offset});
        };
        collect(countries, countryFeatures);
        if (level >= firstStateLevel)
            collect(states, stateFeatures);
        collect(disputedBorders, disputedFeatures);
    }

    const QRectF visible(0.0, 0.0, image.width(), image.height());
    const auto onImage = [&](const Placed &placed) {
        const QRectF &b = placed.feature->bounds;
        const QRectF pixels(canvas.pixel(b.topLeft(), placed.offset), canvas.pixel(b.bottomRight(), placed.offset));
        return pixels.intersects(visible.adjusted(-1, -1, 1, 1));
    };
    // Lines one pixel wide whatever the scale: the painter's fast path for thin lines, many times quicker
    // than stroking outlines of their own (and a wider line would hide small countries at coarse levels).
    const auto hairline = [ratio](QColor colour, Qt::PenStyle style = Qt::SolidLine) {
        QPen pen(colour, ratio, style);
        pen.setCosmetic(true);
        return pen;
    };

    // Land, then the states' borders within it, then the countries' borders and coasts over them.
    std::vector<QPainterPath> countryPaths;
    countryPaths.reserve(countryFeatures.size());
    for (const Placed &placed : countryFeatures) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        if (onImage(placed))
            canvas.addPolygons(path, *placed.feature, placed.offset);
        if (!pictured && !path.isEmpty())
            painter.fillPath(path, colours.land);
        countryPaths.push_back(std::move(path));
    }
    painter.setBrush(Qt::NoBrush);
    if (!stateFeatures.empty()) {
        QPainterPath states;
        for (const Placed &placed : stateFeatures) {
            if (onImage(placed))
                canvas.addPolygons(states, *placed.feature, placed.offset);
        }
        painter.setPen(hairline(colours.stateBorder));
        painter.drawPath(states);
    }
    QColor borderColour = colours.border;
    // At the coarsest levels the borders crowd: fainter there.
    if (level < 2)
        borderColour.setAlphaF(borderColour.alphaF() * 0.7);
    painter.setPen(hairline(borderColour));
    for (const QPainterPath &path : countryPaths) {
        if (!path.isEmpty())
            painter.drawPath(path);
    }
    if (!disputedFeatures.empty()) {
        QPainterPath disputed;
        for (const Placed &placed : disputedFeatures) {
            if (onImage(placed))
                canvas.addLines(disputed, *placed.feature, placed.offset);
        }
        painter.setPen(hairline(colours.border, Qt::DashLine));
        painter.drawPath(disputed);
    }

    // Country names where the country is wide enough at its label point to hold them. The choice depends
    // on the feature and the scale alone, so neighbouring tiles agree on each name they share.
    if (level >= firstCountryNameLevel) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(int(std::lround((level < 4 ? 10 : level < 6 ? 12 : 14) * ratio)));
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        struct Name {
            QPointF baseline;
            const QString *text;
        };
        std::vector<Name> names;
        for (const Placed &placed : countryFeatures) {
            const Feature &feature = *placed.feature;
            if (!feature.hasLabel || feature.name.isEmpty())
                continue;
            const double textWidth = metrics.horizontalAdvance(feature.name);
            if (textWidth > feature.labelWidth * scaleX)
                continue;
            const QPointF at = canvas.pixel(feature.label, placed.offset);
            const QRectF textRect(at.x() - textWidth / 2, at.y() - metrics.ascent() / 2, textWidth, metrics.height());
            if (!textRect.intersects(visible.adjusted(-2, -2, 2, 2)))
                continue;
            names.push_back(
                {QPointF(textRect.left(), at.y() + metrics.ascent() / 2 - metrics.descent() / 2), &feature.name});
        }
        // A halo of the text moved a pixel each way, then the text: drawn from the glyph cache, where
        // stroking the glyphs' outlines would take many times as long.
        painter.setPen(colours.labelHalo);
        static constexpr QPointF haloOffsets[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const Name &name : names) {
            for (const QPointF &offset : haloOffsets)
                painter.drawText(name.baseline + offset * ratio, *name.text);
        }
        painter.setPen(colours.label);
        for (const Name &name : names)
            painter.drawText(name.baseline, *name.text);
    }
    return true;
}

QImage OfflineWorldMap::tile(const MapTileKey &tile, MapStyle style) const
{
    if (!tile.isValid())
        return {};
    QImage image(MapTileKey::pixelSize, MapTileKey::pixelSize, QImage::Format_RGB32);
    if (!draw(image, tile.mapRect(), style))
        return {};
    return image;
}

QString OfflineWorldMap::status(MapStyle style) const
{
    const FileAccess access;
    if (!access)
        return missingDataStatus();
    const bool pictured = style == MapStyle::satellite || style == MapStyle::hybrid;
    if (pictured ? m_data->ensurePicture() : m_data->ensureVector())
        return {};
    return missingDataStatus();
}

// The main land of each country, read from its outline; a country whose outline cannot be read keeps its
// whole extent. `fids` are the places' feature ids, in their order.
void OfflineWorldMap::Data::findMainlands(std::span<Place> places, const std::vector<qint64> &fids) const
{
    QHash<qint64, QRectF> mainlands;
    geoPackage->query(QStringLiteral("SELECT fid, geom FROM %1").arg(layers[countries].table), {},
                      [&mainlands](const GeoPackageDatabase::Row &row) {
                          GeoGeometry geometry;
                          if (!readGeoPackageGeometry(row.blob(1), geometry))
                              return;
                          const QRectF bounds = mainlandBounds(geometry);
                          if (!bounds.isNull())
                              mainlands.insert(row.integer(0), bounds);
                      });
    for (size_t i = 0; i < places.size() && i < fids.size(); ++i) {
        const auto found = mainlands.constFind(fids[i]);
        if (found == mainlands.constEnd())
            continue;
        const QRectF &bounds = *found;
        const MapCoordinate northWest = MapProjection::coordinate({bounds.left(), bounds.top()});
        const MapCoordinate southEast = MapProjection::coordinate({bounds.right(), bounds.bottom()});
        Place &place = places[i];
        // Land taken from across the meridian may reach west of it; the extent's east end may lie beyond it.
        const double turn = northWest.longitude < -180.0 ? 360.0 : 0.0;
        place.mainMinLongitude = northWest.longitude + turn;
        place.mainMaxLongitude = southEast.longitude + turn;
        place.mainMinLatitude = southEast.latitude;
        place.mainMaxLatitude = northWest.latitude;
    }
}

std::vector<OfflineWorldMap::Place> OfflineWorldMap::places() const
{
    std::vector<Place> places;
    const FileAccess access;
    if (!access)
        return places;
    Data &data = *m_data;
    if (!data.ensureVector())
        return places;
    for (const Layer layer : {countries, states}) {
        const LayerInfo &info = layers[layer];
        const QString country = info.countryColumn.isEmpty() ? QString(info.nameColumn) : QString(info.countryColumn);
        std::vector<qint64> wide;
        std::vector<size_t> wideIndex;
        std::vector<qint64> fids;
        const size_t before = places.size();
        const bool answered =
            data.geoPackage->query(QStringLiteral("SELECT f.fid, f.%1, %2, r.minx, r.maxx, r.miny, r.maxy FROM %3 f "
                                                  "JOIN rtree_%3_geom r ON r.id = f.fid")
                                       .arg(info.nameColumn, country, info.table),
                                   {}, [&](const GeoPackageDatabase::Row &row) {
                                       Place place;
                                       place.name = row.text(1).trimmed();
                                       if (place.name.isEmpty())
                                           return;
                                       place.country = row.text(2);
                                       place.isCountry = layer == countries;
                                       place.minLongitude = row.real(3);
                                       place.maxLongitude = row.real(4);
                                       place.minLatitude = row.real(5);
                                       place.maxLatitude = row.real(6);
                                       if (place.maxLongitude - place.minLongitude > 180.0) {
                                           wide.push_back(row.integer(0));
                                           wideIndex.push_back(places.size());
                                       }
                                       fids.push_back(row.integer(0));
                                       places.push_back(std::move(place));
                                   });
        if (!answered) {
            // A layer that stops answering halfway lists none of its places.
            places.resize(before);
            continue;
        }
        // A place with parts on both sides of the 180th meridian spans nearly every longitude by its
        // bounds: its extent is the shortest stretch, possibly across the meridian, that holds its parts.
        for (size_t i = 0; i < wide.size(); ++i) {
            const auto features = data.featuresOf(layer, {wide[i]}, -1);
            if (features.empty())
                continue;
            std::vector<std::pair<double, double>> spans;
            for (const auto &polygon : features.front()->polygons) {
                const QRectF b = outlineBounds(polygon.front());
                spans.emplace_back(b.left() / worldSize * 360.0 - 180.0, b.right() / worldSize * 360.0 - 180.0);
            }
            if (spans.empty())
                continue;
            std::sort(spans.begin(), spans.end());
            double reach = spans.front().second;
            for (const auto &span : spans)
                reach = std::max(reach, span.second);
            // The gap around the back of the world first: from the easternmost end to the westernmost start.
            double gapStart = reach;
            double gapEnd = spans.front().first + 360.0;
            reach = spans.front().second;
            for (size_t k = 1; k < spans.size(); ++k) {
                if (spans[k].first - reach > gapEnd - gapStart) {
                    gapStart = reach;
                    gapEnd = spans[k].first;
                }
                reach = std::max(reach, spans[k].second);
            }
            Place &place = places[wideIndex[i]];
            if (gapEnd > 180.0) {
                // The widest gap is the one around the back: the bounds were right.
                place.minLongitude = gapEnd - 360.0;
                place.maxLongitude = gapStart;
            } else {
                place.minLongitude = gapEnd;
                place.maxLongitude = gapStart + 360.0;
            }
        }
        for (size_t i = before; i < places.size(); ++i) {
            Place &place = places[i];
            place.mainMinLongitude = place.minLongitude;
            place.mainMaxLongitude = place.maxLongitude;
            place.mainMinLatitude = place.minLatitude;
            place.mainMaxLatitude = place.maxLatitude;
        }
        if (layer == countries)
            data.findMainlands(std::span(places).subspan(before), fids);
    }
    return places;
}

} // namespace platform
