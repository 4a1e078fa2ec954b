#pragma once

#include "SVMacMapSearchController.h"
#include "SVMapAssistantMapArea.h"
#include "SVMapAssistantMapStyle.h"
#include "SVMapAssistantPublished.h"
#include "SVMapAssistantRoute.h"

#include "controls/SVModalSheetController.h"

#include "layers/SVMapObject.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/maps/MapCoordinate.h"
#include "platform/maps/MapPoint.h"
#include "platform/maps/MapRect.h"
#include "platform/maptiles/MapSnapshotter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;
class SVAuthoringDocument;
class SVMacAuthoringDocument;
class SVMacMapAssistantViewController;
class SVMapImageGesture;
struct SVPaneContext;
namespace platform {
class UndoManager;
}

// The sheet's content, made when the controller's view is first asked for: the root view with the map, the
// sidebar and the buttons (SVMacMapAssistantView.cpp).
QWidget *makeMapAssistantRootView(SVMacMapAssistantViewController &controller);

// The map assistant: the sheet in which the user makes a new map layer or edits one. The user chooses the
// map style, the area of the map picture and the part of it that fills the stage, places locations and
// draws or imports a route, on the drawn world map or on a custom image; OK renders the picture and adds or
// edits the map layer as one step of the document's history.
//
// The controller owns the state objects the views bind to: mapArea(), mapStyle(), route() and the place
// search (classes of their own headers, named MapArea, MapStyle and Route here). Every change made inside
// the sheet is an undo step of the sheet's own undo manager (undoManager()) under its localized action
// name; closing the sheet throws them all away, so that only the commit stays in the document's history.
// A gesture of the map or the image from press to release is one step (beginEditingGesture() …
// endEditingGesture()); every other operation below is a step of its own.
//
// The route operations live in SVMapAssistantRouteEditing.cpp, hit testing in SVMapAssistantHitTesting.cpp,
// the GPX import in SVMapAssistantGpxImport.cpp, rendering and commit in SVMapAssistantRendering.cpp, and the
// map area operations in SVMapAssistantMapArea.cpp. Main thread only.
class SVMacMapAssistantViewController : public SVModalSheetController {
public:
    using MapArea = SVMapAssistantMapArea;
    using MapStyle = SVMapAssistantMapStyle;
    using Route = SVMapAssistantRoute;
    using RoutePoint = SVMapObject::RoutePoint;
    using RoutePoints = SVMapObject::RoutePoints;
    using MapRect = platform::MapRect;
    using MapPoint = platform::MapPoint;
    using MapCoordinate = platform::MapCoordinate;

    enum class EditMode : qint64 { map = 0, locations = 1, route = 2 };
    // None from 3 on and below 0.
    static std::optional<EditMode> editModeFromRaw(qint64 raw);

    // Why OK could not make the map picture (rendering, saving) or bring it into the slideshow (importing).
    struct Error {
        enum class Kind { rendering, saving, cancelled, importing };
        Kind kind = Kind::rendering;
        // What the renderer or the writer said.
        QString underlyingError;
        // A sentence for the user.
        QString message() const;
        bool operator==(const Error &) const = default;
    };

    // The texts of the sheet, by key (the English text where the table has none).
    static const QString stringTable;
    static QString localizedString(const QString &key);

    // ---- Opening ----

