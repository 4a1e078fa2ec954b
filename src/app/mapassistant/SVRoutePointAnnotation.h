#pragma once

#include "SVMapAssistantPublished.h"
#include "SVMapPointAnnotation.h"

// One point of the route on the assistant's map; the map view keeps one per route point. Whether the point
// is a waypoint is published, so that its view changes its marker without the annotation being replaced.
class SVRoutePointAnnotation : public SVMapPointAnnotation {
public:
    platform::Subject<> objectWillChange;

    bool isWaypoint() const { return m_isWaypoint.value(); }
    void setIsWaypoint(bool isWaypoint) { m_isWaypoint.set(isWaypoint); }
    SVMapPublished<bool> &isWaypointProperty() { return m_isWaypoint; }

private:
    SVMapPublished<bool> m_isWaypoint{objectWillChange, false};
};
