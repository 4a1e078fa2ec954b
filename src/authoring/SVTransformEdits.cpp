/*
 * Computes each drag result from the start values, so repeated events of one drag do not add up,
 * and writes it only after isSane has accepted it.
 */
#include "SVTransformEdits.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any stage.
constexpr double largestCoordinate = 1.0e6;

} // namespace

namespace SVTransformEdits {

bool isSane(double value)
{
    return std::isfinite(value) && std::abs(value) <= largestCoordinate;
}

bool isSane(const QPointF &point)
{
    return isSane(point.x()) && isSane(point.y());
}

bool move(SVTransform &transform, const SVTransform::Values &start, const QPointF &delta)
{
    const QPointF position(start.x + delta.x(), start.y + delta.y());
    // Both coordinates are checked before either is set, so a refused move never leaves half a
    // position.
    if (!isSane(position))
        return false;
    transform.setX(position.x());
    transform.setY(position.y());
    return true;
}

bool zoom(SVTransform &transform, const SVTransform::Values &start, double factor)
{
    const double zoom = start.zoom * factor;
    if (!isSane(zoom))
        return false;
    // With a minimum of 0.1, a layer starting at 1 stops at 0.1, while one starting at 0.05 stops
    // at 0.05.
    const double smallest = std::min(start.zoom, SVTransform::minimumZoom());
    transform.setZoom(std::max(zoom, smallest));
    return true;
}

bool rotate(SVTransform &transform, const SVTransform::Values &start, double degrees)
{
    const double rotation = start.rotation + degrees;
    if (!isSane(rotation))
        return false;
    transform.setRotation(rotation);
    return true;
}

} // namespace SVTransformEdits
