/*
 * Keeps three rectangles in step: the map area that is rendered, the stage area centred inside it,
 * and the visible area of the map view. The zoom range is the extra room around the stage area;
 * with k = 1 + range, the map area is at least k times the stage area in both directions. Setting
 * the map area derives the stage area, while setting the zoom range refits the map area. The
 * controller's operations wrap these setters in undo steps, and the observers at the end record
 * the old values.
 */
#include "SVMapAssistantMapArea.h"

#include "SVMacMapAssistantViewController.h"
#include "SVMapAssistantPreferences.h"

#include "SVAuthoringDocument.h"
#include "document/SVDocument.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/maps/MapCoordinateRegion.h"
#include "platform/media/ImageFactsReader.h"
#include "slideshow/SVSettings.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

static_assert(qint64(SVMapAssistantMapArea::maximumRenderSide) * SVMapAssistantMapArea::maximumRenderSide ==
                  platform::media::ImageFactsReader::maxPixelCount,
              "the map picture's largest side is that of the largest picture the stage decodes");
static_assert(SVMapAssistantMapArea::maximumRenderSide <= platform::MapSnapshotter::maxSide,
              "the snapshotter draws every picture the map area asks for");

using platform::MapRect;

namespace {

constexpr double world = MapRect::worldSize;

// Tested before any clamping, because std::clamp lets NaN through.
bool isFinite(const MapRect &rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

// Negative extents flip the origin to the other edge.
MapRect withPositiveExtents(MapRect rect)
{
    if (rect.width < 0.0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0.0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

MapRect centred(double cx, double cy, double width, double height)
{
    return MapRect{cx - width / 2.0, cy - height / 2.0, width, height};
}

// No document, no settings or a side of 0 or less gives an empty size, which the callers take as
// having no stage to fit.
QSizeF stageSizeOf(const std::shared_ptr<SVDocument> &document)
{
    const auto settings = document ? document->settings() : nullptr;
    if (!settings || settings->width() <= 0 || settings->height() <= 0)
        return {};
    return QSizeF(double(settings->width()), double(settings->height()));
}

} // namespace

const QString SVMapAssistantMapArea::prefsKey = QStringLiteral("SVMacMapAssistantViewController-mapRect");

MapRect SVMapAssistantMapArea::defaultMapRect()
{
    // The bounds are in the order least x, greatest x, least y, greatest y. They make an area
    // about 64.8 million by 36.5 million map points, a shape of 16 to 9.
    return MapRect::fromBounds(115525299.6689779, 180361469.5901826, 75456561.84631698, 111926907.4269946);
}

SVMapAssistantMapArea::SVMapAssistantMapArea()
    : m_viewRect(objectWillChange, platform::MapCoordinateRegion::home().mapRect(), &m_lock),
      m_mapRect(objectWillChange, platform::MapCoordinateRegion::home().mapRect(), &m_lock),
      m_stageRect(objectWillChange, MapRect{}, &m_lock)
{
}

// Gives none for a rectangle that is not finite, so the callers leave their area alone. The x is
// not limited, since an area may reach across the 180th meridian.
std::optional<MapRect> SVMapAssistantMapArea::bounded(const MapRect &rect)
{
    if (!isFinite(rect))
        return std::nullopt;
    MapRect result = withPositiveExtents(rect);
    result.width = std::clamp(result.width, minimumMapSide, world);
    result.height = std::clamp(result.height, minimumMapSide, world);
    // North and south of the square world the projection has no points: keep the edges inside it.
    const double top = std::clamp(result.y, 0.0, world - minimumMapSide);
    // An area that sticks out is cut, not shifted: in a world 100 high, a y of -10 with a height
    // of 30 becomes 0 to 20. The top was clamped so that the minimum side always fits below it.
    const double bottom = std::clamp(result.y + result.height, top + minimumMapSide, world);
    result.y = top;
    result.height = bottom - top;
    return result;
}

// Keeps the centre and the height and changes only the width: 100 by 50 with an aspect of 1
// becomes 50 by 50. An aspect that is not finite and positive leaves the rectangle as it is.
MapRect SVMapAssistantMapArea::reshaped(const MapRect &rect, double aspect)
{
    if (!std::isfinite(aspect) || aspect <= 0.0)
        return rect;
    return centred(rect.x + rect.width / 2.0, rect.y + rect.height / 2.0, rect.height * aspect, rect.height);
}

// The view may lie partly outside the world, so it gets no limits beyond finite values and
// positive extents.
void SVMapAssistantMapArea::setViewRect(const MapRect &rect)
{
    if (!isFinite(rect))
        return;
    m_viewRect.set(withPositiveExtents(rect));
}

void SVMapAssistantMapArea::setMapRect(const MapRect &rect)
{
    const auto value = bounded(rect);
    if (!value)
        return;
    m_mapRect.set(*value);
    // Derived from the bounded value rather than from the argument, so the stage area always
    // belongs to the area that was stored.
    m_stageRect.set(stageRect(*value));
}

void SVMapAssistantMapArea::setStageRect(const MapRect &rect)
{
    if (!isFinite(rect))
        return;
    m_stageRect.set(withPositiveExtents(rect));
}

void SVMapAssistantMapArea::setZoomRange(double zoomRange)
{
    if (!std::isfinite(zoomRange))
        return;
    if (!m_zoomRange.set(std::clamp(zoomRange, minimumZoomRange, maximumZoomRange)))
        return;
    // The stage area stays; the picture's area grows or shrinks around it.
    const MapRect stage = stageRect();
    if (!stage.isNull())
        setMapRect(mapRectForStageRect(stage));
}

// The undo's way to set the range. It does not refit the map area as setZoomRange() does, because
// the area has an undo entry of its own and a refit would change it a second time.
void SVMapAssistantMapArea::restoreZoomRange(double zoomRange)
{
    if (!std::isfinite(zoomRange))
        return;
    if (m_zoomRange.set(std::clamp(zoomRange, minimumZoomRange, maximumZoomRange)))
        m_stageRect.set(stageRect(mapRect()));
}

// The largest rectangle of the stage's shape that fits k times into the map area, around the same
// centre. At zoom range 0, a stage of 1600 by 900 in an area of 3200 by 2400 gives the factors 2
// and 2.67; the smaller one makes it 3200 by 1800.
MapRect SVMapAssistantMapArea::stageRect(const MapRect &mapRect) const
{
    const QSizeF stage = stageSize();
    if (stage.isEmpty() || mapRect.isNull())
        return {};
    const double k = 1.0 + zoomRange();
    const double s = std::min(mapRect.width / (k * stage.width()), mapRect.height / (k * stage.height()));
    return centred(mapRect.x + mapRect.width / 2.0, mapRect.y + mapRect.height / 2.0, stage.width() * s,
                   stage.height() * s);
}

// Scales the current map area about its own centre, keeping its shape, until k times the stage
// area fits both ways. At k = 1, a stage area of 1600 by 900 in a map area of 3000 by 3000 needs
// 0.533 across and 0.3 down; the larger gives 1600 by 1600. Without a current area the result
// takes the stage area's shape and centre.
MapRect SVMapAssistantMapArea::mapRectForStageRect(const MapRect &stage) const
{
    const double k = 1.0 + zoomRange();
    const MapRect current = mapRect();
    if (current.isNull())
        return centred(stage.x + stage.width / 2.0, stage.y + stage.height / 2.0, stage.width * k, stage.height * k);
    const double m = std::max(k * stage.width / current.width, k * stage.height / current.height);
    return centred(current.x + current.width / 2.0, current.y + current.height / 2.0, current.width * m,
                   current.height * m);
}

// Adds a tenth of the shorter side all around: 1000 by 400 gets a margin of 40 and becomes 1080 by
// 480.
MapRect SVMapAssistantMapArea::viewRect(const MapRect &rect)
{
    const double margin = 0.1 * std::min(rect.width, rect.height);
    return MapRect{rect.x - margin, rect.y - margin, rect.width + 2.0 * margin, rect.height + 2.0 * margin};
}

void SVMapAssistantMapArea::saveToPrefs() const
{
    const MapRect rect = mapRect();
    // The four keys have to match those that mapRectFromStored() reads.
    platform::prefs().setValue(SVMapAssistantPreferences::shared().mapRect,
                               QVariantMap{{QStringLiteral("minX"), rect.minX()},
                                           {QStringLiteral("maxX"), rect.maxX()},
                                           {QStringLiteral("minY"), rect.minY()},
                                           {QStringLiteral("maxY"), rect.maxY()}});
}

std::optional<MapRect> SVMapAssistantMapArea::loadFromPrefs()
{
    return mapRectFromStored(platform::prefs().value(SVMapAssistantPreferences::shared().mapRect));
}

std::optional<MapRect> SVMapAssistantMapArea::mapRectFromStored(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = stored.toMap();
    double bounds[4];
    const char *const keys[] = {"minX", "maxX", "minY", "maxY"};
    for (int i = 0; i < 4; ++i) {
        const QVariant value = map.value(QString::fromLatin1(keys[i]));
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            bounds[i] = value.toDouble();
            break;
        default:
            return std::nullopt;
        }
        if (!std::isfinite(bounds[i]))
            return std::nullopt;
    }
    // Stored values pass the same limits as an area set by the user.
    return bounded(MapRect::fromBounds(bounds[0], bounds[1], bounds[2], bounds[3]));
}

QSizeF SVMapAssistantMapArea::stageSize() const
{
    return stageSizeOf(document());
}

QSize SVMapAssistantMapArea::renderSize() const
{
    return renderSize(mapRect(), stageSize(), zoomRange());
}

// The picture's size in pixels, chosen so that it covers at least k times the stage in both
// directions. At zoom range 0, an area of 3200 by 1800 and a stage of 1600 by 900 give a factor of
// 0.5 and a picture of 1600 by 900.
QSize SVMapAssistantMapArea::renderSize(const MapRect &mapRect, const QSizeF &stageSize, double zoomRange)
{
    if (stageSize.isEmpty() || mapRect.isNull() || !isFinite(mapRect) || !std::isfinite(zoomRange))
        return {};
    // Clamped here as well, since the caller passes the range in directly.
    const double k = 1.0 + std::clamp(zoomRange, minimumZoomRange, maximumZoomRange);
    const double f = std::max(k * stageSize.width() / mapRect.width, k * stageSize.height() / mapRect.height);
    return cappedRenderSize(QSizeF(mapRect.width * f, mapRect.height * f));
}

// One scale for both sides keeps the proportions, and it never exceeds 1, so small pictures are
// not enlarged. A size of twice the maximum by the maximum becomes the maximum by half of it. Each
// side is clamped while still a double, which keeps the conversion to int in range, and a very
// thin picture keeps at least one pixel.
QSize SVMapAssistantMapArea::cappedRenderSize(const QSizeF &size)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0.0 || size.height() <= 0.0)
        return {};
    const double scale = std::min(1.0, double(maximumRenderSide) / std::max(size.width(), size.height()));
    const auto side = [scale](double length) {
        return int(std::clamp(std::round(length * scale), 1.0, double(maximumRenderSide)));
    };
    return QSize(side(size.width()), side(size.height()));
}

