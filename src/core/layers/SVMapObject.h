#pragma once

#include "SVImageObject.h"

// A map layer: drawn like an image layer. For now only its place in the class tree.
class SVMapObject : public SVImageObject {
public:
    using SVImageObject::SVImageObject;
};
