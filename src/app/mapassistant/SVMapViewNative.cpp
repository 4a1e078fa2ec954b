/*
 * The map view in which the frame, the locations and the route are edited with the mouse. A press
 * chooses a drag mode from the edit mode and what lies under the pointer, opens an undo step in
 * the controller and may add a point; moves pass through that mode to the controller, and the
 * release closes the step. Presses that start no edit go on to the base map view. The view also
 * keeps the cursor rectangles, builds the context menu and paints frame, route and annotations
 * over the tiles. The controller is held weakly and locked for each use.
 */
#include "SVMapViewNative.h"

#include "SVLocationPointAnnotation.h"
#include "SVLocationPointAnnotationView.h"
#include "SVMapAssistantImages.h"
#include "SVMapFrameOverlay.h"
#include "SVMapFrameRenderer.h"
#include "SVMapLabelAnnotation.h"
#include "SVMapLabelAnnotationView.h"
#include "SVMapRoutePolyline.h"
#include "SVMapRouteRenderer.h"
#include "SVRoutePointAnnotation.h"
#include "SVRoutePointAnnotationView.h"

#include "platform/maps/MapProjection.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

using platform::MapPoint;
using platform::MapRect;

namespace {

constexpr double worldSize = MapRect::worldSize;

// The x moved by whole world widths into the world.
double intoWorld(double x)
{
    // A value that is not finite has no place in the world and is passed through.
    if (!std::isfinite(x))
        return x;
    // fmod keeps the sign of x: a quarter world west of the edge gives -0.25 worlds, and one world
    // more makes it 0.75.
    const double wrapped = std::fmod(x, worldSize);
    return wrapped < 0.0 ? wrapped + worldSize : wrapped;
}

// The rectangle shrunk by d on every side; a rectangle smaller than that shrinks to its middle.
QRectF insetBy(const QRectF &rect, double d)
{
    // At most half the extent is taken from each side, so a width of 10 shrunk by 8 gives 0 and
    // not -6.
    const double dx = std::min(d, rect.width() / 2);
    const double dy = std::min(d, rect.height() / 2);
    return rect.adjusted(dx, dy, -dx, -dy);
}

QRectF squareAround(const QPointF &centre, double side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

} // namespace

SVMapViewNative::SVMapViewNative(std::shared_ptr<SVMacMapAssistantViewController> controller, QWidget *parent,
                                 std::shared_ptr<platform::MapTileSource> source)
    : MapTileView(parent, std::move(source)), m_controller(controller)
{
    if (!controller)
        throw std::invalid_argument("SVMapViewNative needs the map assistant it edits for");
    // Moves must arrive without a pressed button too, because mouseMoveEvent() picks the cursor
    // from them.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

SVMapViewNative::~SVMapViewNative()
{
    // A view that goes away mid-gesture still closes the gesture's undo step.
    if (const auto controller = m_controller.lock(); controller && m_dragMode != DragMode::none)
        controller->endEditingGesture();
}

void SVMapViewNative::setMapRegionOverlay(std::shared_ptr<SVMapFrameOverlay> overlay)
{
    m_mapRegionOverlay = std::move(overlay);
    // Dropped first, so that a null overlay or a controller that is gone leaves no frame behind.
    m_frameRenderer.reset();
    if (const auto controller = m_controller.lock(); controller && m_mapRegionOverlay) {
        const QPointer<SVMapViewNative> self(this);
        m_frameRenderer =
            SVMapFrameRenderer::make(m_mapRegionOverlay, controller, [self](const std::optional<MapRect> &rect) {
                if (!self)
                    return;
                // Zoomed out far, the frame shows on more than one copy of the world.
                if (!rect || self->visibleMapRect().width > worldSize / 2) {
                    // One rectangle in the view could cover just one of the copies, so the whole
                    // view is redrawn.
                    self->update();
                    return;
                }
                // The handles reach beyond the frame's edges.
                const double reach = SVMapFrameRenderer::handleReach + 1.0;
                // With a reach of 7.5 the margin is 8.5 points on each side, and toAlignedRect()
                // then rounds outward to whole pixels.
                self->update(self->viewRect(*rect).adjusted(-reach, -reach, reach, reach).toAlignedRect());
            });
    }
    update();
}

void SVMapViewNative::updateRouteOverlays(const std::optional<RoutePoints> &points)
{
    // The route is rebuilt from scratch each time. Both lists are emptied before the early return,
    // so passing no points removes the route from the map.
    m_routeOverlays.clear();
    m_routeRenderers.clear();
    update();
    const auto controller = m_controller.lock();
    if (!points || !controller)
        return;
    const QPointer<SVMapViewNative> self(this);
    for (const auto &run :
         SVMacMapAssistantViewController::segments(SVMacMapAssistantViewController::indexed(*points))) {
        auto polyline = std::make_shared<SVMapRoutePolyline>();
        for (const RoutePoint &point : run.points)
            polyline->coordinates.push_back({point.latitude, point.longitude});
        // The renderer made below reads the opacity from this text as it is constructed, so the
        // subtitle has to be filled in first.
        polyline->subtitle = SVMapRoutePolyline::opacityText(run.opacity);
        m_routeOverlays.push_back(polyline);
        m_routeRenderers.push_back(SVMapRouteRenderer::make(polyline, controller, [self] {
            if (self)
                self->update();
        }));
    }
}

std::shared_ptr<SVMapAnnotationView> SVMapViewNative::makeView(const std::shared_ptr<SVMapPointAnnotation> &annotation)
{
    if (std::dynamic_pointer_cast<SVMapLabelAnnotation>(annotation))
        return std::make_shared<SVMapLabelAnnotationView>(annotation, QStringLiteral("SVMapLabelAnnotationView"));
    if (std::dynamic_pointer_cast<SVLocationPointAnnotation>(annotation))
        return std::make_shared<SVLocationPointAnnotationView>(annotation,
                                                               QStringLiteral("SVLocationPointAnnotationView"));
    if (std::dynamic_pointer_cast<SVRoutePointAnnotation>(annotation))
        return std::make_shared<SVRoutePointAnnotationView>(annotation, QStringLiteral("SVRoutePointAnnotationView"));
    // An annotation of another type gets no view; the callers have to expect null.
    return nullptr;
}

std::shared_ptr<SVMapAnnotationView>
SVMapViewNative::addAnnotation(const std::shared_ptr<SVMapPointAnnotation> &annotation)
{
    if (!annotation)
        return nullptr;
    auto view = makeView(annotation);
    if (view) {
        // A view that draws itself anew after its annotation changed asks for a repaint.
        const QPointer<SVMapViewNative> self(this);
        view->needsDisplay = [self] {
            if (self)
                self->update();
        };
        // The mode is set before prepareForDisplay(), so the view is prepared for the mode the
        // assistant is in now.
        if (const auto controller = m_controller.lock())
            view->setEditMode(controller->editMode());
        view->prepareForDisplay();
    }
    // Recorded even without a view, so that it can be removed again; painting skips it. Adding the
    // same annotation twice makes two entries: view() finds the first and removeAnnotation()
    // erases both.
    m_annotations.push_back({annotation, view});
    update();
    return view;
}

void SVMapViewNative::removeAnnotation(const std::shared_ptr<SVMapPointAnnotation> &annotation)
{
    std::erase_if(m_annotations, [&](const Annotated &entry) { return entry.annotation == annotation; });
    update();
}

std::shared_ptr<SVMapAnnotationView> SVMapViewNative::view(const SVMapPointAnnotation &annotation) const
{
    for (const Annotated &entry : m_annotations) {
        // Compares identity, not position: two annotations at the same coordinate remain distinct.
        if (entry.annotation.get() == &annotation)
            return entry.view;
    }
    return nullptr;
}

std::vector<std::shared_ptr<SVMapAnnotationView>> SVMapViewNative::annotationViews() const
{
    std::vector<std::shared_ptr<SVMapAnnotationView>> views;
    for (const Annotated &entry : m_annotations) {
        if (entry.view)
            views.push_back(entry.view);
    }
    return views;
}

MapRect SVMapViewNative::mapRect(const QRectF &rect) const
{
    // Two opposite corners are enough. Which of them is the upper one does not matter, as the y
    // values are sorted below.
    const MapPoint left = mapPoint({rect.left(), rect.bottom()});
    const MapPoint right = mapPoint({rect.right(), rect.top()});
    // The view's x grows steadily across the 180th meridian; a rectangle that still has its left corner
    // east of its right one has crossed it.
    const double minX = left.x > right.x ? left.x - worldSize : left.x;
    // For a left corner at 0.9 worlds and a right one at 0.1, minX is -0.1 and the width 0.2,
    // where plain subtraction would give -0.8.
    MapRect result = MapRect::fromBounds(minX, right.x, std::min(left.y, right.y), std::max(left.y, right.y));
    // Only x is moved back, here to 0.9 worlds. The width stays, so a rectangle across the
    // meridian runs past the world's east edge.
    result.x = intoWorld(result.x);
    return result;
}

platform::MapCoordinate SVMapViewNative::coordinate(const QPointF &viewPoint) const
{
    MapPoint point = mapPoint(viewPoint);
    // The pointer may be over another copy of the world, or above or below the map. x is wrapped
    // because the world repeats sideways; y is held at the edge because it does not.
    point.x = intoWorld(point.x);
    point.y = std::clamp(point.y, 0.0, worldSize);
    platform::MapCoordinate c = platform::MapProjection::coordinate(point);
    // Keeps 180 out of the range: that meridian is written as -180.
    if (c.longitude >= 180.0)
        c.longitude -= 360.0;
    return c;
}

// ---- Mouse ----

SVMapViewNative::DragMode SVMapViewNative::frameDragMode(const QPointF &p) const
{
    // Judges against the rectangle of the press, so m_mouseDownRect must be set first. Were the
    // tolerance 4 and the frame 100 to 300 across and 100 to 200 down, (103, 98) would give
    // mapTopLeft, (103, 150) mapLeft and (90, 150) none.
    const QRectF &r = m_mouseDownRect;
    const double d = cursorRectDelta;
    // The tests below look at one axis each; without this bound, a point far above the frame but
    // in line with its left edge would count as near it.
    if (!r.adjusted(-d, -d, d, d).contains(p))
        return DragMode::none;
    const bool nearLeft = std::abs(p.x() - r.left()) <= d;
    const bool nearRight = std::abs(p.x() - r.right()) <= d;
    const bool nearTop = std::abs(p.y() - r.top()) <= d;
    const bool nearBottom = std::abs(p.y() - r.bottom()) <= d;
    // In this order: with a frame thinner than two tolerances, left wins over right and top over bottom.
    if (nearLeft && nearTop)
        return DragMode::mapTopLeft;
    if (nearTop && nearRight)
        return DragMode::mapTopRight;
    if (nearLeft && nearBottom)
        return DragMode::mapBottomLeft;
    if (nearRight && nearBottom)
        return DragMode::mapBottomRight;
    // The corners are ruled out by now, so a point near the top is near neither side. Testing an
    // edge earlier would hide its corners.
    if (nearTop)
        return DragMode::mapTop;
    if (nearLeft)
        return DragMode::mapLeft;
    if (nearRight)
        return DragMode::mapRight;
    if (nearBottom)
        return DragMode::mapBottom;
    if (insetBy(r, d).contains(p))
        return DragMode::mapRect;
    return DragMode::none;
}

void SVMapViewNative::mousePressEvent(QMouseEvent *event)
{
    // Held to the end of the handler, because the reference and the edit below use the controller
    // directly.
    const auto held = m_controller.lock();
    if (event->button() != Qt::LeftButton || !held) {
        MapTileView::mousePressEvent(event);
        return;
    }
    SVMacMapAssistantViewController &controller = *held;
    const QPointF p = event->position();
    m_mouseDown = p;
    const platform::MapCoordinate c = coordinate(p);
    RoutePoint point = RoutePoint::polar(c.latitude, c.longitude);
    const bool deleting = event->modifiers().testFlag(Qt::ControlModifier);
    const bool bending = event->modifiers().testFlag(Qt::AltModifier);
    m_dragMode = DragMode::none;

    // What the press does is decided before anything changes, so that the gesture's undo step can open
    // first and take in an add made at the press: placing a point and dragging it is one step.
    std::function<void()> edit;
    // With Space held nothing is edited: the drag mode stays none and the press goes to the base
    // view.
    if (!controller.isSpaceKeyDown) {
        switch (controller.editMode()) {
        case EditMode::map:
            // Kept for the whole drag: dragFrame() works from this rectangle and not from the
            // frame as it has become since.
            m_mouseDownRect = viewRect(controller.mapArea().mapRect());
            m_dragMode = frameDragMode(p);
            break;
        case EditMode::locations:
            if (const auto i = controller.indexForLocation(point)) {
                if (deleting) {
                    // A deletion is complete with the press. The drag mode stays none, so no
                    // gesture is opened here and the press goes on to the base view.
                    controller.deleteLocation(*i);
                } else {
                    controller.locationIndex = *i;
                    m_dragMode = DragMode::moveLocation;
                }
            } else {
                m_dragMode = DragMode::moveLocation;
                // Mutable because the name is written into the lambda's own copy of the point. The
                // new index is stored so that the drag moves the location just added.
                edit = [&controller, point]() mutable {
                    point.waypointName = QString(QLatin1String(""));
                    controller.locationIndex = controller.addLocation(point);
                };
            }
            break;
        case EditMode::route:
            // A point under the pointer comes before the modifier for bending: Alt bends only
            // where no route point is hit.
            if (const auto i = controller.indexForRoutePoint(point)) {
                if (deleting) {
                    controller.deleteRoutePoint(*i);
                } else {
                    controller.routePointIndex = *i;
                    m_dragMode = DragMode::moveRoutePoint;
                }
            } else if (bending) {
                m_dragMode = DragMode::bendRouteSegment;
                edit = [&controller, c] { controller.beginBendingRouteSegment(c); };
            } else {
                m_dragMode = DragMode::moveRoutePoint;
                // As with locations, the stored index lets the following drag move the new point.
                edit = [&controller, point] { controller.routePointIndex = controller.addRoutePoint(point); };
            }
            break;
        }
    }

    if (m_dragMode == DragMode::none) {
        MapTileView::mousePressEvent(event);
        return;
    }
    // Matched by endEditingGesture(), which endGesture() or the destructor calls while the drag
    // mode is not none.
    controller.beginEditingGesture();
    if (edit)
        edit();
    event->accept();
}

void SVMapViewNative::mouseMoveEvent(QMouseEvent *event)
{
    // Without an edit in progress this is plain hovering or a drag of the map. The cursor is
    // chosen only while no button is down, so it does not change in the middle of such a drag.
    if (m_dragMode == DragMode::none || !event->buttons().testFlag(Qt::LeftButton)) {
        if (event->buttons() == Qt::NoButton) {
            // Space went down or up since the cursors were made (the root view notes it, not the map).
            if (const auto controller = m_controller.lock();
                controller && controller->isSpaceKeyDown != m_cursorRectsForSpace)
                resetCursorRects();
            if (const auto shown = cursorAt(event->position()))
                setCursor(*shown);
            else
                unsetCursor();
        }
        MapTileView::mouseMoveEvent(event);
        return;
    }
    const auto held = m_controller.lock();
    if (!held)
        return;
    SVMacMapAssistantViewController &controller = *held;
    const QPointF p = event->position();
    const platform::MapCoordinate c = coordinate(p);
    switch (m_dragMode) {
    case DragMode::moveRoutePoint:
        // The controller can drop the index during the drag; the moves then change nothing.
        if (controller.routePointIndex)
            controller.moveRoutePoint(*controller.routePointIndex, c);
        break;
    case DragMode::bendRouteSegment:
        controller.continueBendingRouteSegment(c);
        break;
    case DragMode::moveLocation:
        if (controller.locationIndex)
            controller.moveLocation(*controller.locationIndex, c);
        break;
    // What remains are the frame modes, which dragFrame() tells apart by its table.
    default:
        dragFrame(p);
        break;
    }
    event->accept();
}

void SVMapViewNative::dragFrame(const QPointF &p)
{
    // How each frame drag moves the rectangle of the press: x, width, y and height change by these
    // multiples of the pointer's movement since the press.
    struct Edges {
        DragMode mode;
        double x, width, y, height;
    };
    // Dragging the left edge by 30 turns x 100, width 200 into x 130, width 170: the width loses
    // what x gains, so the right edge stays at 300. The edges at the right and bottom change the
    // extent alone.
    static constexpr Edges table[] = {
        {DragMode::mapRect, 1, 0, 1, 0},        {DragMode::mapTopLeft, 1, -1, 1, -1},
        {DragMode::mapTopRight, 0, 1, 1, -1},   {DragMode::mapBottomLeft, 1, -1, 0, 1},
        {DragMode::mapBottomRight, 0, 1, 0, 1}, {DragMode::mapTop, 0, 0, 1, -1},
        {DragMode::mapLeft, 1, -1, 0, 0},       {DragMode::mapRight, 0, 1, 0, 0},
        {DragMode::mapBottom, 0, 0, 0, 1},
    };
    const auto edges = std::find_if(std::begin(table), std::end(table),
                                    [this](const Edges &entry) { return entry.mode == m_dragMode; });
    if (edges == std::end(table))
        return;
    // Measured from the press, not from the last move, so rounding does not add up and a frame the
    // controller held back meets the pointer again.
    const double dx = p.x() - m_mouseDown.x();
    const double dy = p.y() - m_mouseDown.y();
    const QRectF &r = m_mouseDownRect;
    const double x = r.x() + edges->x * dx;
    const double width = r.width() + edges->width * dx;
    const double y = r.y() + edges->y * dy;
    // A left edge dragged by 250 on that same frame gives x 350, width -50, which normalized()
    // turns into x 300, width 50.
    const double height = r.height() + edges->height * dy;
    // An edge dragged past the opposite one turns the frame over instead of giving it a negative extent;
    // the controller keeps it from collapsing.
    if (const auto controller = m_controller.lock())
        controller->setMapRect(mapRect(QRectF(x, y, width, height).normalized()));
    // The frame has moved under the pointer, so the rectangles made for its old place no longer
    // fit.
    invalidateCursorRects();
}

void SVMapViewNative::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        MapTileView::mouseReleaseEvent(event);
        return;
    }
    // The base view got the press in this case and needs the release that belongs to it.
    if (m_dragMode == DragMode::none)
        MapTileView::mouseReleaseEvent(event);
    endGesture();
}

