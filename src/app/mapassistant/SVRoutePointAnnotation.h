#pragma once

#include "SVMapPointAnnotation.h"

// One point of the route on the assistant's map; the map view keeps one per route point.
class SVRoutePointAnnotation : public SVMapPointAnnotation {
public:
    bool isWaypoint() const { return m_isWaypoint; }
    void setIsWaypoint(bool isWaypoint) { m_isWaypoint = isWaypoint; }

private:
    bool m_isWaypoint = false;
};
