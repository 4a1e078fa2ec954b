/*
 * Turns a map route into the data its layer draws: vertices for the line and the markers, the part
 * of them due at a given moment, and a painted image of the line. Points arrive in layer pixels
 * with y down, and meshPoint() moves them into the centred space with y up that the vertices and
 * circles use. The vertices do not depend on the animation's fraction, while vertexBufferIndexes()
 * and waypointUniforms() are worked out from it. markerVertices() and waypointUniforms() must be
 * given the same lists in the same order, because batches address marker quads by position. No
 * state is kept between calls.
 */
#include "SVRouteLayerGeometry.h"

#include "analysis/SVMapRouteGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

SVColor::Values valuesOf(const std::shared_ptr<SVColor> &color, const SVColor::Values &fallback)
{
    return color ? color->values() : fallback;
}

// Six corners of a square around the centre, as two triangles.
void addQuad(std::vector<SVVertex> &vertices, const QPointF &c, double r, double shade)
{
    // The corners on the shared diagonal appear twice, making six vertices per marker, the number
    // waypointUniforms() multiplies by to find a marker's range.
    for (const QPointF &corner :
         {QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() + r),
          QPointF(c.x() + r, c.y() + r), QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() + r)})
        vertices.emplace_back(corner.x(), corner.y(), 0.0, 0.0, shade, shade, shade, shade);
}

} // namespace

SVRouteLayerGeometry::Style SVRouteLayerGeometry::Style::of(const SVMapObject::RouteLayerValues &route)
{
    Style style;
    style.inPoint = route.inPoint;
    style.outPoint = route.outPoint;
    style.renderBeforeInPoint = route.renderBeforeInPoint;
    style.opacityBeforeInPoint = route.opacityBeforeInPoint;
    // The style's own default is passed as the fallback, so a route without a colour keeps it.
    style.lineColor = valuesOf(route.lineColor, style.lineColor);
    style.lineWidth = route.lineWidth;
    style.lineStyle = route.lineStyle;
    style.waypointWidth = route.waypointWidth;
    style.waypointStrokeWidth = route.waypointStrokeWidth;
    style.waypointColor = valuesOf(route.waypointColor, style.waypointColor);
    style.waypointStrokeColor = valuesOf(route.waypointStrokeColor, style.waypointStrokeColor);
    return style;
}

QPointF SVRouteLayerGeometry::meshPoint(const QPointF &p, const QSizeF &size)
{
    // In a layer of 200 by 100, the top left corner (0, 0) becomes (-100, 50) and the bottom right
    // one (100, -50).
    return {p.x() - size.width() / 2, size.height() / 2 - p.y()};
}

std::vector<QPointF> SVRouteLayerGeometry::locations(const SVMapObject::MapValues &values, const QSizeF &size)
{
    std::vector<QPointF> result;
    if (!values.route.locations)
        return result;
    for (const SVMapObject::RoutePoint &location : *values.route.locations)
        result.push_back(SVMapRouteGeometry::localPoint(SVMapRouteGeometry::mapPoint(location), values.map, size));
    return result;
}

std::vector<SVVertex> SVRouteLayerGeometry::routeVertices(const std::vector<SVTrackPoints::Point> &hull,
                                                          const QSizeF &size)
{
    std::vector<SVVertex> vertices;
    vertices.reserve(hull.size());
    for (const SVTrackPoints::Point &entry : hull) {
        const QPointF mesh = meshPoint(entry.point, size);
        // Texture coordinates come from the unflipped point, matching the pixels lineImage()
        // paints: in a layer of 200 by 100, (50, 25) lies at (-50, 25) in the mesh and at (0.25,
        // 0.25) in the texture.
        vertices.emplace_back(mesh.x(), mesh.y(), entry.point.x() / size.width(), entry.point.y() / size.height(),
                              entry.opacity, entry.opacity, entry.opacity, entry.opacity);
    }
    return vertices;
}

std::vector<SVVertex> SVRouteLayerGeometry::markerVertices(const std::vector<QPointF> &locations,
                                                           const std::vector<SVTrackPoints::Point> &waypoints,
                                                           double reach, const QSizeF &size)
{
    std::vector<SVVertex> vertices;
    const double r = reach;
    // Locations come first and waypoints after them, the order in which waypointUniforms() numbers
    // its markers.
    for (const QPointF &location : locations)
        addQuad(vertices, meshPoint(location, size), r, 1.0);
    for (const SVTrackPoints::Point &waypoint : waypoints)
        addQuad(vertices, meshPoint(waypoint.point, size), r, waypoint.opacity);
    return vertices;
}

