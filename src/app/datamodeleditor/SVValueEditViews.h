#pragma once

#include "SVEditorSupport.h"

#include <QString>
#include <memory>

class SVColor;
class SVEnvelope;
class SVPoint;
class SVTransform;

// The rows of the model's small value objects: one labelled row each with its numbers inline, every number
// a field written through the object's own setter. Each row observes its object and is made anew on its
// change notices; it keeps nothing of its own. The captions are keys of the default string table.

// One point row per point of the envelope, in the envelope's order, each keeping to its point.
class SVEnvelopeEditView : public SVObservingView {
public:
    explicit SVEnvelopeEditView(const std::shared_ptr<SVEnvelope> &value, const QString &label = QString());
};

// "x" and "y".
class SVPointEditView : public SVObservingView {
public:
    explicit SVPointEditView(const std::shared_ptr<SVPoint> &value, const QString &label = QString());
};

// A 19 by 19 patch in a gray border, then "r", "g", "b" and "a" (0 to 1 as stored).
class SVColorEditView : public SVObservingView {
public:
    explicit SVColorEditView(const std::shared_ptr<SVColor> &value, const QString &label = QString());
};

// The "locked" check box of the transform, then "x", "y", "zoom" and "rotation" (degrees); the fields stay
// editable while it is locked (its setters refuse the change).
class SVTransformEditView : public SVObservingView {
public:
    SVTransformEditView(const QString &label, const std::shared_ptr<SVTransform> &value);
};
