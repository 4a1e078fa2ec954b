#pragma once

#include "SVShapeLayer.h"

// The layer the storyboard's item views build their markers, fades, shading and handles from: a shape
// layer, whose geometry, opacity and path changes follow the storyboard's animation.
class SVLayer : public SVShapeLayer {
public:
    SVLayer() = default;
};