bool SVMapAssistantMapArea::isMapRectVisible() const
{
    const MapRect map = mapRect();
    const MapRect view = viewRect();
    if (map.isNull() || view.isNull())
        return false;
    // Either rectangle may reach across the world's edge, so both are split into portions within
    // the world; comparing them as they are would miss places that are the same one world width
    // apart.
    for (const MapRect &piece : map.normalizedPortions()) {
        for (const MapRect &visible : view.normalizedPortions()) {
            if (piece.intersects(visible))
                return true;
        }
    }
    return false;
}

bool SVMapAssistantMapArea::isMapRectVerySmall() const
{
    // Only the heights are compared. With a visible area of no height the answer is false.
    return mapRect().height < verySmallFraction * viewRect().height;
}

// ---- The controller's map area operations ----

MapRect SVMacMapAssistantViewController::initialMapRect(const std::shared_ptr<SVMapObject> &mapObject,
                                                        const std::shared_ptr<SVAuthoringDocument> &document) const
{
    // The stage is looked at first: without one, the default area is returned and neither the
    // layer's area nor the remembered one is consulted. Otherwise the layer's own area comes
    // first, then the remembered one, then the default in the stage's shape.
    const QSizeF stage = stageSizeOf(document);
    if (stage.isEmpty())
        return MapArea::defaultMapRect();
    // A layer that has no area yet (a new map layer) starts like a new map.
    if (mapObject) {
        const MapRect stored = mapObject->mapRect();
        if (isFinite(stored) && !stored.isNull()) {
            if (const auto area = MapArea::bounded(stored))
                return *area;
        }
    }
    if (const auto remembered = MapArea::loadFromPrefs())
        return *remembered;
    return MapArea::reshaped(MapArea::defaultMapRect(), stage.width() / stage.height());
}

