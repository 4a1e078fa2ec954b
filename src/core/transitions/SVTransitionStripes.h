#pragma once

#include "gpustage/SVVertex.h"

#include <vector>

// What the kinds that cut the stage into stripes, strips or doors share: the quads of their meshes and
// the staggered progress of each piece.
class SVTransitionStripes {
public:
    // Two triangles of the rectangle from (x, y) of extent (w, h), textured from (s, t) over (sw, th),
    // wound as the base's stage quad.
    static void appendQuad(std::vector<SVVertex> &vertices, double x, double y, double w, double h, double s, double t,
                           double sw, double th);
    // The progress in 0 … 1 of piece `index`, which starts `offset` × index into the transition and turns
    // over `duration` of it.
    static double progress(double fraction, int index, double offset, double duration);
};
