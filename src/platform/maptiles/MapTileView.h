#pragma once

#include "MapTile.h"
#include "MapTileCache.h"
#include "MapTileSource.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/maps/MapCoordinateRegion.h"
#include "platform/maps/MapPoint.h"
#include "platform/maps/MapRect.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <unordered_map>

class QGestureEvent;
class QNativeGestureEvent;

namespace platform {

// A widget that shows the map for a visible rectangle of map points in a style, from a tile source: the
// tiles of the zoom level nearest its scale, scaled between levels, with tiles of coarser levels standing in
// while finer ones load. The map repeats east and west of the 180th meridian; north and south it ends
// with the world, and the view never shows beyond it while the world is taller than the view.
//
// The wheel and pinch zoom about the pointer, a drag with the left button pans. Subclasses take presses
// first by overriding the mouse handlers (call the base for what they leave), move the map with panBy()
// and zoomBy(), set the cursors, and draw on the map in paintOverlays(). At rest it runs no timers.
//
// Map x values: visibleMapRect().x lies within the world; points east of it in the view have x values
// beyond, up to visibleMapRect().maxX(), so that x grows steadily across the view even over the 180th
// meridian. viewPoint() places any map point at the copy of it nearest the view's middle.
class MapTileView : public QWidget {
public:
    struct VisibleRectChange {
        MapRect rect;
        // True for a change the user made with the wheel, a pinch or a drag (panBy/zoomBy count as the
        // user's); false for setVisibleMapRect and resizes.
        bool byUser = false;
    };

    explicit MapTileView(QWidget *parent = nullptr, std::shared_ptr<MapTileSource> source = defaultMapTileSource());
    ~MapTileView() override;

    MapStyle mapStyle() const { return m_style; }
    void setMapStyle(MapStyle style);
    // Points of interest are kept as a setting; the offline data has none, so nothing more is drawn.
    bool showsPointsOfInterest() const { return m_pointsOfInterest; }
    void setShowsPointsOfInterest(bool shows) { m_pointsOfInterest = shows; }

    const std::shared_ptr<MapTileSource> &tileSource() const { return m_source; }
    void setTileSource(std::shared_ptr<MapTileSource> source);
    // The decoded tiles it keeps: by default one cache for every view of the program, so that a view opened
    // again shows at once what an earlier one loaded.
    static std::shared_ptr<MapTileMemoryCache> sharedTileCache();
    const std::shared_ptr<MapTileMemoryCache> &tileCache() const { return m_cache; }
    void setTileCache(std::shared_ptr<MapTileMemoryCache> cache);
    // The source's status for the style ("no offline map data"), empty while it draws.
    QString status() const;
    Publisher<QString> &statusChanges() { return m_statusChanges; }

    // The rectangle the view shows. Setting one shows all of it, centred, at the largest scale that holds
    // it (within the zoom limits), and again after each resize until the map is moved otherwise (a view
    // laid out after it was set shows the rectangle at its final size). Values that are not finite and
    // empty rectangles are ignored.
    MapRect visibleMapRect() const;
    void setVisibleMapRect(const MapRect &rect);
    MapCoordinateRegion region() const { return visibleMapRect().region(); }
    void setRegion(const MapCoordinateRegion &region) { setVisibleMapRect(region.mapRect()); }
    // The map point in the view's middle.
    MapPoint centerMapPoint() const { return m_center; }
    void setCenterMapPoint(const MapPoint &center);
    Publisher<VisibleRectChange> &visibleRectChanges() { return m_visibleRectChanges; }

    // View points per map point.
    double zoomScale() const { return m_scale; }
    void setZoomScale(double scale);
    // The scale range: from the whole world's height filling the view's height to the maximum, by default
    // two view points per map point (the deepest tile level on a screen of double density).
    double minimumZoomScale() const;
    double maximumZoomScale() const { return m_maximumScale; }
    void setMaximumZoomScale(double scale);
    // The tile level drawn at the current scale.
    int tileZoomLevel() const;

    // Conversions between map points and the widget's coordinates (y downward in both). viewRect() places
    // the rectangle by its north-west corner, at that corner's copy nearest the view's middle.
    QPointF viewPoint(const MapPoint &point) const;
    MapPoint mapPoint(const QPointF &viewPoint) const;
    QRectF viewRect(const MapRect &rect) const;

    // Whether a left-button drag pans the map (on by default); a subclass may turn it off and pan with
    // panBy() on its own terms (with Space held, say).
    bool pansOnDrag() const { return m_panOnDrag; }
    void setPanOnDrag(bool pans) { m_panOnDrag = pans; }

    QSize sizeHint() const override { return {640, 480}; }

protected:
    // Moves the map by a distance in view points: the map follows the pointer (a drag to the right shows
    // what lies further west).
    void panBy(const QPointF &viewDelta);
    // Multiplies the scale by `factor` (held to the limits), keeping the map point under `viewPoint` there.
    void zoomBy(double factor, const QPointF &viewPoint);

    // Draws on the map after the tiles, with the painter clipped to the widget.
    virtual void paintOverlays(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    virtual void nativeGestureEvent(QNativeGestureEvent *event);
    virtual void gestureEvent(QGestureEvent *event);

private:
    void applyView(const MapPoint &center, double scale, bool byUser);
    void fitRequestedRect();
    MapPoint clampedCenter(MapPoint center, double scale) const;
    double clampedScale(double scale) const;
    // The map x at the view's left edge, continuous with the centre (not moved into the world).
    double leftMapX() const;
    MapTileId tileId(const MapTileKey &tile) const;
    void drawTiles(QPainter &painter);
    bool drawStandIn(QPainter &painter, const MapTileKey &tile, const QRectF &target);
    void requestTile(const MapTileKey &tile);
    void dropUnneededRequests(const QSet<MapTileKey> &needed);
    void updateStatus();

    std::shared_ptr<MapTileSource> m_source;
    std::shared_ptr<MapTileMemoryCache> m_cache = sharedTileCache();
    MapStyle m_style = MapStyle::standardLight;
    bool m_pointsOfInterest = true;
    bool m_panOnDrag = true;
    MapPoint m_center{MapRect::worldSize / 2.0, MapRect::worldSize / 2.0};
    // Until the view has a size, the scale that shows the world in the default size.
    double m_scale = 480.0 / MapRect::worldSize;
    // The rectangle last set, fitted again on resizes until the map moves otherwise.
    std::optional<MapRect> m_requestedRect;
    double m_maximumScale = 2.0;
    bool m_dragging = false;
    QPointF m_lastDragPoint;
    struct KeyHash {
        size_t operator()(const MapTileKey &key) const noexcept { return qHash(key); }
    };
    std::unordered_map<MapTileKey, Cancellable, KeyHash> m_pending;
    QString m_status;
    Subject<VisibleRectChange> m_visibleRectChanges;
    Subject<QString> m_statusChanges;
};

} // namespace platform