void SVMacMapAssistantViewController::setInitialMapRect(const std::shared_ptr<SVMapObject> &mapObject,
                                                        const std::shared_ptr<SVAuthoringDocument> &document)
{
    m_mapArea.setMapRect(initialMapRect(mapObject, document));
    m_mapArea.setStageRect(m_mapArea.stageRect(m_mapArea.mapRect()));
    // Reads the map area back instead of using the initial one, as setMapRect() may have limited
    // it.
    m_mapArea.setViewRect(MapArea::viewRect(m_mapArea.mapRect()));
}

void SVMacMapAssistantViewController::setLocation(const SVMapFoundPlace &place, bool changeMapRect)
{
    const QSizeF stage = m_mapArea.stageSize();
    if (stage.isEmpty() || !place.location)
        return;
    const platform::MapCoordinate where = *place.location;
    if (!std::isfinite(where.latitude) || !std::isfinite(where.longitude))
        return;
    MapRect area;
    if (place.radius && std::isfinite(*place.radius)) {
        // A place with a radius of 10000 metres gets 18000 metres, about 0.162 degrees of
        // latitude. The clamp keeps a single building from filling the area and a huge region from
        // exceeding 5000 kilometres.
        const double distance = std::clamp(*place.radius * 1.8, 1000.0, 5'000'000.0);
        // Metres per degree of latitude on the projection's sphere, and of longitude at the place.
        constexpr double metresPerDegree = 6378137.0 * 2.0 * 3.14159265358979323846 / 360.0;
        const double latitudeDelta = distance / metresPerDegree;
        // Degrees of longitude shrink toward the poles: at latitude 60 the cosine is 0.5 and the
        // same distance takes twice as many. The lower bound avoids a division by 0 at a pole, and
        // the delta stops at the full circle.
        const double cosine = std::max(std::cos(where.latitude * 3.14159265358979323846 / 180.0), 1e-6);
        const double longitudeDelta = std::min(distance / (metresPerDegree * cosine), 360.0);
        area = platform::MapCoordinateRegion{where, {latitudeDelta, longitudeDelta}}.mapRect();
        area = MapArea::reshaped(area, stage.width() / stage.height());
    } else {
        // Without a radius the place takes over the span of the current map area, so the scale
        // stays about the same and only the centre moves.
        const auto span = m_mapArea.mapRect().region().span;
        area = platform::MapCoordinateRegion{where, span}.mapRect();
    }
    const auto bounded = MapArea::bounded(area);
    if (!bounded)
        return;
    const platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    // With changeMapRect false the map only scrolls to the place and the chosen area is kept.
    if (changeMapRect)
        m_mapArea.setMapRect(*bounded);
    m_mapArea.setViewRect(MapArea::viewRect(*bounded));
}

