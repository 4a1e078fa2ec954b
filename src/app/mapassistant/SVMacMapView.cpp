/*
 * Keeps a drawn map and the map assistant's controller in step, in both directions. Construction
 * makes the native view, then the labels, then the subscriptions, and then fills in the current
 * route. From there controller changes arrive through sinks held in m_observers, some at once and
 * others through a rate limiter or a later turn of the main queue. Movements of the map come back
 * through writeBackVisibleRegion, which waits for the map's first real size. Deferred work holds a
 * QPointer to the view and locks the controller again, because either may be gone by the time it
 * runs.
 */
#include "SVMacMapView.h"

#include "SVLocationPointAnnotation.h"
#include "SVMapAnnotationView.h"
#include "SVMapFrameOverlay.h"
#include "SVMapLabelAnnotation.h"
#include "SVMapViewNative.h"
#include "SVRoutePointAnnotation.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/maps/MapProjection.h"
#include "platform/widgets/FrameWatcher.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using platform::MapRect;

namespace {

// The integer part, or 0 for what is not finite or does not fit.
qint64 integerPart(double value)
{
    // Just under 2^63 (about 9.22e18), so the cast below stays in range; converting a double that
    // does not fit into qint64 is undefined behaviour.
    constexpr double limit = 9.0e18;
    // NaN needs the isfinite test, because the comparison with the limit is false for it.
    if (!std::isfinite(value) || std::abs(value) >= limit)
        return 0;
    // Truncates towards zero: 1187.9 gives 1187 and -0.5 gives 0.
    return qint64(value);
}

platform::MapCoordinate coordinateOf(const platform::MapPoint &point)
{
    return platform::MapProjection::coordinate(point);
}

} // namespace

SVMacMapView::SVMacMapView(std::shared_ptr<SVMacMapAssistantViewController> controller, QWidget *parent,
                           std::shared_ptr<platform::MapTileSource> source)
    : QWidget(parent), m_controller(controller)
{
    if (!controller)
        throw std::invalid_argument("SVMacMapView needs the map assistant it shows");
    makeNativeView(controller, std::move(source));
}

SVMacMapView::~SVMacMapView()
{
    // The subscriptions go first, before any member is destroyed, because several sinks hold a
    // bare this.
    m_observers.clear();
}

QString SVMacMapView::labelText(const QString &title, const QSizeF &size)
{
    // Each arg fills the lowest marker still open, so the calls must stay in the order of the
    // text. "Stage" with 1920.7 by 1080 gives "Stage 1920 ✕ 1080 px".
    return QStringLiteral("%1 %2 %3 %4 px")
        .arg(title)
        .arg(integerPart(size.width()))
        .arg(QChar(0x2715))
        .arg(integerPart(size.height()));
}

void SVMacMapView::makeNativeView(const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                                  std::shared_ptr<platform::MapTileSource> source)
{
    // The titles must be set before installLabels, which builds the first texts from them.
    m_mapTitle = SVMacMapAssistantViewController::localizedString(QStringLiteral("Map"));
    m_stageTitle = SVMacMapAssistantViewController::localizedString(QStringLiteral("Stage"));

    // Owned by this widget as its Qt parent, so the raw pointer stays valid until the QWidget base
    // destructor deletes the children, after m_observers is gone.
    m_nativeView = new SVMapViewNative(controller, this, std::move(source));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_nativeView);

    m_nativeView->setMapRegionOverlay(SVMapFrameOverlay::make(controller));
    installLabels(*controller);
    installPipelines(*controller);
    // Puts the route that already exists on the map directly, without passing through the
    // debouncers.
    updateAnnotations();
    // Views added while the first layout settles get the mode once more.
    QTimer::singleShot(1000, this, [this] { updateAlpha(); });
    // m_hasShownViewRect is still false here, so this call sets the style, the points of interest
    // and the cursors but leaves the rectangle to writeBackVisibleRegion.
    updateNativeView();
}

void SVMacMapView::installLabels(SVMacMapAssistantViewController &controller)
{
    const auto &area = controller.mapArea();
    auto mapLabel = std::make_shared<SVMapLabelAnnotation>();
    mapLabel->setText(labelText(m_mapTitle, QSizeF(controller.renderSize())));
    mapLabel->setAnchor({-0.5, -0.5});
    mapLabel->setCoordinate(coordinateOf(area.mapRect().topLeft()));
    // The native view's field is how updateLabels finds the label again; addAnnotation is what
    // puts it on the map.
    m_nativeView->annotationMapLabel = mapLabel;
    m_nativeView->addAnnotation(mapLabel);

    auto stageLabel = std::make_shared<SVMapLabelAnnotation>();
    // Written once: updateLabels moves this label but, unlike the map label, does not renew its
    // text.
    stageLabel->setText(labelText(m_stageTitle, area.stageSize()));
    stageLabel->setAnchor({-0.5, 0.5});
    stageLabel->setCoordinate(area.stageRect().region().topLeft());
    m_nativeView->annotationStageLabel = stageLabel;
    m_nativeView->addAnnotation(stageLabel);
}

