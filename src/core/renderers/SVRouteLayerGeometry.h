#pragma once

#include "analysis/SVTrackPoints.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"
#include "layers/SVMapObject.h"
#include "model/SVColor.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <utility>
#include <vector>

// What the route layer draws, as plain values: the stroked line picture, the vertices of the triangle
// strip that follows the route, the range of the strip shown at a fraction of the animation, and the
// markers of the route's locations and waypoints with the circles that fill them. Positions are in mesh
// space: the layer's pixel space (origin top left, y down, size W × H) centred and turned y up. Any thread.
class SVRouteLayerGeometry {
public:
    using LineStyle = SVMapObject::RouteLayerValues::LineStyle;

    // The route's look, read from the model's colour objects on the model's thread.
    struct Style {
        double inPoint = 0.0;
        double outPoint = 1.0;
        bool renderBeforeInPoint = false;
        double opacityBeforeInPoint = 0.33;
        SVColor::Values lineColor{1, 0, 0, 1};
        double lineWidth = 16.0;
        LineStyle lineStyle = LineStyle::solid;
        double waypointWidth = 40.0;
        double waypointStrokeWidth = 4.0;
        SVColor::Values waypointColor{1, 1, 1, 1};
        SVColor::Values waypointStrokeColor{0, 0, 0, 1};

        static Style of(const SVMapObject::RouteLayerValues &route);
    };

    // Markers whose circles fit into one circle record, drawn with one call: the quads from `firstVertex`.
    struct MarkerBatch {
        int firstVertex = 0;
        int vertexCount = 0;
        SVMetalUniformsCircles circles{std::vector<SVMetalUniformsCircles::ColoredCircle>{}};
    };

    static QPointF meshPoint(const QPointF &layerPoint, const QSizeF &size);
    // The route's locations in layer pixels.
    static std::vector<QPointF> locations(const SVMapObject::MapValues &values, const QSizeF &size);

    // One vertex per entry of the route's outline (SVTrackPoints::hull()): mesh position, texture
    // coordinates of the layer pixel, colour the opacity.
    static std::vector<SVVertex> routeVertices(const std::vector<SVTrackPoints::Point> &hull, const QSizeF &size);
    // Six vertices per marker, locations first, then waypoints, around a square of half side `reach`;
    // location vertices are white, waypoint vertices their opacity.
    static std::vector<SVVertex> markerVertices(const std::vector<QPointF> &locations,
                                                const std::vector<SVTrackPoints::Point> &waypoints, double reach,
                                                const QSizeF &size);

    // The first and last vertex of the strip shown at `fraction` of the animation; (0, 0) without a hull.
    static std::pair<int, int> vertexBufferIndexes(const std::vector<SVTrackPoints::Point> &hull, double fraction,
                                                   const Style &style);

    // The circles of every marker at `fraction`, in marker order, cut into batches that each fit one
    // record: no marker is dropped however many there are, and a marker's ring and fill stay together.
    static std::vector<MarkerBatch> waypointUniforms(const std::vector<QPointF> &locations,
                                                     const std::vector<SVTrackPoints::Point> &waypoints,
                                                     double fraction, const Style &style, double renderScale,
                                                     double duration, const QSizeF &size);

    // The line stroked once into a picture of `size` (RGBA, premultiplied): the part before the in-point
    // faded when it is drawn at all. Null for a size that is not positive.
    static QImage lineImage(const std::vector<SVTrackPoints::Point> &processed, const QSizeF &size, const Style &style,
                            double renderScale);
    // The processed points with fractions in [from, to] (both ends included), in layer pixels; empty
    // when fewer than two remain.
    static std::vector<QPointF> path(const std::vector<SVTrackPoints::Point> &processed, double from, double to);
    // The line the head has travelled from fraction `from` to `to`, in layer pixels: the processed points
    // between them and, where an end falls between two points, the place there, so that a route of two
    // points grows with its head. Empty when less than a stretch remains.
    static std::vector<QPointF> travelledPath(const std::vector<SVTrackPoints::Point> &processed, double from,
                                              double to);
};