void SVMacMapAssistantViewController::resetToStageRect()
{
    // Copied before the range is reset, because setZoomRange() can refit the map area and with it
    // the stage area. Afterwards the map area is exactly the part the stage was showing.
    const MapRect stage = m_mapArea.stageRect();
    if (stage.isNull())
        return;
    const platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    m_mapArea.setZoomRange(0.0);
    m_mapArea.setMapRect(stage);
}

void SVMacMapAssistantViewController::resetToVisibleRect()
{
    const QSizeF stage = m_mapArea.stageSize();
    if (stage.isEmpty())
        return;
    MapRect visible = m_mapArea.viewRect();
    // Moved one world width west, the same place on the map; bounded() does not limit x, so the
    // area is stored that way.
    if (visible.spans180thMeridian())
        visible.x -= world;
    const double cx = visible.x + visible.width / 2.0;
    const double cy = visible.y + visible.height / 2.0;
    // Leaves 5 percent of the shorter side free all around, then fits the stage's shape inside. A
    // visible area of 1000 by 600 leaves 940 by 540, and a stage of 1600 by 900 gets the factor
    // 0.5875, which makes 940 by 528.75.
    const double inset = std::min(0.05 * visible.width, 0.05 * visible.height);
    const double width = visible.width - 2.0 * inset;
    const double height = visible.height - 2.0 * inset;
    const double s = std::min(height / stage.height(), width / stage.width());
    // Written as a negation so that NaN is turned away along with 0 and negative factors.
    if (!(s > 0.0))
        return;
    const platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    m_mapArea.setZoomRange(0.0);
    m_mapArea.setMapRect(centred(cx, cy, stage.width() * s, stage.height() * s));
}