void SVMacMapView::installPipelines(SVMacMapAssistantViewController &controller)
{
    auto &area = controller.mapArea();
    auto &route = controller.route();
    const QPointer<SVMacMapView> self(this);

    // Resizes of the map, and every move of what it shows.
    new platform::FrameWatcher(m_nativeView, [self] {
        // The watcher is not among m_observers, so clearing them does not stop it; this check
        // covers a view that is gone.
        if (self)
            self->mapViewDidChangeVisibleRegion();
    });
    m_observers.push_back(m_nativeView->visibleRectChanges().sink(
        [this](const platform::MapTileView::VisibleRectChange &) { mapViewDidChangeVisibleRegion(); }));

    // The value sent is ignored and the locations are read when the debounced work runs, so a
    // burst ends in its last state: changes at 0, 5 and 9 ms give one update at about 19 ms.
    m_observers.push_back(route.locationsProperty().didSet().sink([this, self](const std::optional<RoutePoints> &) {
        m_locationChanges.request([self] {
            if (const auto controller = self ? self->m_controller.lock() : nullptr)
                self->updateLocationAnnotations(controller->route().locations());
        });
    }));
    // Has a debouncer of its own, since with a shared one a change of the locations could displace
    // a pending update of the points.
    m_observers.push_back(route.pointsProperty().didSet().sink([this, self](const std::optional<RoutePoints> &) {
        m_pointChanges.request([self] {
            const auto controller = self ? self->m_controller.lock() : nullptr;
            if (!controller)
                return;
            // A reference into the controller's route; the locked pointer above keeps it valid
            // through both calls.
            const auto &points = controller->route().points();
            self->m_nativeView->updateRouteOverlays(points);
            self->updateRouteAnnotations(points);
        });
    }));
    m_observers.push_back(controller.editModeProperty().didSet().sink(
        [this](const SVMacMapAssistantViewController::EditMode &) { updateAlpha(); }));

    // The labels follow the frame: the values of each change, at most one per 0.016 seconds, shown 0.1
    // seconds later.
    const auto labelsChanged = [this, self] {
        // Whichever property changed, all three values are read together and captured by value, so
        // a delayed update shows one matching set rather than whatever the controller holds 0.1
        // seconds later.
        const auto controller = m_controller.lock();
        if (!controller)
            return;
        const auto &area = controller->mapArea();
        const MapRect mapRect = area.mapRect();
        const MapRect stageRect = area.stageRect();
        const QSize renderSize = controller->renderSize();
        m_labelChanges.request([self, mapRect, stageRect, renderSize] {
            platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(100),
                                                       [self, mapRect, stageRect, renderSize] {
                                                           if (self)
                                                               self->updateLabels(mapRect, stageRect, renderSize);
                                                       });
        });
    };
    m_observers.push_back(area.mapRectProperty().didSet().sink([labelsChanged](const MapRect &) { labelsChanged(); }));
    m_observers.push_back(
        area.stageRectProperty().didSet().sink([labelsChanged](const MapRect &) { labelsChanged(); }));
    m_observers.push_back(area.zoomRangeProperty().didSet().sink([labelsChanged](const double &) { labelsChanged(); }));
    // Run once by hand so that updateLabels places the labels without waiting for a first change.
    labelsChanged();

    // What the map shows of the state.
    const auto changed = [this] { updateNativeView(); };
    m_observers.push_back(area.viewRectProperty().didSet().sink([changed](const MapRect &) { changed(); }));
    m_observers.push_back(area.mapRectProperty().didSet().sink([changed](const MapRect &) { changed(); }));
    m_observers.push_back(
        controller.mapStyle().mapTypeProperty().didSet().sink([changed](const SVMapType &) { changed(); }));
    m_observers.push_back(
        controller.mapStyle().showPOIProperty().didSet().sink([changed](const bool &) { changed(); }));
    m_observers.push_back(route.objectWillChange.sink([self] {
        // After the change is stored.
        platform::DispatchQueue::main().async([self] {
            if (self)
                self->m_nativeView->invalidateCursorRects();
        });
    }));
    // A second subscription to the edit mode: the one above restyles the annotation views, this
    // one renews the cursors through updateNativeView.
    m_observers.push_back(controller.editModeProperty().didSet().sink(
        [changed](const SVMacMapAssistantViewController::EditMode &) { changed(); }));
}

void SVMacMapView::updateLabels(const MapRect &mapRect, const MapRect &stageRect, const QSize &renderSize)
{
    SVMapViewNative &map = *m_nativeView;
    if (map.annotationMapLabel) {
        map.annotationMapLabel->setText(labelText(m_mapTitle, QSizeF(renderSize)));
        map.annotationMapLabel->setCoordinate(coordinateOf(mapRect.bottomLeft()));
    }
    if (map.annotationStageLabel)
        map.annotationStageLabel->setCoordinate(coordinateOf(stageRect.bottomLeft()));
    map.update();
}

