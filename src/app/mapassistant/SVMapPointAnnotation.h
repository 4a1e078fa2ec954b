#pragma once

#include "platform/maps/MapCoordinate.h"

// Something shown at one coordinate of the assistant's map: a location, a route point or a label. Its view
// (an SVMapAnnotationView) draws it there.
class SVMapPointAnnotation {
public:
    virtual ~SVMapPointAnnotation() = default;

    platform::MapCoordinate coordinate() const { return m_coordinate; }
    void setCoordinate(const platform::MapCoordinate &coordinate) { m_coordinate = coordinate; }

private:
    platform::MapCoordinate m_coordinate;
};
