/*
 * Each list edit here copies the current locations or route points, changes the copy, opens a
 * named undo group and passes the copy to setLocations or setRoutePoints, which store it and
 * record the list it replaces. An index outside the list changes nothing and records nothing.
 * Bending a segment spans several calls: a begin call picks the segment and keeps its two ends in
 * member fields, then each continue call swaps the curve points of the step before for new ones.
 * The last operation fits the map area around both lists together.
 */
#include "SVMacMapAssistantViewController.h"
#include "SVMapAssistantGeometry.h"

#include "pane/SVMacModalPrompts.h"

#include "SVAuthoringDocument.h"
#include "document/SVDocument.h"
#include "editingrenderers/SVMapRouteImport.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/maps/MapProjection.h"
#include "slideshow/SVSettings.h"

#include <algorithm>
#include <cmath>

using mapassistantgeometry::eastOf;
using mapassistantgeometry::mapPointOf;
using mapassistantgeometry::normalizedArea;
using platform::MapPoint;
using platform::MapRect;
using Placement = platform::UndoGroupGuard::Placement;

namespace {

MapPoint plus(const MapPoint &a, const MapPoint &b)
{
    return {a.x + b.x, a.y + b.y};
}

MapPoint times(const MapPoint &a, double f)
{
    return {a.x * f, a.y * f};
}

// Also false when there is no list at all, so callers may dereference the optional once this has
// returned true. The sign is tested before any cast to size_t, where -1 would turn into a huge
// index.
bool inside(qsizetype index, const std::optional<SVMapObject::RoutePoints> &list)
{
    return list && index >= 0 && index < qsizetype(list->size());
}

} // namespace

// ---- Storing with undo ----

void SVMacMapAssistantViewController::setLocations(const std::optional<RoutePoints> &locations)
{
    // The whole previous list is kept, not a difference. The recorded closure calls this same
    // setter, so undoing records the list it replaces in turn, and that record serves as the redo.
    auto old = m_route.locations();
    m_route.setLocations(locations);
    recordUndo(this, QStringLiteral("setLocations(_:)"), QString(),
               [old = std::move(old)](SVMacMapAssistantViewController &controller) { controller.setLocations(old); });
}

void SVMacMapAssistantViewController::setRoutePoints(const std::optional<RoutePoints> &points)
{
    // The old list has to be taken before the store; read afterwards, it would be the new one and
    // undo would change nothing. The closure owns its copy, so later edits cannot alter what undo
    // brings back.
    auto old = m_route.points();
    m_route.setPoints(points);
    recordUndo(this, QStringLiteral("setRoutePoints(_:)"), QString(),
               [old = std::move(old)](SVMacMapAssistantViewController &controller) { controller.setRoutePoints(old); });
}

// ---- Locations ----

qsizetype SVMacMapAssistantViewController::addLocation(const RoutePoint &point)
{
    // A map without a location list gets one here, starting from an empty list.
    RoutePoints list = m_route.locations().value_or(RoutePoints());
    list.push_back(point);
    // The guard must exist before the setter runs and lives until the function returns, so the
    // undo recorded by the setter falls inside the named group. The other edits keep the same
    // order.
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Add Location")),
                                        Placement::ownStep);
    setLocations(list);
    return qsizetype(list.size()) - 1;
}

void SVMacMapAssistantViewController::moveLocation(qsizetype index, const MapCoordinate &coordinate)
{
    // A NaN or infinite coordinate is refused along with a bad index, before an undo group is
    // opened.
    if (!inside(index, m_route.locations()) || !std::isfinite(coordinate.latitude) ||
        !std::isfinite(coordinate.longitude))
        return;
    // Only latitude and longitude are overwritten; whatever else the point carries stays with it.
    RoutePoints list = *m_route.locations();
    list[size_t(index)].latitude = coordinate.latitude;
    list[size_t(index)].longitude = coordinate.longitude;
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Move Location")),
                                        Placement::ownStep);
    setLocations(list);
}

void SVMacMapAssistantViewController::deleteLocation(qsizetype index)
{
    // Deleting the only location leaves an empty list, whereas deleAllLocations leaves none.
    if (!inside(index, m_route.locations()))
        return;
    RoutePoints list = *m_route.locations();
    list.erase(list.begin() + index);
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Delete Location")),
                                        Placement::ownStep);
    setLocations(list);
}

void SVMacMapAssistantViewController::deleAllLocations()
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("mapAssistant.deleteAllLocations");
    alert.icon = QMessageBox::Warning;
    alert.message = localizedString(QStringLiteral("Delete All"));
    alert.informativeText = localizedString(QStringLiteral("Delete.locations.message"));
    alert.buttons = {localizedString(QStringLiteral("Delete")), localizedString(QStringLiteral("Cancel"))};
    alert.parent = alertParent();
    // The result 0 stands for the first button, Delete; with any other result the locations stay.
    // The question comes before the undo group, so a cancelled prompt leaves no empty step behind.
    if (SVMacModalPrompts::runAlert(alert) != 0)
        return;
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Delete All")),
                                        Placement::ownStep);
    setLocations(std::nullopt);
}