void SVMapViewNative::endGesture()
{
    // Remembered before it is cleared, because the undo step may be closed only if a press opened
    // one. The mode is cleared even when the controller is gone, so that later moves count as
    // hovering.
    const bool wasEditing = m_dragMode != DragMode::none;
    m_dragMode = DragMode::none;
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    // locationIndex is left set; a press that starts moving a location writes it anew before the
    // first move.
    controller->routePointIndex.reset();
    controller->bendSegmentIndex.reset();
    if (wasEditing)
        controller->endEditingGesture();
}

void SVMapViewNative::keyPressEvent(QKeyEvent *event)
{
    // An ignored key event reaches the parent widgets only after this handler has returned, hence
    // the timer of 0: it fires from the event loop, and not at all once this view is destroyed.
    MapTileView::keyPressEvent(event);
    // The root view notes Space; the cursors follow once it has.
    if (event->key() == Qt::Key_Space)
        QTimer::singleShot(0, this, [this] { invalidateCursorRects(); });
}

void SVMapViewNative::keyReleaseEvent(QKeyEvent *event)
{
    MapTileView::keyReleaseEvent(event);
    // The same delay as at the press, so that the cursors are made after Space has been noted as
    // up.
    if (event->key() == Qt::Key_Space)
        QTimer::singleShot(0, this, [this] { invalidateCursorRects(); });
}

