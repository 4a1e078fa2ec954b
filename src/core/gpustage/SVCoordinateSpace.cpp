/*
 * Converts points with a layer's zoom, rotation in degrees and offset. layerPoint() and
 * stagePoint() undo each other, so a change to the order or sign of a step in one must be mirrored
 * in the other.
 */
#include "SVCoordinateSpace.h"

#include <cmath>
#include <numbers>

QPointF SVCoordinateSpace::layerPoint(const QPointF &stagePoint, const SVTransform::Values &transform)
{
    // Undoes the offset, then the zoom, then the rotation; the zoom is a divisor and must not be
    // 0.
    const double dx = (stagePoint.x() - transform.x) / transform.zoom;
    const double dy = (stagePoint.y() - transform.y) / transform.zoom;
    const double theta = -transform.rotation / 180.0 * std::numbers::pi;
    return {std::cos(theta) * dx - std::sin(theta) * dy, std::sin(theta) * dx + std::cos(theta) * dy};
}

QPointF SVCoordinateSpace::stagePoint(const QPointF &layerPoint, const SVTransform::Values &transform)
{
    // With offset (10, 0), zoom 2 and rotation 90, layer point (1, 0) lands on stage point (10,
    // 2).
    const double theta = transform.rotation / 180.0 * std::numbers::pi;
    const double px = layerPoint.x();
    const double py = layerPoint.y();
    return {transform.x + transform.zoom * (std::cos(theta) * px - std::sin(theta) * py),
            transform.y + transform.zoom * (std::cos(theta) * py + std::sin(theta) * px)};
}

QPointF SVCoordinateSpace::unitPoint(const QPointF &layerPoint, const QSizeF &logicalSize)
{
    return {logicalSize.width() > 0 ? layerPoint.x() / logicalSize.width() : 0.5,
            logicalSize.height() > 0 ? layerPoint.y() / logicalSize.height() : 0.5};
}

QPointF SVCoordinateSpace::layerPointForUnitPoint(const QPointF &unitPoint, const QSizeF &logicalSize)
{
    return {unitPoint.x() * logicalSize.width(), unitPoint.y() * logicalSize.height()};
}