// ---- Route points ----

qsizetype SVMacMapAssistantViewController::addRoutePoint(const RoutePoint &point)
{
    RoutePoints list = m_route.points().value_or(RoutePoints());
    // A point that falls on a segment goes between that segment's two ends, any other goes to the
    // end of the route. With four points and segment 1 found, the new point gets index 2 and the
    // old points 2 and 3 move up by one. Without a route the list starts empty and the index is 0.
    const std::optional<qsizetype> s = segment(point);
    qsizetype index = qsizetype(list.size());
    if (s && *s + 1 <= qsizetype(list.size()))
        index = *s + 1;
    list.insert(list.begin() + index, point);
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Add Route Point")),
                                        Placement::ownStep);
    setRoutePoints(list);
    return index;
}

void SVMacMapAssistantViewController::moveRoutePoint(qsizetype index, const MapCoordinate &coordinate)
{
    if (!inside(index, m_route.points()) || !std::isfinite(coordinate.latitude) || !std::isfinite(coordinate.longitude))
        return;
    // The waypoint name, opacity and generated flag of the point survive the move, since only its
    // position is replaced.
    RoutePoints list = *m_route.points();
    list[size_t(index)].latitude = coordinate.latitude;
    list[size_t(index)].longitude = coordinate.longitude;
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Move Route Point")),
                                        Placement::ownStep);
    setRoutePoints(list);
}

void SVMacMapAssistantViewController::deleteRoutePoint(qsizetype index)
{
    if (!inside(index, m_route.points()))
        return;
    RoutePoints list = *m_route.points();
    list.erase(list.begin() + index);
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Delete Route Point")),
                                        Placement::ownStep);
    setRoutePoints(list);
}

void SVMacMapAssistantViewController::reverseRoute()
{
    // Without a list there is nothing to reverse and no undo step. An empty or one-point list
    // passes this check and still records a step, though its order stays the same.
    if (!m_route.points())
        return;
    RoutePoints list = *m_route.points();
    std::reverse(list.begin(), list.end());
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Reverse Direction")),
                                        Placement::ownStep);
    setRoutePoints(list);
}

void SVMacMapAssistantViewController::clearRoute()
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("mapAssistant.deleteRoute");
    alert.icon = QMessageBox::Warning;
    alert.message = localizedString(QStringLiteral("Delete Route"));
    alert.informativeText = localizedString(QStringLiteral("Delete.route.message"));
    alert.buttons = {localizedString(QStringLiteral("Delete")), localizedString(QStringLiteral("Cancel"))};
    alert.parent = alertParent();
    // As with the locations, only the first button goes on. The route then becomes a missing list,
    // not an empty one.
    if (SVMacModalPrompts::runAlert(alert) != 0)
        return;
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Delete Route")),
                                        Placement::ownStep);
    setRoutePoints(std::nullopt);
}

bool SVMacMapAssistantViewController::isWaypoint(qsizetype index) const
{
    return inside(index, m_route.points()) && (*m_route.points())[size_t(index)].isWaypoint();
}

void SVMacMapAssistantViewController::toggleWaypoint(qsizetype index)
{
    if (!inside(index, m_route.points()))
        return;
    RoutePoints list = *m_route.points();
    auto &name = list[size_t(index)].waypointName;
    // The presence of a name, not its text, is what gets toggled: a fresh waypoint receives an
    // empty name. Toggling off discards the name, so toggling on again does not bring it back;
    // undo does.
    name = name ? std::nullopt : std::optional<QString>(QString());
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Waypoint")), Placement::ownStep);
    setRoutePoints(list);
}

// ---- Opacity ----

double SVMacMapAssistantViewController::opacity(qsizetype index) const
{
    const auto &points = m_route.points();
    if (!inside(index, points))
        return 1.0;
    // A point without an opacity of its own takes that of the nearest earlier point that has one,
    // and 1.0 if there is none. With 0.5 set on point 1 only, point 0 gives 1.0 and points 1, 2
    // and 3 give 0.5.
    for (qsizetype i = index; i >= 0; --i) {
        if (const auto &own = (*points)[size_t(i)].opacity)
            return *own;
    }
    return 1.0;
}