// ---- Cursors ----

void SVMapViewNative::invalidateCursorRects()
{
    // Sets the cursor at once as well as rebuilding the list; otherwise the old cursor would stay
    // until the mouse moves.
    resetCursorRects();
    const QPointF pointer = mapFromGlobal(QCursor::pos().toPointF());
    if (!rect().contains(pointer.toPoint()))
        return;
    if (const auto shown = cursorAt(pointer))
        setCursor(*shown);
    else
        unsetCursor();
}

std::optional<QCursor> SVMapViewNative::cursorAt(const QPointF &viewPoint) const
{
    // The first match wins, so where rectangles touch or overlap their order in resetCursorRects()
    // decides.
    for (const CursorRect &entry : m_cursorRects) {
        if (entry.rect.contains(viewPoint))
            return entry.cursor;
    }
    return std::nullopt;
}

void SVMapViewNative::resetCursorRects()
{
    m_cursorRects.clear();
    const auto held = m_controller.lock();
    if (!held)
        return;
    // Noted before the returns below, so that mouseMoveEvent() does not rebuild the list at every
    // move when it stays empty.
    m_cursorRectsForSpace = held->isSpaceKeyDown;
    const auto move = SVMapAssistantImages::cursor(QStringLiteral("cursor-move"));
    const auto topLeftToBottomRight = SVMapAssistantImages::cursor(QStringLiteral("cursor-resize-tl-br"));
    const auto bottomLeftToTopRight = SVMapAssistantImages::cursor(QStringLiteral("cursor-resize-bl-tr"));
    // If one of the pictures is missing, the list stays empty in every mode, and the map keeps its
    // default cursor.
    if (!move || !topLeftToBottomRight || !bottomLeftToTopRight)
        return;
    const SVMacMapAssistantViewController &controller = *held;
    if (controller.isSpaceKeyDown) {
        m_cursorRects.push_back({QRectF(rect()), QCursor(Qt::OpenHandCursor)});
        return;
    }
    switch (controller.editMode()) {
    case EditMode::map: {
        // The strips start at the frame inset by the tolerance and are two tolerances wide, so
        // each is centred on its edge, as in frameDragMode(). Were the tolerance 4, a left edge at
        // 100 would have its strip from 96 to 104.
        const QRectF i = insetBy(viewRect(controller.mapArea().mapRect()), cursorRectDelta);
        const double d = 2 * cursorRectDelta;
        m_cursorRects = {
            {i, *move},
            {QRectF(i.left(), i.bottom(), i.width(), d), QCursor(Qt::SizeVerCursor)},
            {QRectF(i.left(), i.top() - d, i.width(), d), QCursor(Qt::SizeVerCursor)},
            {QRectF(i.left() - d, i.top(), d, i.height()), QCursor(Qt::SizeHorCursor)},
            {QRectF(i.right(), i.top(), d, i.height()), QCursor(Qt::SizeHorCursor)},
            {QRectF(i.left() - d, i.bottom(), d, d), *bottomLeftToTopRight},
            {QRectF(i.right(), i.bottom(), d, d), *topLeftToBottomRight},
            {QRectF(i.left() - d, i.top() - d, d, d), *topLeftToBottomRight},
            {QRectF(i.right(), i.top() - d, d, d), *bottomLeftToTopRight},
        };
        break;
    }
    case EditMode::locations:
        if (const auto &locations = controller.route().locations()) {
            for (const RoutePoint &location : *locations)
                m_cursorRects.push_back({squareAround(controller.viewPoint(location), 16.0), *move});
        }
        break;
    case EditMode::route:
        if (const auto &points = controller.route().points()) {
            // Waypoints get a square of 16 points, 8 to each side of the middle; the other route
            // points get 8, or 4 to each side.
            for (const RoutePoint &point : *points)
                m_cursorRects.push_back(
                    {squareAround(controller.viewPoint(point), point.isWaypoint() ? 16.0 : 8.0), *move});
        }
        break;
    }
}

