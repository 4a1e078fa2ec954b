#pragma once

#include "model/SVTransform.h"

#include <QPointF>

// The writes of the stage's drags to a transform, each from the values the transform had when the drag
// began, within the model's limits (the smallest zoom comes from the transform's traits). A value that is
// not finite or lies beyond any stage's reach comes from a broken event, not from the user's hand: nothing
// is written then, and the write answers false.
namespace SVTransformEdits {

bool isSane(double value);
bool isSane(const QPointF &point);

// The position moved by the delta from the start.
bool move(SVTransform &transform, const SVTransform::Values &start, const QPointF &delta);
// The start's zoom times the factor, never below the smallest zoom (so that the layer stays within reach of a
// drag); a layer already smaller than that is not made larger.
bool zoom(SVTransform &transform, const SVTransform::Values &start, double factor);
// The start's rotation turned by the degrees.
bool rotate(SVTransform &transform, const SVTransform::Values &start, double degrees);

} // namespace SVTransformEdits