void SVMacMapAssistantViewController::setOpacity(std::optional<double> value, qsizetype index)
{
    // NaN has to be refused here because std::clamp would let it through.
    if (!inside(index, m_route.points()) || (value && !std::isfinite(*value)))
        return;
    if (value)
        value = std::clamp(*value, 0.0, 1.0);
    // A value equal to what the point would inherit is stored as none, which keeps the list free
    // of redundant opacities. If point 1 has 0.5, giving point 2 the value 0.5 clears its own
    // entry, while 0.8 is stored and also reaches the later points that have none. Passing no
    // value returns the point to inheriting.
    const double inherited = index == 0 ? 1.0 : opacity(index - 1);
    RoutePoints list = *m_route.points();
    list[size_t(index)].opacity = !value || *value == inherited ? std::nullopt : value;
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Opacity")), Placement::ownStep);
    setRoutePoints(list);
}

std::vector<SVMacMapAssistantViewController::OpacityRun>
SVMacMapAssistantViewController::segments(const std::vector<std::pair<qsizetype, RoutePoint>> &points)
{
    std::vector<OpacityRun> runs;
    OpacityRun current;
    // A point with its own opacity ends the running part and begins the next, and it belongs to
    // both so that the drawn line has no gap. For points 0 to 3 with 0.5 on point 2, the runs are
    // 0, 1, 2 and then 2, 3, the second carrying index 2 and opacity 0.5. If the very first point
    // has an opacity, no empty run is put before it.
    for (const auto &[index, point] : points) {
        if (point.opacity) {
            if (!current.points.empty()) {
                current.points.push_back(point);
                runs.push_back(std::move(current));
            }
            current = OpacityRun{index, *point.opacity, {}};
        }
        current.points.push_back(point);
    }
    if (!current.points.empty())
        runs.push_back(std::move(current));
    return runs;
}

std::vector<std::pair<qsizetype, SVMacMapAssistantViewController::RoutePoint>>
SVMacMapAssistantViewController::indexed(const RoutePoints &points)
{
    // Pairs each point with its place in the full route, so that a caller can drop points and
    // segments() still reports original indexes.
    std::vector<std::pair<qsizetype, RoutePoint>> result;
    result.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        result.emplace_back(qsizetype(i), points[i]);
    return result;
}

// ---- Curves ----

void SVMacMapAssistantViewController::beginBendingRouteSegment(const MapCoordinate &coordinate)
{
    const MapRect area = normalizedArea(m_mapArea.mapRect());
    beginBending(RoutePoint::polar(coordinate.latitude, coordinate.longitude), area);
}

void SVMacMapAssistantViewController::beginBendingRouteSegment(const QPointF &imagePoint)
{
    beginBending(RoutePoint::custom(imagePoint.x(), imagePoint.y()), m_mapArea.mapRect());
}

void SVMacMapAssistantViewController::beginBending(const RoutePoint &position, const MapRect &area)
{
    // The state of an earlier bend is cleared first. If no segment is found, bendSegmentIndex
    // stays empty and the continue calls do nothing.
    bendSegmentIndex.reset();
    bendCurvePoints.clear();
    const std::optional<qsizetype> s = segment(position);
    const RoutePoints points = m_route.points().value_or(RoutePoints());
    // A segment needs a point after its start, so the last point of the route cannot begin one.
    if (!s || *s + 1 >= qsizetype(points.size()))
        return;
    // The ends are remembered as they were at the start of the drag. Later steps put curve points
    // between them in the list, so the neighbour at s + 1 is then no longer the segment's end.
    bendSegmentIndex = s;
    bendSegmentStart = eastOf(mapPointOf(points[size_t(*s)]), area.x);
    bendSegmentEnd = eastOf(mapPointOf(points[size_t(*s + 1)]), area.x);
}

void SVMacMapAssistantViewController::continueBendingRouteSegment(const MapCoordinate &coordinate)
{
    if (!bendSegmentIndex)
        return;
    // The drag position is shifted against the same kind of normalized left edge as the segment's
    // ends, so that all three can be combined arithmetically.
    const MapRect area = normalizedArea(m_mapArea.mapRect());
    bendTo(eastOf(platform::MapProjection::mapPoint(coordinate), area.x), RoutePoint::Coordinates::polar);
}

void SVMacMapAssistantViewController::continueBendingRouteSegment(const QPointF &imagePoint)
{
    if (!bendSegmentIndex)
        return;
    bendTo({imagePoint.x(), imagePoint.y()}, RoutePoint::Coordinates::custom);
}