// ---- Context menu ----

std::unique_ptr<QMenu> SVMapViewNative::menu(const QPointF &viewPoint)
{
    auto menu = std::make_unique<QMenu>();
    const platform::MapCoordinate c = coordinate(viewPoint);
    const RoutePoint point = RoutePoint::polar(c.latitude, c.longitude);
    const auto text = [](const char *key) {
        return SVMacMapAssistantViewController::localizedString(QString::fromLatin1(key));
    };
    // Adds nothing to an empty menu, so the menu does not begin with a line.
    const auto addSeparator = [&menu] {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
    };
    // The items hold the view weakly: chosen after the view is gone, they do nothing.
    const QPointer<SVMapViewNative> self(this);
    // The controller is looked up again when the item is chosen, since it may have gone since the
    // menu was built. The item is also the context of the connection, which therefore ends with
    // it.
    const auto addItem = [&self](QMenu &into, const QString &title,
                                 std::function<void(SVMacMapAssistantViewController &)> action) {
        QAction *item = into.addAction(title);
        QObject::connect(item, &QAction::triggered, item, [self, action = std::move(action)] {
            if (const auto controller = self ? self->m_controller.lock() : nullptr)
                action(*controller);
        });
        return item;
    };

    const auto held = m_controller.lock();
    // The menu is still empty here, and contextMenuEvent() does not show an empty one.
    if (!held)
        return menu;
    SVMacMapAssistantViewController &controller = *held;
    switch (controller.editMode()) {
    case EditMode::route:
        // A point is looked for first; the segment below it gets its own menu only where no point
        // is hit.
        if (const auto hit = controller.indexForRoutePoint(point)) {
            const qsizetype i = *hit;
            addSeparator();
            QAction *waypoint = addItem(*menu, text("Waypoint"), [i](auto &c) { c.toggleWaypoint(i); });
            waypoint->setCheckable(true);
            waypoint->setChecked(controller.isWaypoint(i));
            QMenu *opacities = menu->addMenu(text("Opacity From Here"));
            const double current = controller.opacity(i);
            // Eleven items from 0% to 100%: n = 3 gives the value 0.3 under the title "30%".
            for (int n = 0; n <= 10; ++n) {
                const double value = n / 10.0;
                QAction *item = addItem(*opacities, QString::number(10 * n) + QLatin1Char('%'),
                                        [value, i](auto &c) { c.setOpacity(value, i); });
                item->setCheckable(true);
                // An exact comparison: an opacity of 0.35 leaves all eleven items unmarked.
                item->setChecked(current == value);
            }
            addSeparator();
            addItem(*menu, text("Delete Route Point"), [i](auto &c) { c.deleteRoutePoint(i); });
            if (controller.isCurvePoint(i))
                addItem(*menu, text("Delete Route Curve"), [i](auto &c) { c.deleteCurve(i); });
        } else if (controller.segment(point)) {
            addSeparator();
            addItem(*menu, text("Delete Route"), [](auto &c) { c.clearRoute(); });
        }
        break;
    case EditMode::locations:
        if (const auto hit = controller.indexForLocation(point)) {
            const qsizetype i = *hit;
            addSeparator();
            addItem(*menu, text("Delete Location"), [i](auto &c) { c.deleteLocation(i); });
        } else {
            addSeparator();
            // Where the menu was opened, not where the pointer is when the item is chosen.
            RoutePoint location = point;
            location.waypointName = QString(QLatin1String(""));
            addItem(*menu, text("Add Location"), [location](auto &c) { c.addLocation(location); });
        }
        break;
    // The map area has no items, so no menu opens in this mode.
    case EditMode::map:
        break;
    }
    return menu;
}

