#pragma once

#include "SVMapAssistantPublished.h"

#include "layers/SVMapObject.h"

#include <optional>

// The two point lists of the map being edited: its locations and its route, in order. A missing list and
// an empty one differ: none means the map has no such list. Changed through the controller's undoable route
// operations (SVMapAssistantRouteEditing.cpp); main thread only.
class SVMapAssistantRoute {
public:
    using RoutePoints = SVMapObject::RoutePoints;

    platform::Subject<> objectWillChange;

    const std::optional<RoutePoints> &locations() const { return m_locations.value(); }
    void setLocations(std::optional<RoutePoints> locations) { m_locations.set(std::move(locations)); }
    SVMapPublished<std::optional<RoutePoints>> &locationsProperty() { return m_locations; }

    const std::optional<RoutePoints> &points() const { return m_points.value(); }
    void setPoints(std::optional<RoutePoints> points) { m_points.set(std::move(points)); }
    SVMapPublished<std::optional<RoutePoints>> &pointsProperty() { return m_points; }

    bool hasPoints() const { return points() && !points()->empty(); }
    bool hasLocations() const { return locations() && !locations()->empty(); }

private:
    SVMapPublished<std::optional<RoutePoints>> m_locations{objectWillChange, std::nullopt};
    SVMapPublished<std::optional<RoutePoints>> m_points{objectWillChange, std::nullopt};
};