std::pair<int, int> SVRouteLayerGeometry::vertexBufferIndexes(const std::vector<SVTrackPoints::Point> &hull,
                                                              double fraction, const Style &style)
{
    if (hull.empty())
        return {0, 0};
    // The fraction runs over the stretch from inPoint to outPoint, not over the whole route: with
    // 0.25 and 0.75, a fraction of 0.5 ends at 0.5.
    const double end = (style.outPoint - style.inPoint) * fraction + style.inPoint;
    const double start = style.renderBeforeInPoint ? 0.0 : style.inPoint;
    int first = 0;
    int last = 0;
    // Both indexes are inclusive and rely on fractions that do not decrease. For entries at 0,
    // 0.25, 0.5, 0.75 and 1, a start of 0.25 and an end of 0.5 give {1, 2}. When no entry lies
    // between start and end, first can come out greater than last.
    for (std::size_t i = 0; i < hull.size(); ++i) {
        if (hull[i].fraction < start)
            first = int(i) + 1;
        if (hull[i].fraction <= end)
            last = int(i);
    }
    // first equals the hull's size when every entry lies before the start, so it is clamped to a
    // valid index.
    const int top = int(hull.size()) - 1;
    return {std::clamp(first, 0, top), std::clamp(last, 0, top)};
}

std::vector<SVRouteLayerGeometry::MarkerBatch>
SVRouteLayerGeometry::waypointUniforms(const std::vector<QPointF> &locations,
                                       const std::vector<SVTrackPoints::Point> &waypoints, double fraction,
                                       const Style &style, double renderScale, double duration, const QSizeF &size)
{
    using Circle = SVMetalUniformsCircles::ColoredCircle;
    const double R = std::max(0.0, renderScale * style.waypointWidth * 0.5);
    // The stroke lies inside the marker's radius and cannot exceed it, which keeps R - S from
    // going negative. At scale 2, a width of 10 and a stroke of 3 give R = 10, S = 6 and a fill
    // radius of 4.
    const double S = std::clamp(renderScale * style.waypointStrokeWidth, 0.0, R);
    // Each marker's circles, in the order of the marker quads.
    std::vector<std::vector<Circle>> markers;
    // Locations have their full size at every fraction; only waypoints grow.
    for (const QPointF &location : locations) {
        const QPointF c = meshPoint(location, size);
        std::vector<Circle> circles;
        if (S > 0)
            circles.push_back({c.x(), c.y(), R, style.waypointStrokeColor});
        if (R - S > 0)
            circles.push_back({c.x(), c.y(), R - S, style.waypointColor});
        markers.push_back(std::move(circles));
    }
    const double current = (style.outPoint - style.inPoint) * fraction + style.inPoint;
    // Length of the growth in route fractions; duration must be above zero, as the growth is
    // divided by this value.
    const double grow = 0.1 / duration;
    for (const SVTrackPoints::Point &waypoint : waypoints) {
        const QPointF c = meshPoint(waypoint.point, size);
        double a = 0;
        double b = -S;
        if (waypoint.fraction >= style.inPoint && waypoint.fraction <= style.outPoint) {
            // Growth ends just as the line reaches the waypoint. With duration 4, grow is 0.025,
            // so a waypoint at 0.5 starts at 0.475. Halfway, with R = 10 and S = 6, a is 5 and b
            // is -1, so only the stroke's circle shows; at 0.5 they are 10 and 4.
            const double t = std::clamp((current - (waypoint.fraction - grow)) / grow, 0.0, 1.0);
            a = t * R;
            b = a - S;
        }
        std::vector<Circle> circles;
        // A ring of radius 0 (a waypoint not reached or outside the animated stretch) would only take room.
        if (b < a && a > 0)
            circles.push_back({c.x(), c.y(), a, style.waypointStrokeColor});
        if (b > 0)
            circles.push_back({c.x(), c.y(), b, style.waypointColor});
        // Added even when empty, so that a marker's index still matches its quad.
        markers.push_back(std::move(circles));
    }

    std::vector<MarkerBatch> batches;
    std::vector<Circle> pending;
    int firstMarker = 0;
    // Closes the batch of markers from firstMarker up to, but not including, endMarker. Markers
    // without circles stay inside a range that has others, while a range with no circles at all
    // gives no batch.
    const auto flush = [&](int endMarker) {
        if (endMarker > firstMarker && !pending.empty())
            batches.push_back({firstMarker * 6, (endMarker - firstMarker) * 6, SVMetalUniformsCircles(pending)});
        pending.clear();
        firstMarker = endMarker;
    };
    for (int i = 0; i < int(markers.size()); ++i) {
        // Flushing before the marker is added keeps its circles in one batch. If maxCount were 5,
        // three markers of two circles would split into vertices 0 to 11 and 12 to 17.
        if (pending.size() + markers[std::size_t(i)].size() > std::size_t(SVMetalUniformsCircles::maxCount))
            flush(i);
        pending.insert(pending.end(), markers[std::size_t(i)].begin(), markers[std::size_t(i)].end());
    }
    flush(int(markers.size()));
    return batches;
}