void SVMacMapAssistantViewController::scrollToSelectedMapRect()
{
    const MapRect map = m_mapArea.mapRect();
    MapRect view = m_mapArea.viewRect();
    // Shifts the visible area by the distance between the two centres; its size, and so the zoom,
    // stays.
    view.x += (map.x + map.width / 2.0) - (view.x + view.width / 2.0);
    view.y += (map.y + map.height / 2.0) - (view.y + view.height / 2.0);
    m_mapArea.setViewRect(view);
}

void SVMacMapAssistantViewController::setZoomRange(double zoomRange)
{
    // A new range can change the map area as well, and the observers record each on its own; the
    // guard joins them into one undo step.
    const platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    m_mapArea.setZoomRange(zoomRange);
}

void SVMacMapAssistantViewController::setMapRect(const MapRect &rect)
{
    const platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    m_mapArea.setMapRect(rect);
}

void SVMacMapAssistantViewController::setViewRect(const MapRect &rect)
{
    // Opens no undo step, since the observers below watch only the map area and the zoom range.
    m_mapArea.setViewRect(rect);
}

// ---- Undo of the map area and the map style ----

void SVMacMapAssistantViewController::installUndoObserversForMapArea()
{
    const QString tag = QStringLiteral("installUndoObserversForMapArea()");
    const QString name = QStringLiteral("Map Area");
    // Runs before the new value is stored, so the capture of mapRect() still gets the old one. A
    // handler on didSet would record the new area and undo nothing.
    m_observers.push_back(m_mapArea.mapRectProperty().willSet().sink([this, tag, name] {
        recordUndo(&m_mapArea, tag, name, [old = m_mapArea.mapRect()](SVMacMapAssistantViewController &controller) {
            controller.m_mapArea.setMapRect(old);
        });
    }));
    m_observers.push_back(m_mapArea.zoomRangeProperty().willSet().sink([this, tag, name] {
        recordUndo(&m_mapArea, tag, name, [old = m_mapArea.zoomRange()](SVMacMapAssistantViewController &controller) {
            controller.m_mapArea.restoreZoomRange(old);
        });
    }));
}

void SVMacMapAssistantViewController::installUndoObserversForMapStyle()
{
    const QString tag = QStringLiteral("installUndoObserversForMapStyle()");
    const QString name = QStringLiteral("Map Style");
    // Shared by two handlers: the one before the change stores the old type, and the one after it
    // needs that type to tell whether the custom image was left.
    const auto previousType = std::make_shared<SVMapType>(m_mapStyle.mapType());
    m_observers.push_back(m_mapStyle.mapTypeProperty().willSet().sink([this, tag, name, previousType] {
        *previousType = m_mapStyle.mapType();
        recordUndo(&m_mapStyle, tag, name, [old = *previousType](SVMacMapAssistantViewController &controller) {
            controller.m_mapStyle.setMapType(old);
        });
    }));
    // Leaving the custom image starts the drawn map at the remembered or the default area, not at the
    // image's pixel rectangle.
    m_observers.push_back(m_mapStyle.mapTypeProperty().didSet().sink([this, previousType](const SVMapType &type) {
        // Passing no map object skips the layer's stored area, so the choice falls to the
        // remembered or the default one. The change of area this causes is recorded by the map
        // area's own observer.
        if (*previousType == SVMapType::custom && type != SVMapType::custom)
            setInitialMapRect(nullptr, document());
    }));
    m_observers.push_back(m_mapStyle.showPOIProperty().willSet().sink([this, tag, name] {
        recordUndo(&m_mapStyle, tag, name, [old = m_mapStyle.showPOI()](SVMacMapAssistantViewController &controller) {
            controller.m_mapStyle.setShowPOI(old);
        });
    }));
}
