#pragma once

#include "model/SVTransform.h"

#include <QtGlobal>
#include <memory>
#include <vector>

// A model object that owns a list of keyframe transforms, start first and finish last: layers and masks.
// The transforms find their siblings through it.
//
// The list accessors below are defaults for conformers that need nothing more: they attach and detach the
// keyframe and register the inverse step for undo, but send no will-change and request no update. Layers
// and masks provide their own.
class SVTransformsProtocol {
public:
    using TransformList = std::vector<std::shared_ptr<SVTransform>>;

    virtual ~SVTransformsProtocol() = default;

    // The list as stored.
    virtual const TransformList &transforms() const = 0;
    // Stores the list as given: no lock test, notice, undo or attaching.
    virtual void setStoredTransforms(TransformList transforms) = 0;

    virtual qsizetype countOfTransforms() const;
    // None for an index outside the list.
    virtual std::shared_ptr<SVTransform> objectInTransformsAtIndex(qsizetype index) const;
    // Ignored on a locked object, for an empty transform and for an index outside 0 … count.
    virtual void insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index);
    // Ignored for an index outside the list and on a locked object.
    virtual void removeObjectFromTransformsAtIndex(qsizetype index);
    virtual void replaceObjectInTransformsAtIndex(qsizetype index, const std::shared_ptr<SVTransform> &transform);

    // The first and the last keyframe's values; the identity values (0, 0, 1, 0) without keyframes.
    virtual SVTransform::Values startTransform() const;
    virtual SVTransform::Values finishTransform() const;
    SVTransform::Values halfTimeTransform() const { return transform(0.5); }
    // Straight from the first to the last keyframe, the keyframes between them taking no part; the fraction
    // is not clamped and rotation is a plain number of degrees.
    SVTransform::Values transform(double fraction) const;
    virtual std::vector<SVTransform::Values> transformValues() const;
    // Reverses the keyframes, announced to observers of "transforms"; no lock test and no undo.
    void reverse();

protected:
    SVTransformsProtocol() = default;
    SVTransformsProtocol(const SVTransformsProtocol &) = default;
    SVTransformsProtocol &operator=(const SVTransformsProtocol &) = default;
};