    // "slideshow.map-assistant": always enabled; opens the assistant for the document's selected map layer
    // (exactly one selected) or for a new map.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    static void mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // Shows the sheet over the document's window for the layer (a new map without one); nothing without a
    // document, a slideshow controller or a window.
    static void showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                          const std::shared_ptr<SVMacAuthoringDocument> &document);
    // The controller for the layer (a new map without one) over the document. `window` only sizes the view
    // (90 % of it); tests make the controller without one.
    static std::shared_ptr<SVMacMapAssistantViewController> make(const std::shared_ptr<SVMapObject> &mapObject,
                                                                 const std::shared_ptr<SVAuthoringDocument> &document,
                                                                 QWidget *window = nullptr);
    // A controller over no document and no layer, with its state objects' initial values.
    SVMacMapAssistantViewController();
    ~SVMacMapAssistantViewController() override;

    std::shared_ptr<SVAuthoringDocument> document() const { return m_document.lock(); }
    std::shared_ptr<SVMapObject> mapObject() const { return m_mapObject.lock(); }
    bool isEditingMapObject() const { return m_isEditing; }

    // ---- State ----

    MapArea &mapArea() { return m_mapArea; }
    const MapArea &mapArea() const { return m_mapArea; }
    MapStyle &mapStyle() { return m_mapStyle; }
    const MapStyle &mapStyle() const { return m_mapStyle; }
    Route &route() { return m_route; }
    const Route &route() const { return m_route; }
    SVMacMapSearchController &searchController() { return *m_searchController; }

    // Before any published value of the controller changes.
    platform::Subject<> objectWillChange;

    EditMode editMode() const { return m_editMode.value(); }
    void setEditMode(EditMode mode) { m_editMode.set(mode); }
    SVMapPublished<EditMode> &editModeProperty() { return m_editMode; }

    static constexpr double defaultMinZoomScale = 0.25;
    static constexpr double defaultMaxZoomScale = 25.0;
    // View points per map point (per image pixel on a custom map). The custom image's zoom buttons keep it
    // within minZoomScale … maxZoomScale; the map view writes its own zoom here as it is. What is not
    // finite and positive is ignored.
    double zoomScale() const { return m_zoomScale.value(); }
    void setZoomScale(double scale);
    SVMapPublished<double> &zoomScaleProperty() { return m_zoomScale; }
    double minZoomScale() const { return m_minZoomScale.value(); }
    void setMinZoomScale(double scale) { m_minZoomScale.set(scale); }
    double maxZoomScale() const { return m_maxZoomScale.value(); }
    void setMaxZoomScale(double scale) { m_maxZoomScale.set(scale); }
    // The zoom kept within minZoomScale … maxZoomScale.
    double clampedZoomScale(double scale) const;

    // The frame of the custom image's scroll view and whether the space key is held: the root view's.
    QRectF scrollViewFrame;
    bool isSpaceKeyDown = false;

    // What a gesture works on: the location or route point under edit, the route segment being bent with
    // its ends, and the curve the running bend inserted.
    std::optional<qsizetype> routePointIndex;
    std::optional<qsizetype> locationIndex;
    std::optional<qsizetype> bendSegmentIndex;
    MapPoint bendSegmentStart;
    MapPoint bendSegmentEnd;
    RoutePoints bendCurvePoints;
    // The gesture running on the custom map image, from press to release.
    std::shared_ptr<SVMapImageGesture> customMapGesture;

    // ---- Remembered defaults (SVMapAssistantPreferences) ----

    double defaultZoomRange() const;
    void setDefaultZoomRange(double zoomRange);
    SVMapType defaultMapType() const;
    void setDefaultMapType(SVMapType type);
    bool defaultShowPOI() const;
    void setDefaultShowPOI(bool show);
    bool isQuickHelpExpanded() const;
    // Stores the flag, then announces the change (objectWillChange), so that the views redraw.
    void setQuickHelpExpanded(bool expanded);

    // ---- Undo ----

    // The sheet's own undo manager; its steps are thrown away when the sheet closes.
    platform::UndoManager *undoManager() const { return m_undoManager.get(); }
    const std::shared_ptr<platform::UndoManager> &sharedUndoManager() const { return m_undoManager; }
    // A press … release of the map or the image as one undo step named by its last change; cancelling puts
    // back what the gesture changed. A gesture already running goes on.
    void beginEditingGesture();
    void endEditingGesture();
    void cancelEditingGesture();
    bool isEditingGestureActive() const;
    // The sheet's Undo and Redo (its view answers the standard keys with them); nothing while a gesture runs
    // or when there is nothing to undo or redo.
    void undo();
    void redo();

    // ---- Map area ----

    // The layer's area, the remembered starting area for a new map, else the default area made the stage's
    // shape; the default area without document settings.
    MapRect initialMapRect(const std::shared_ptr<SVMapObject> &mapObject,
                           const std::shared_ptr<SVAuthoringDocument> &document) const;
    // Sets mapRect, stageRect and viewRect from initialMapRect().
    void setInitialMapRect(const std::shared_ptr<SVMapObject> &mapObject,
                           const std::shared_ptr<SVAuthoringDocument> &document);
    // Goes to a found place: a place with a radius gets an area 1.8 radii high (within 1 km … 5,000 km) of
    // the stage's shape, one without keeps the area's size in degrees. With changeMapRect false only the
    // visible rectangle moves. Nothing without a location or without document settings.
    void setLocation(const SVMapFoundPlace &place, bool changeMapRect = true);
    // The map picture becomes the stage area, with no room around it.
    void resetToStageRect();
    // The stage area becomes the visible area (less a 5 % margin), with no room around it.
    void resetToVisibleRect();
    // Moves the visible rectangle so that its centre is the map area's.
    void scrollToSelectedMapRect();
    // The room around the stage area, from the map area view's field: clamped to 0 … 1, one step.
    void setZoomRange(double zoomRange);
    // The map area set by the user (a frame drag, the map area view): bounded, one step unless a gesture runs.
    void setMapRect(const MapRect &rect);
    // The map view's visible rectangle; only a real change is stored (no undo).
    void setViewRect(const MapRect &rect);

    // ---- Route editing (one undo step each, named by its localized key) ----

    // Store a list and register its inverse; no action name (the callers name it).
    void setLocations(const std::optional<RoutePoints> &locations);
    void setRoutePoints(const std::optional<RoutePoints> &points);

    // "Add Location": appends; answers the new index.
    qsizetype addLocation(const RoutePoint &point);
    // "Move Location": the location's latitude and longitude (y and x on a custom map); nothing for an index
    // outside the list.
    void moveLocation(qsizetype index, const MapCoordinate &coordinate);
    // "Delete Location"; nothing for an index outside the list.
    void deleteLocation(qsizetype index);
    // Asks first; "Delete All" removes the locations (stores none).
    void deleAllLocations();
    // "Add Route Point": inserted into the segment under the point (within 4 view points), else appended;
    // answers its index.
    qsizetype addRoutePoint(const RoutePoint &point);
    // "Move Route Point"; nothing for an index outside the route.
    void moveRoutePoint(qsizetype index, const MapCoordinate &coordinate);
    // "Delete Route Point"; nothing for an index outside the route.
    void deleteRoutePoint(qsizetype index);
    // "Reverse Direction"; nothing at all without a point list.
    void reverseRoute();
    // Asks first; "Delete Route" removes the route (stores none).
    void clearRoute();
    bool isWaypoint(qsizetype index) const;
    // "Waypoint": a named point loses its name, another gets an empty one.
    void toggleWaypoint(qsizetype index);
    // The point's own opacity, else the nearest earlier point's, else 1.
    double opacity(qsizetype index) const;
    // "Opacity": the point's own opacity; the inherited value (or none) removes it.
    void setOpacity(std::optional<double> opacity, qsizetype index);

    // A run of route points drawn with one opacity; consecutive runs share the point where it changes.
    struct OpacityRun {
        qsizetype startIndex = 0;
        double opacity = 1.0;
        RoutePoints points;
        bool operator==(const OpacityRun &) const = default;
    };
    static std::vector<OpacityRun> segments(const std::vector<std::pair<qsizetype, RoutePoint>> &points);
    // The route points each with its index, for segments().
    static std::vector<std::pair<qsizetype, RoutePoint>> indexed(const RoutePoints &points);

    // Bending a segment into a curve through the dragged position (a geographic position on the drawn map,
    // an image point on a custom map): begin finds the segment under the position, each continue replaces
    // the segment by 31 generated points ("Create Route Curve"). The bend ends when bendSegmentIndex is
    // cleared (on release).
    void beginBendingRouteSegment(const MapCoordinate &coordinate);
    void beginBendingRouteSegment(const QPointF &imagePoint);
    void continueBendingRouteSegment(const MapCoordinate &coordinate);
    void continueBendingRouteSegment(const QPointF &imagePoint);
    // The 31 points of the quadratic curve from a over control to b, without a and b, as route points.
    static RoutePoints curvePoints(const MapPoint &a, const MapPoint &b, const MapPoint &control,
                                   RoutePoint::Coordinates coordinates = RoutePoint::Coordinates::polar);
    // Subdivision of the curve from level i to n: 2^(n - i) - 1 map points from a to b.
    static std::vector<MapPoint> curvePoints(const MapPoint &a, const MapPoint &b, const MapPoint &control, int i,
                                             int n);
    static constexpr int curveSubdivisionLevels = 5;
    bool isCurvePoint(qsizetype index) const;
    // "Delete Route Curve": removes the generated points around the index, joining the curve's ends.
    void deleteCurve(qsizetype index);
    // "Map Area": the map area around all locations and route points; nothing when there are none.
    void setEnclosingMapRectForRoute();

    // ---- Hit testing (positions compared in view points: map points times zoomScale) ----

    static constexpr double routePointRadius = 4.5;
    static constexpr double waypointRadius = 8.5;
    static constexpr double locationRadius = 8.5;
    static constexpr double segmentTolerance = 4.0;
    // The first listed point within the square of half size `radius` (8.5 for a waypoint) around the
    // position.
    std::optional<qsizetype> index(const RoutePoint &position, const RoutePoints &points, double radius) const;
    std::optional<qsizetype> indexForRoutePoint(const RoutePoint &position) const;
    std::optional<qsizetype> indexForLocation(const RoutePoint &position) const;
    // The first route segment (from point s to s + 1) within `viewDelta` of the position.
    std::optional<qsizetype> segment(const RoutePoint &position, double viewDelta = segmentTolerance) const;
    // The point's position in view points: on a custom map the image position times the zoom, else relative
    // to the visible rectangle's top left.
    QPointF viewPoint(const RoutePoint &point) const;

    // ---- GPX import ----

    enum class GpxResult { loaded, nothingToLoad, unreadable, cancelled };
    // Asks for a file, then loads it as below. The locations panel loads waypoints only, the route panel
    // tracks only.
    void loadGPX(bool loadTracks = true, bool loadWaypoints = true);
    // Loads the file's waypoints as the locations and its tracks as the route, as asked (what is loaded for
    // one removes the other when only one was asked for), and fits the map area around them, as one undo
    // step named by what was loaded. A file without the asked-for content, or one that cannot be read, is
    // named in an alert and changes nothing.
    GpxResult loadGPX(const QString &path, bool loadTracks, bool loadWaypoints);

    // ---- Custom map image (defined beside the custom map view) ----

    void selectCustomMap();
    void setCustomMapImage(const QUrl &url);
    void setIntialZoomScaleForCustomMap();
    QPointF imagePoint(const QPointF &viewPoint, bool clippedToValidRange = true) const;
    void mouseDownInCustomMap(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseDraggedInCustomMap(const QPointF &viewPoint);
    void mouseUpInCustomMap(const QPointF &viewPoint);
    // The pixel size of the largest picture in the custom image file; (0, 0) without one or when it cannot
    // be read.
    QSize customMapSize() const;
    // (Defined with the rendering.) Commits the custom image as the map layer; true without one (nothing to commit),
    // false when the slideshow refused it (lastError says why).
    bool saveCustomMap();

    // ---- Rendering and commit ----

    struct RenderResult {
        QUrl file;
        SVMapObject::MapValues values;
    };
    using RenderCompletion = std::function<void(const std::optional<RenderResult> &, const std::optional<Error> &)>;
    // Draws the map area into "Map.jpg" (JPEG quality 0.5) in a folder of its own that goes 5 s after the
    // render; exactly one of the two arrives, on the main thread. Remembers the area as the next starting
    // area first.
    void renderMap(RenderCompletion completion);
    // The map values of the drawn map.
    SVMapObject::MapValues mapValues() const;
    // Adds the map layer (a new map, "Add Map") or edits it ("Edit Map") as one step of the document's
    // history. False, with lastError set and the history unchanged, when the slideshow could not take the
    // picture (or is gone).
    bool setMap(const QUrl &url, const SVMapObject::MapValues &values);
    // The pixel size of the picture OK makes: the custom image's, else the map area's.
    QSize renderSize() const;
    static constexpr int jpegQuality = 50;
    static constexpr int folderRemovalDelayMilliseconds = 5000;
    // What OK asks the map snapshotter to draw: the area at the pixel size in the map type's style.
    static platform::MapSnapshotter::Options snapshotOptions(const MapRect &area, const QSize &size, SVMapType type,
                                                             bool showsPointsOfInterest);
    // The picture OK draws of a map that has only its area and style (a GPX track inserted as a map, which
    // has no zoom range), for a stage of the size, drawn on the calling thread; null where it cannot draw.
    // The document window hands it to its document (SVAuthoringDocumentHooks::drawMapPicture).
    static QImage drawMapPicture(const MapRect &area, SVMapType type, const QSizeF &stage);

    // While OK renders: the sheet stays open and OK does nothing more.
    bool isRendering() const { return m_isRendering.value(); }
    SVMapPublished<bool> &isRenderingProperty() { return m_isRendering; }
    // The error of the last OK; the sheet stays open with it (an alert names it).
    const std::optional<Error> &lastError() const { return m_lastError.value(); }
    SVMapPublished<std::optional<Error>> &lastErrorProperty() { return m_lastError; }

    // Draws a snapshot: the map snapshotter unless a test puts its own here (an empty function restores it).
    using SnapshotRunner =
        std::function<void(const platform::MapSnapshotter::Options &, platform::MapSnapshotter::Completion)>;
    static void setSnapshotRunner(SnapshotRunner runner);

    // ---- Closing ----

    // Ends text editing, then commits the custom image or renders the drawn map and commits it; the sheet
    // closes after a commit and stays open with the error after a failed render.
    void ok() override;
    // Closes without committing.
    void cancel() override;
    // Throws away the sheet's undo steps, remembers the zoom range and the map type, and closes.
    void dismiss() override;

protected:
    QWidget *loadView() override;
    // The sheet opens at 90 % of the document window's size.
    void viewWillAppear() override;

private:
    void setUp(const std::shared_ptr<SVMapObject> &mapObject, const std::shared_ptr<SVAuthoringDocument> &document,
               QWidget *window);
    void installUndoObserversForMapArea();
    void installUndoObserversForMapStyle();
    std::shared_ptr<SVMacMapAssistantViewController> self();
    // The name of an action in the sheet's language.
    void nameAction(const QString &key);
    // Registers `restore` as the undo of a change of `target`'s state, tagged with the function that made
    // it, and names the action by `actionKey` unless that is empty.
    void recordUndo(const void *target, const QString &tag, const QString &actionKey,
                    std::function<void(SVMacMapAssistantViewController &)> restore);
    void replay(bool undoing);
    void finishRender(const std::optional<RenderResult> &result, const std::optional<Error> &error);
    void presentError(const Error &error);
    void bendTo(const MapPoint &position, RoutePoint::Coordinates coordinates);
    void beginBending(const RoutePoint &position, const MapRect &area);
    QWidget *alertParent() const;

    std::weak_ptr<SVAuthoringDocument> m_document;
    std::weak_ptr<SVMapObject> m_mapObject;
    bool m_isEditing = false;
    QWidget *m_window = nullptr;
    std::unique_ptr<SVMacMapSearchController> m_searchController;
    MapArea m_mapArea;
    MapStyle m_mapStyle;
    Route m_route;
    SVMapPublished<EditMode> m_editMode{objectWillChange, EditMode::map};
    SVMapPublished<double> m_zoomScale{objectWillChange, 1.0};
    SVMapPublished<double> m_minZoomScale{objectWillChange, defaultMinZoomScale};
    SVMapPublished<double> m_maxZoomScale{objectWillChange, defaultMaxZoomScale};
    SVMapPublished<bool> m_isRendering{objectWillChange, false};
    SVMapPublished<std::optional<Error>> m_lastError{objectWillChange, std::nullopt};
    std::shared_ptr<platform::UndoManager> m_undoManager;
    std::optional<platform::UndoGesture> m_gesture;
    std::unique_ptr<platform::MapSnapshotter> m_snapshotter;
    std::vector<platform::Cancellable> m_observers;
};
