#pragma once

#include "SVMacMapAssistantViewController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/RateLimiter.h"
#include "platform/maptiles/MapTileSource.h"

#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVMapPointAnnotation;
class SVMapViewNative;

// The map of the map assistant as the root view places it: it makes the drawn map (SVMapViewNative) once,
// installs the frame of the map area and the two labels ("Map 2112 ✕ 1188 px" at the map area, "Stage 1920
// ✕ 1080 px" at the stage area), keeps the annotations and the route's runs in step with the route, and
// pushes the map area's visible rectangle and the map style into the map. Back the other way it writes
// the map's visible rectangle and zoom to the controller, only when they really changed, so that the two
// directions never feed each other.
//
// Route changes reach the map 0.01 seconds after the last of a burst, label changes at most every 0.016
// seconds and 0.1 seconds late, so that a drag rebuilds nothing for every intermediate value. Main thread
// only.
class SVMacMapView : public QWidget {
public:
    using RoutePoints = SVMacMapAssistantViewController::RoutePoints;

    explicit SVMacMapView(std::shared_ptr<SVMacMapAssistantViewController> controller, QWidget *parent = nullptr,
                          std::shared_ptr<platform::MapTileSource> source = platform::defaultMapTileSource());
    ~SVMacMapView() override;

    SVMapViewNative &nativeView() const { return *m_nativeView; }

    // "Map 2112 ✕ 1188 px": the title, the size's integer parts (0 for a value that is not a finite number
    // or does not fit) and "px".
    static QString labelText(const QString &title, const QSizeF &size);

    // Pushes the map area's visible rectangle (when it differs from the map's), the cursors and the map
    // style into the map. Runs on every change of the state the map shows.
    void updateNativeView();
    // Writes the map's visible rectangle and zoom to the controller in the next turn of the event loop.
    void mapViewDidChangeVisibleRegion();

    void updateLocationAnnotations(const std::optional<RoutePoints> &locations);
    void updateRouteAnnotations(const std::optional<RoutePoints> &points);
    void updateAnnotations();
    // Gives every annotation view the controller's edit mode, in the next turn of the event loop.
    void updateAlpha();

private:
    void makeNativeView(const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                        std::shared_ptr<platform::MapTileSource> source);
    void installLabels(SVMacMapAssistantViewController &controller);
    void installPipelines(SVMacMapAssistantViewController &controller);
    void updateLabels(const platform::MapRect &mapRect, const platform::MapRect &stageRect, const QSize &renderSize);
    void writeBackVisibleRegion();
    // Grows or shrinks the list to `count` annotations, adding and removing at its end only.
    template <class Annotation>
    void attachAnnotations(std::vector<std::shared_ptr<Annotation>> &annotations, std::size_t count);

    // Held weakly: the controller owns the sheet's views.
    const std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    SVMapViewNative *m_nativeView = nullptr;
    QString m_mapTitle;
    QString m_stageTitle;
    // The map area's visible rectangle is shown once the map has a size of its own; before that the map
    // cannot hold it.
    bool m_hasShownViewRect = false;
    platform::Debouncer m_locationChanges{std::chrono::milliseconds(10)};
    platform::Debouncer m_pointChanges{std::chrono::milliseconds(10)};
    platform::Throttler m_labelChanges{std::chrono::milliseconds(16)};
    std::vector<platform::Cancellable> m_observers;
};
