#pragma once

#include "SVGpxDocument.h"

#include "layers/SVMapObject.h"
#include "platform/maps/MapRect.h"
#include "slideshow/SVSettings.h"

#include <QPointF>
#include <optional>
#include <vector>

// Route points and named locations from a parsed GPX file, and the map area that shows a route on a stage
// of the slideshow's proportions. Pure functions; any thread.
class SVMapRouteImport {
public:
    // Tracks of this many points or more are thinned by a moving average.
    static constexpr qsizetype thinningThreshold = 1000;

    // Every track point of the document in order, thinned when long (the last point kept as it is).
    static std::vector<SVMapObject::RoutePoint> routePoints(const SVGpxDocument &document);
    static SVMapObject::RoutePoint routePoint(const SVGpxDocument::Point &point, const std::optional<QString> &name);
    // The mean of the first min(index + 1, size) points; longitudes are averaged on the circle, so that a
    // window straddling ±180 degrees stays at the date line.
    static SVMapObject::RoutePoint average(const std::vector<SVMapObject::RoutePoint> &window, qsizetype index);
    // One point per waypoint, named by it.
    static std::vector<SVMapObject::RoutePoint> locations(const SVGpxDocument &document);
    // Of the point and its copies one world to the east and to the west, the one nearest the reference.
    static QPointF closestMapPoint(const QPointF &point, const std::optional<QPointF> &reference);
    // Map points per metre at a latitude in degrees.
    static double mapPointsPerMeter(double latitude);
    // The area with the stage's aspect ratio that shows every point with the padding (a fraction) around
    // them; at least 20 km across where the route is smaller.
    static platform::MapRect enclosingMapRect(const std::vector<SVMapObject::RoutePoint> &points,
                                              const SVSettings::Values &settings, double padding);
};
