#pragma once

#include "SVMetalVector.h"

// One vertex of the stage's vertex buffers: attribute 0 position (stage or layer units), 1 texture
// coordinates, 3 colour; stride 32. Slot 2 is free.
struct SVVertex {
    SVFloat2 position;
    SVFloat2 texCoords;
    SVFloat4 color{1, 1, 1, 1};

    SVVertex() = default;
    SVVertex(float x, float y, float s = 0, float t = 0, float r = 1, float g = 1, float b = 1, float a = 1)
        : position{x, y}, texCoords{s, t}, color{r, g, b, a}
    {
    }
    // Wider arguments are narrowed to float.
    SVVertex(double x, double y, double s = 0, double t = 0, double r = 1, double g = 1, double b = 1, double a = 1)
        : SVVertex(float(x), float(y), float(s), float(t), float(r), float(g), float(b), float(a))
    {
    }

    static constexpr unsigned positionAttribute = 0;
    static constexpr unsigned texCoordsAttribute = 1;
    static constexpr unsigned colorAttribute = 3;
};

static_assert(sizeof(SVVertex) == 32);