void SVMacMapView::updateNativeView()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    SVMapViewNative &map = *m_nativeView;
    const MapRect viewRect = controller->mapArea().viewRect();
    // The equality test is this side's half of the loop guard: a rectangle that
    // writeBackVisibleRegion stored returns here through viewRectProperty, matches the map and
    // goes no further.
    if (m_hasShownViewRect && !(map.visibleMapRect() == viewRect))
        map.setVisibleMapRect(viewRect);
    map.invalidateCursorRects();
    const auto &style = controller->mapStyle();
    map.setMapStyle(style.tileStyle());
    map.setShowsPointsOfInterest(style.showPOI());
}

void SVMacMapView::mapViewDidChangeVisibleRegion()
{
    const QPointer<SVMacMapView> self(this);
    // Posted, so the controller is not changed from inside the map's own notification or resize.
    // The rectangle and zoom are read when the call runs, not when it was posted.
    platform::DispatchQueue::main().async([self] {
        if (self)
            self->writeBackVisibleRegion();
    });
}

void SVMacMapView::writeBackVisibleRegion()
{
    const auto controller = m_controller.lock();
    SVMapViewNative &map = *m_nativeView;
    // Without a size the flag below stays false, so the first call that finds a real size does the
    // initial push.
    if (!controller || map.width() <= 0 || map.height() <= 0)
        return;
    // Returns without writing anything back; otherwise the rectangle the map happened to start
    // with would replace the controller's.
    if (!m_hasShownViewRect) {
        // The first real size: the map shows the map area's rectangle, and what it then shows comes back
        // here as an ordinary change.
        m_hasShownViewRect = true;
        map.setVisibleMapRect(controller->mapArea().viewRect());
        return;
    }
    // Only real changes go back: the map area's update pushes the rectangle into the map again, and an
    // equal one must not start another round.
    const MapRect visible = map.visibleMapRect();
    if (!(controller->mapArea().viewRect() == visible))
        controller->setViewRect(visible);
    // Checked apart from the rectangle, so either can be written without the other.
    if (controller->zoomScale() != map.zoomScale())
        controller->setZoomScale(map.zoomScale());
    map.invalidateCursorRects();
}

// Annotations are matched to points by position, not identity. With 3 in the list, a count of 5
// appends two and a count of 1 removes the last two; those kept stay the same objects, and the
// caller then rewrites their coordinates.
template <class Annotation>
void SVMacMapView::attachAnnotations(std::vector<std::shared_ptr<Annotation>> &annotations, std::size_t count)
{
    while (annotations.size() < count) {
        auto annotation = std::make_shared<Annotation>();
        // Must come before the push, which moves the pointer out of the local variable.
        m_nativeView->addAnnotation(annotation);
        annotations.push_back(std::move(annotation));
    }
    while (annotations.size() > count) {
        // Taken off the map before the pop, while the list still holds the pointer to it.
        m_nativeView->removeAnnotation(annotations.back());
        annotations.pop_back();
    }
}

void SVMacMapView::updateLocationAnnotations(const std::optional<RoutePoints> &locations)
{
    auto &annotations = m_nativeView->annotationsLocations;
    // No route counts as zero points: every annotation is removed and the loop below does not run,
    // so the empty optional is not dereferenced.
    attachAnnotations(annotations, locations ? locations->size() : 0);
    for (std::size_t k = 0; k < annotations.size(); ++k)
        annotations[k]->setCoordinate({(*locations)[k].latitude, (*locations)[k].longitude});
    m_nativeView->update();
}

void SVMacMapView::updateRouteAnnotations(const std::optional<RoutePoints> &points)
{
    auto &annotations = m_nativeView->annotationsRoute;
    attachAnnotations(annotations, points ? points->size() : 0);
    // Every entry is rewritten, flag included, because an insertion shifts the points along the
    // list: a new first point among three appends one annotation at the end and changes what all
    // four stand for.
    for (std::size_t k = 0; k < annotations.size(); ++k) {
        const auto &point = (*points)[k];
        annotations[k]->setCoordinate({point.latitude, point.longitude});
        // Its view follows the flag by itself.
        annotations[k]->setIsWaypoint(point.isWaypoint());
    }
    m_nativeView->update();
}

// Does at once what the two debounced route handlers do later; a new step in either of them
// probably belongs here too.
void SVMacMapView::updateAnnotations()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const auto &route = controller->route();
    updateLocationAnnotations(route.locations());
    m_nativeView->updateRouteOverlays(route.points());
    updateRouteAnnotations(route.points());
}

void SVMacMapView::updateAlpha()
{
    const QPointer<SVMacMapView> self(this);
    platform::DispatchQueue::main().async([self] {
        // A view or a controller that is gone gives the same null pointer, so one check covers
        // both.
        const auto controller = self ? self->m_controller.lock() : nullptr;
        if (!controller)
            return;
        // Read when the call runs, so after several quick changes each posted call applies the
        // latest mode.
        const auto mode = controller->editMode();
        for (const auto &view : self->m_nativeView->annotationViews())
            view->setEditMode(mode);
        self->m_nativeView->update();
    });
}
