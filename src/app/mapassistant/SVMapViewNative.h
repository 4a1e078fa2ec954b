#pragma once

#include "SVMacMapAssistantViewController.h"

#include "platform/maptiles/MapTileView.h"

#include <QCursor>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class SVLocationPointAnnotation;
class SVMapAnnotationView;
class SVMapFrameOverlay;
class SVMapFrameRenderer;
class SVMapLabelAnnotation;
class SVMapPointAnnotation;
class SVMapRouteRenderer;
class SVRoutePointAnnotation;
struct SVMapRoutePolyline;

// The drawn map of the map assistant, on which the user edits in the assistant's three edit modes: the
// frame of the map area in map mode, the locations in locations mode and the route in route mode. Every
// change goes through the controller, which owns all state and its undo; the view keeps only the gesture
// in progress. A gesture from press to release is one undo step. Ctrl-click deletes the location or route
// point under the pointer, Alt-drag on empty map bends the route segment there into a curve, and with Space
// held every mode pans the map.
//
// It paints, after the tiles, the frame of the map area, the route's runs and the annotations (labels,
// locations, route points), whose views never take the mouse: a click on one is a click on the map there.
// The map view wrapper (SVMacMapView) installs the frame and the labels and keeps the rest in step with the
// route.
class SVMapViewNative : public platform::MapTileView {
public:
    using EditMode = SVMacMapAssistantViewController::EditMode;
    using RoutePoint = SVMacMapAssistantViewController::RoutePoint;
    using RoutePoints = SVMacMapAssistantViewController::RoutePoints;

    // The gesture in progress. No gesture enters addRoutePoint, deleteRoutePoint, addLocation or
    // deleteLocation: an add at the press continues as a move, a delete is over at the press.
    enum class DragMode {
        none,
        mapRect,
        mapTopLeft,
        mapTopRight,
        mapBottomLeft,
        mapBottomRight,
        mapTop,
        mapLeft,
        mapRight,
        mapBottom,
        addRoutePoint,
        moveRoutePoint,
        deleteRoutePoint,
        bendRouteSegment,
        addLocation,
        moveLocation,
        deleteLocation,
    };

    struct CursorRect {
        QRectF rect;
        QCursor cursor;
    };

    // The view edits for the controller; once the controller is gone it is a plain map.
    explicit SVMapViewNative(std::shared_ptr<SVMacMapAssistantViewController> controller, QWidget *parent = nullptr,
                             std::shared_ptr<platform::MapTileSource> source = platform::defaultMapTileSource());
    ~SVMapViewNative() override;

    // The controller while it exists. The view holds it weakly: the controller owns the sheet's views.
    std::shared_ptr<SVMacMapAssistantViewController> controller() const { return m_controller.lock(); }

    // The frame of the map area, drawn before everything else.
    const std::shared_ptr<SVMapFrameOverlay> &mapRegionOverlay() const { return m_mapRegionOverlay; }
    void setMapRegionOverlay(std::shared_ptr<SVMapFrameOverlay> overlay);
    const std::shared_ptr<SVMapFrameRenderer> &frameRenderer() const { return m_frameRenderer; }

    // Replaces the route's runs: one per run of points with one opacity, drawn after the frame.
    void updateRouteOverlays(const std::optional<RoutePoints> &points);
    const std::vector<std::shared_ptr<const SVMapRoutePolyline>> &routeOverlays() const { return m_routeOverlays; }
    const std::vector<std::shared_ptr<SVMapRouteRenderer>> &routeRenderers() const { return m_routeRenderers; }

    // Annotations, drawn in the order they were added; each gets the view of its kind, in the assistant's
    // edit mode and prepared for display.
    std::shared_ptr<SVMapAnnotationView> addAnnotation(const std::shared_ptr<SVMapPointAnnotation> &annotation);
    void removeAnnotation(const std::shared_ptr<SVMapPointAnnotation> &annotation);
    std::shared_ptr<SVMapAnnotationView> view(const SVMapPointAnnotation &annotation) const;
    std::vector<std::shared_ptr<SVMapAnnotationView>> annotationViews() const;
    // The view of an annotation of each kind, none for another kind.
    static std::shared_ptr<SVMapAnnotationView> makeView(const std::shared_ptr<SVMapPointAnnotation> &annotation);

    // The labels at the map area and the stage area, and one annotation per route point and per location;
    // the wrapper keeps them.
    std::shared_ptr<SVMapLabelAnnotation> annotationMapLabel;
    std::shared_ptr<SVMapLabelAnnotation> annotationStageLabel;
    std::vector<std::shared_ptr<SVRoutePointAnnotation>> annotationsRoute;
    std::vector<std::shared_ptr<SVLocationPointAnnotation>> annotationsLocations;

    // View rectangle to map rectangle (the widget's viewRect() goes the other way). A view rectangle whose
    // map rectangle lies beyond the 180th meridian gives one whose x lies within the world again.
    platform::MapRect mapRect(const QRectF &rect) const;
    // The coordinate under a view point, its longitude within -180 … 180.
    platform::MapCoordinate coordinate(const QPointF &viewPoint) const;

    DragMode dragMode() const { return m_dragMode; }
    QPointF mouseDownPoint() const { return m_mouseDown; }
    // Tolerance of the frame's edges and corners, in view points.
    static constexpr double cursorRectDelta = 6.0;

    // Rebuilds the cursor rectangles and sets the cursor under the pointer.
    void invalidateCursorRects();
    const std::vector<CursorRect> &cursorRects() const { return m_cursorRects; }
    // The cursor the view shows at a point: that of the first cursor rectangle holding it, else none.
    std::optional<QCursor> cursorAt(const QPointF &viewPoint) const;

    // The context menu for a point: the items of the mode and of what lies there. Its items reach the
    // controller as long as the view lives.
    std::unique_ptr<QMenu> menu(const QPointF &viewPoint);

protected:
    void paintOverlays(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    struct Annotated {
        std::shared_ptr<SVMapPointAnnotation> annotation;
        std::shared_ptr<SVMapAnnotationView> view;
    };

    void resetCursorRects();
    DragMode frameDragMode(const QPointF &p) const;
    void dragFrame(const QPointF &p);
    void endGesture();
    // The map point of the view's top left for the copy of the world `turns` world widths to the east.
    platform::MapPoint viewOrigin(int turns) const;
    // How many world widths the view spans on either side.
    int worldTurns() const;

    const std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    std::shared_ptr<SVMapFrameOverlay> m_mapRegionOverlay;
    std::shared_ptr<SVMapFrameRenderer> m_frameRenderer;
    std::vector<std::shared_ptr<const SVMapRoutePolyline>> m_routeOverlays;
    std::vector<std::shared_ptr<SVMapRouteRenderer>> m_routeRenderers;
    std::vector<Annotated> m_annotations;
    QPointF m_mouseDown;
    QRectF m_mouseDownRect;
    DragMode m_dragMode = DragMode::none;
    std::vector<CursorRect> m_cursorRects;
    bool m_cursorRectsForSpace = false;
};