std::vector<QPointF> SVRouteLayerGeometry::path(const std::vector<SVTrackPoints::Point> &processed, double from,
                                                double to)
{
    std::vector<QPointF> points;
    if (processed.size() < 2)
        return points;
    // Existing points are picked without interpolating the ends, unlike in travelledPath(). Both
    // bounds are inclusive, so a point exactly at inPoint ends one stroke of lineImage() and
    // begins the next.
    for (const SVTrackPoints::Point &p : processed) {
        if (p.fraction >= from && p.fraction <= to)
            points.push_back(p.point);
    }
    if (points.size() < 2)
        points.clear();
    return points;
}

std::vector<QPointF> SVRouteLayerGeometry::travelledPath(const std::vector<SVTrackPoints::Point> &processed,
                                                         double from, double to)
{
    std::vector<QPointF> points;
    if (processed.size() < 2 || !(from < to))
        return points;
    const auto between = [](const SVTrackPoints::Point &a, const SVTrackPoints::Point &b, double fraction) {
        // Callers ensure that fraction lies strictly between a and b, so the divisor is never
        // zero.
        const double u = (fraction - a.fraction) / (b.fraction - a.fraction);
        return a.point * (1.0 - u) + b.point * u;
    };
    // Walks the points in rising fraction and adds interpolated ends. With x 0, 100 and 200 at
    // fractions 0, 0.5 and 1, the range 0.25 to 0.75 gives 50, 100 and 150. The strict comparisons
    // leave a point exactly on a bound to the test below, so it is not added twice.
    for (std::size_t i = 0; i < processed.size(); ++i) {
        const SVTrackPoints::Point &p = processed[i];
        if (i > 0) {
            const SVTrackPoints::Point &a = processed[i - 1];
            if (a.fraction < from && p.fraction > from)
                points.push_back(between(a, p, from));
            if (a.fraction < to && p.fraction > to) {
                points.push_back(between(a, p, to));
                break;
            }
        }
        if (p.fraction >= from && p.fraction <= to)
            points.push_back(p.point);
        else if (p.fraction > to)
            break;
    }
    if (points.size() < 2)
        points.clear();
    return points;
}

QImage SVRouteLayerGeometry::lineImage(const std::vector<SVTrackPoints::Point> &processed, const QSizeF &size,
                                       const Style &style, double renderScale)
{
    const int width = int(size.width());
    const int height = int(size.height());
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = renderScale * style.lineWidth;
    const SVColor::Values &c = style.lineColor;
    QPen pen(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)), w);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (style.lineStyle) {
    case LineStyle::solid:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case LineStyle::dotted:
        // Qt's dash lengths are in units of the pen's width.
        pen.setCapStyle(Qt::RoundCap);
        // Round caps turn the almost empty dash into a dot as wide as the pen: at width 4, dots of
        // 4 pixels about 6 apart.
        pen.setDashPattern({0.0001, 1.5});
        break;
    case LineStyle::dashed:
        // Flat caps keep the dashes at 3 widths; round ones would add half a width at each end and
        // narrow the gap to 0.5.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({3.0, 1.5});
        break;
    }
    pen.setDashOffset(0);
    painter.setPen(pen);
    const auto stroke = [&](double from, double to, double alpha) {
        const std::vector<QPointF> points = path(processed, from, to);
        if (points.empty())
            return;
        QPainterPath line(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            line.lineTo(points[i]);
        painter.setOpacity(alpha);
        painter.drawPath(line);
    };
    // The part before inPoint is a stroke of its own because opacity is set per path. Otherwise
    // the whole line is painted at full opacity, while vertexBufferIndexes() starts its range at
    // inPoint.
    if (style.renderBeforeInPoint) {
        stroke(0, style.inPoint, style.opacityBeforeInPoint);
        stroke(style.inPoint, 1, 1);
    } else {
        stroke(0, 1, 1);
    }
    // Ends painting before the image is handed out, as a painter must not stay active on it.
    painter.end();
    return image;
}
