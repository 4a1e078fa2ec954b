#pragma once

#include "SVVisualObject.h"

// A video layer. For now only its place in the class tree.
class SVVideoObject : public SVVisualObject {
public:
    using SVVisualObject::SVVisualObject;
};
