#pragma once

#include "model/SVTransform.h"

#include <QPointF>
#include <QSizeF>

// Conversions between the points of one layer: stage points (pixels of the stage, origin at its centre),
// layer points (the layer's own, before its zoom and rotation) and unit points (0 … 1 over the layer's
// logical size).
class SVCoordinateSpace {
public:
    static QPointF layerPoint(const QPointF &stagePoint, const SVTransform::Values &transform);
    static QPointF stagePoint(const QPointF &layerPoint, const SVTransform::Values &transform);
    // 0.5 on a side of the size that is not greater than 0.
    static QPointF unitPoint(const QPointF &layerPoint, const QSizeF &logicalSize);
    static QPointF layerPointForUnitPoint(const QPointF &unitPoint, const QSizeF &logicalSize);
};