void SVMacMapAssistantViewController::bendTo(const MapPoint &position, RoutePoint::Coordinates coordinates)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    // Both callers have checked that a segment is being bent; the index is dereferenced here
    // without another test.
    const qsizetype s = *bendSegmentIndex;
    RoutePoints list = m_route.points().value_or(RoutePoints());
    // The curve of the previous step lies after the segment's start; it goes before the new one comes.
    const qsizetype previous = qsizetype(bendCurvePoints.size());
    // If the route has become too short to hold the earlier curve, the erase below would run past
    // its end, so the step is dropped.
    if (s + 1 + previous > qsizetype(list.size()))
        return;
    // With s = 2 and seven earlier curve points, entries 3 to 9 are removed and the new ones go in
    // from 3. The start at s never moves, so the index stays valid for the whole drag.
    list.erase(list.begin() + s + 1, list.begin() + s + 1 + previous);
    // Chosen so that the quadratic curve passes through the dragged position at its halfway point.
    // For ends at y = 0 and a position at y = 4 the control point lies at y = 8, and the curve's
    // middle is (0 + 2 * 8 + 0) / 4 = 4.
    const MapPoint control = plus(times(position, 2.0), times(plus(bendSegmentStart, bendSegmentEnd), -0.5));
    bendCurvePoints = curvePoints(bendSegmentStart, bendSegmentEnd, control, coordinates);
    list.insert(list.begin() + s + 1, bendCurvePoints.begin(), bendCurvePoints.end());
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Create Route Curve")),
                                        Placement::ownStep);
    setRoutePoints(list);
}

SVMacMapAssistantViewController::RoutePoints
SVMacMapAssistantViewController::curvePoints(const MapPoint &a, const MapPoint &b, const MapPoint &control,
                                             RoutePoint::Coordinates coordinates)
{
    RoutePoints result;
    // The subdivision leaves out both ends, which are already in the route, so inserting the
    // result between them creates no duplicates.
    for (const MapPoint &p : curvePoints(a, b, control, 0, curveSubdivisionLevels)) {
        if (coordinates == RoutePoint::Coordinates::custom) {
            result.push_back(RoutePoint::custom(p.x, p.y, std::nullopt, true));
        } else {
            const platform::MapCoordinate c = platform::MapProjection::coordinate(p);
            result.push_back(RoutePoint::polar(c.latitude, c.longitude, 0.0, std::nullopt, std::nullopt, true));
        }
    }
    return result;
}

std::vector<MapPoint> SVMacMapAssistantViewController::curvePoints(const MapPoint &a, const MapPoint &b,
                                                                   const MapPoint &control, int i, int n)
{
    // Each level adds the middle of every remaining piece, so n levels give 2^n - 1 points: none
    // for 0, one for 1, seven for 3.
    if (i >= n)
        return {};
    const MapPoint an = eastOf(a, MapRect::world().x);
    const MapPoint bn = eastOf(b, MapRect::world().x);
    // The curve's point halfway, t = 1/2.
    const MapPoint middle = times(plus(control, times(plus(an, bn), 0.5)), 0.5);
    // Each half is a quadratic curve again, its control point midway between the old control and
    // that half's outer end. Taking the first half, the middle and then the second half keeps the
    // points in order from a to b.
    std::vector<MapPoint> result = curvePoints(a, middle, times(plus(a, control), 0.5), i + 1, n);
    result.push_back(middle);
    const std::vector<MapPoint> second = curvePoints(middle, b, times(plus(b, control), 0.5), i + 1, n);
    result.insert(result.end(), second.begin(), second.end());
    return result;
}

bool SVMacMapAssistantViewController::isCurvePoint(qsizetype index) const
{
    return inside(index, m_route.points()) && (*m_route.points())[size_t(index)].isAutoGeneratedPoint;
}

void SVMacMapAssistantViewController::deleteCurve(qsizetype index)
{
    if (!inside(index, m_route.points()))
        return;
    RoutePoints list = *m_route.points();
    // Removes the unbroken run of generated points around the index. Erasing at the index pulls
    // the next point into its place, so this loop does not advance. With generated points 3 to 6
    // and index 5, it removes 5 and 6, then the loop below removes 4 and 3 and stops at point 2.
    while (index < qsizetype(list.size()) && list[size_t(index)].isAutoGeneratedPoint)
        list.erase(list.begin() + index);
    for (qsizetype j = index - 1; j >= 0 && list[size_t(j)].isAutoGeneratedPoint; --j)
        list.erase(list.begin() + j);
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Delete Route Curve")),
                                        Placement::ownStep);
    setRoutePoints(list);
}

// ---- Fitting the map area ----

void SVMacMapAssistantViewController::setEnclosingMapRectForRoute()
{
    RoutePoints all = m_route.locations().value_or(RoutePoints());
    const RoutePoints points = m_route.points().value_or(RoutePoints());
    all.insert(all.end(), points.begin(), points.end());
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    // With no points, or without a document to supply the settings, the map area stays as it is.
    if (all.empty() || !settings)
        return;
    const MapRect area = SVMapRouteImport::enclosingMapRect(all, settings->values(), 0.33);
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Map Area")), Placement::ownStep);
    m_mapArea.setMapRect(area);
    // The view rectangle is derived from the map rectangle read back from the map area, so it has
    // to be set second.
    m_mapArea.setViewRect(MapArea::viewRect(m_mapArea.mapRect()));
}
