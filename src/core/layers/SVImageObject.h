#pragma once

#include "SVVisualObject.h"

// An image layer. For now only its place in the class tree.
class SVImageObject : public SVVisualObject {
public:
    using SVVisualObject::SVVisualObject;
};
