#pragma once

#include "SVImageObject.h"

// A text layer: drawn like an image layer. For now only its place in the class tree.
class SVTextObject : public SVImageObject {
public:
    using SVImageObject::SVImageObject;
};
