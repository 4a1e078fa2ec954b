#pragma once

#include "SVMapAssistantPublished.h"

#include "platform/maps/MapRect.h"

#include <QSize>
#include <QSizeF>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>

class SVDocument;

// Which part of the world the map assistant shows and which part becomes the map picture: the visible
// rectangle of the map view (viewRect), the area of the picture (mapRect) and, centred in it with the
// stage's aspect ratio, the part that fills the stage (stageRect); zoomRange is the room the picture has
// around the stage area (mapRect is 1 + zoomRange times stageRect in its limiting dimension). Rectangles are
// in map points of the Web-Mercator world square, or in image pixels while a custom map image is edited.
//
// Every change of mapRect recomputes stageRect, every change of zoomRange recomputes mapRect around the
// stage area. Written on the main thread; mapRect() and stageRect() may be read from any thread.
class SVMapAssistantMapArea {
public:
    using MapRect = platform::MapRect;

    static constexpr double defaultZoomRange = 0.1;
    // The room around the stage area is kept within these (a typed -1 would make the picture vanish).
    static constexpr double minimumZoomRange = 0.0;
    static constexpr double maximumZoomRange = 1.0;
    // The smallest width and height of the map area (map points or pixels): a frame dragged thin or past
    // its opposite edge keeps this much.
    static constexpr double minimumMapSide = 1.0;
    // The largest side of the map picture: the most pixels the stage decodes of one picture
    // (ImageFactsReader::maxPixelCount) as a square. Larger pictures are scaled down keeping the aspect.
    static constexpr int maximumRenderSide = 16384;
    // The part of the visible rectangle below which the map area counts as very small.
    static constexpr double verySmallFraction = 0.05;

    // Where the remembered starting area is stored (a map of "minX", "maxX", "minY", "maxY").
    static const QString prefsKey;
    // About 25° W to 62° E and 28.6° N to 61.6° N.
    static MapRect defaultMapRect();

    SVMapAssistantMapArea();

    platform::Subject<> objectWillChange;

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }

    // A value that is not finite is ignored; a rectangle is normalised (bounded) first, see bounded().
    MapRect viewRect() const { return m_viewRect.load(); }
    void setViewRect(const MapRect &rect);
    MapRect mapRect() const { return m_mapRect.load(); }
    void setMapRect(const MapRect &rect);
    MapRect stageRect() const { return m_stageRect.load(); }
    void setStageRect(const MapRect &rect);
    double zoomRange() const { return m_zoomRange.value(); }
    // Clamped to minimumZoomRange … maximumZoomRange; the stage area stays and mapRect grows or shrinks
    // around it.
    void setZoomRange(double zoomRange);
    // The same without moving mapRect (the stage area inside it follows): what undo and redo do, since the
    // change of mapRect that came with the zoom range is a step of its own and comes back by itself.
    void restoreZoomRange(double zoomRange);

    // For observers: willSet comes before the value is replaced, didSet after.
    SVMapPublished<MapRect> &viewRectProperty() { return m_viewRect; }
    SVMapPublished<MapRect> &mapRectProperty() { return m_mapRect; }
    SVMapPublished<MapRect> &stageRectProperty() { return m_stageRect; }
    SVMapPublished<double> &zoomRangeProperty() { return m_zoomRange; }
    platform::Publisher<MapRect> &mapRectPublisher() { return m_mapRect.didSet(); }
    platform::Publisher<MapRect> &stageRectPublisher() { return m_stageRect.didSet(); }

    // The stage area inside a map rectangle: the stage's aspect ratio, centred, (1 + zoomRange) times
    // smaller in the limiting dimension. The zero rectangle without document settings.
    MapRect stageRect(const MapRect &mapRect) const;
    // The map rectangle around a stage rectangle: the current mapRect's centre and aspect ratio, large
    // enough that the stage rectangle fits (1 + zoomRange) times.
    MapRect mapRectForStageRect(const MapRect &stageRect) const;
    // The rectangle with a margin of 0.1 times its smaller side on every side.
    static MapRect viewRect(const MapRect &rect);

    void saveToPrefs() const;
    static std::optional<MapRect> loadFromPrefs();
    // A stored starting area: a map whose four entries are all numbers; none for anything else (a missing
    // key, a text, a value that is not finite).
    static std::optional<MapRect> mapRectFromStored(const QVariant &stored);

    // The stage's size in pixels; (0, 0) without document settings.
    QSizeF stageSize() const;
    // The pixel size of the map picture whose stage area has the stage's pixel size, at most
    // maximumRenderSide on a side (aspect kept); (0, 0) without document settings.
    QSize renderSize() const;
    // The pixel size of the picture of `mapRect` for a stage of `stageSize` with `zoomRange`, capped.
    static QSize renderSize(const MapRect &mapRect, const QSizeF &stageSize, double zoomRange);
    // A size scaled down to at most maximumRenderSide on a side, keeping its aspect; at least 1 × 1.
    static QSize cappedRenderSize(const QSizeF &size);
    // Some part of mapRect meets some part of viewRect (each taken in its parts either side of the 180th
    // meridian).
    bool isMapRectVisible() const;
    // mapRect is less high than verySmallFraction of viewRect.
    bool isMapRectVerySmall() const;

    // The rectangle with positive extents of at least minimumMapSide (a negative extent flips the origin to
    // the other edge), its y kept within the world square (latitudes within ±85.0511°); none when a value
    // is not finite. The x may lie beyond the 180th meridian.
    static std::optional<MapRect> bounded(const MapRect &rect);
    // The rectangle with its height and centre kept and its width made height × aspect.
    static MapRect reshaped(const MapRect &rect, double aspect);

private:
    std::weak_ptr<SVDocument> m_document;
    mutable std::mutex m_lock;
    SVMapPublished<MapRect> m_viewRect;
    SVMapPublished<MapRect> m_mapRect;
    SVMapPublished<MapRect> m_stageRect;
    SVMapPublished<double> m_zoomRange{objectWillChange, defaultZoomRange};
};