void SVMapViewNative::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() returns once the menu has closed, so the menu and its items can be destroyed at the
    // end of this function.
    const std::unique_ptr<QMenu> shown = menu(event->pos());
    if (!shown->isEmpty())
        shown->exec(event->globalPos());
    // Accepted even when nothing was shown; an ignored event would go on to the parent widget.
    event->accept();
}

// ---- Painting ----

MapPoint SVMapViewNative::viewOrigin(int turns) const
{
    // Moving the origin west by whole worlds draws the content that much further east: with turns
    // = 1, map x 0 appears one world width to the right of its usual place.
    const MapPoint topLeft = mapPoint(QPointF(0.0, 0.0));
    return {topLeft.x - turns * worldSize, topLeft.y};
}

int SVMapViewNative::worldTurns() const
{
    // Written as a negation so that a zoom that is not a number is refused too, before it is
    // divided by.
    const double z = zoomScale();
    if (!(z > 0.0))
        return 0;
    const MapPoint topLeft = mapPoint(QPointF(0.0, 0.0));
    // The last copy that can be in sight. A view that starts at 0.5 worlds and is 1.25 wide ends
    // at 1.75, which rounds up to 2.
    return int(std::ceil((topLeft.x + width() / z) / worldSize));
}

void SVMapViewNative::paintOverlays(QPainter &painter)
{
    const double z = zoomScale();
    if (!(z > 0.0) || !std::isfinite(z))
        return;
    // The frame and the runs are kept within the world; each copy of the world in sight shows them.
    const int turns = worldTurns();
    // The order of painting is the order of stacking: the frame at the bottom, the route over it,
    // the annotations on top.
    if (m_frameRenderer) {
        // Starts one copy to the west, because handles at that copy's east edge still reach into a
        // view that begins at x 0.
        for (int k = -1; k <= turns; ++k) {
            const MapPoint origin = viewOrigin(k);
            // The whole view serves as the tile, given in the coordinates of this copy, so copies
            // out of sight are not drawn.
            if (m_frameRenderer->canDraw(MapRect{origin.x, origin.y, width() / z, height() / z}, z))
                m_frameRenderer->draw(painter, z, origin);
        }
    }
    for (const auto &renderer : m_routeRenderers) {
        // The runs have no such test; what falls outside the view is clipped by the painter.
        for (int k = -1; k <= turns; ++k)
            renderer->draw(painter, z, viewOrigin(k));
    }
    // Each annotation is painted once, at the one place viewPoint() gives, and not on every copy
    // of the world.
    for (const Annotated &entry : m_annotations) {
        if (entry.view)
            entry.view->paint(painter, viewPoint(platform::MapProjection::mapPoint(entry.annotation->coordinate())));
    }
}
