#pragma once

#include "SVTrackPoints.h"
#include "layers/SVMapObject.h"
#include "model/SVTransform.h"

#include <QPointF>
#include <QSizeF>
#include <utility>
#include <vector>

// Where a map's route and its travelling head lie: route points in the map picture's pixel space, and that
// space placed on the stage by the layer's transform.
class SVMapRouteGeometry {
public:
    // The point in map points of the Web-Mercator world square: a geographic point projected, a custom one
    // as (longitude, latitude) unchanged.
    static QPointF mapPoint(const SVMapObject::RoutePoint &point);
    // A map point in the picture's pixel space (origin top left, y down) of a picture of `layerSize` that
    // shows the map area; points across the 180° meridian are moved next to the area first.
    static QPointF localPoint(const QPointF &mapPoint, const SVMapObject::MapLayerValues &map, const QSizeF &layerSize);
    // The route's points in pixel space, each with its opacity (carried on from the previous point when it
    // has none) and its fraction of the route's length.
    static std::vector<SVTrackPoints::OriginalPoint> localPoints(const SVMapObject::MapValues &values,
                                                                 const QSizeF &layerSize);

    // A point of a layer's pixel space on the stage, under the layer's transform (the stage's y runs up).
    static QPointF stagePoint(const QPointF &layerPoint, const QSizeF &layerSize, const SVTransform::Values &transform);
    // The zoom that gives the shorter side of `size` the length `targetSize`; 0 when that is not finite.
    static double zoom(const QSizeF &size, double targetSize);
    // The head picture's turn in degrees and whether it is drawn mirrored, for a route running at `bearing`
    // (finite; see normalized()).
    static std::pair<double, bool> orientation(const SVMapObject::MapValues &values, double bearing, bool flipped);
    // Brought into 0 … 360; throws std::invalid_argument for an angle that is not finite.
    static double normalized(double degrees);
};
