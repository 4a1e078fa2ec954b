/*
 * Supplies transitions that move the stage in pieces with the mesh of one piece and its own clock;
 * both functions are stateless.
 */
#include "SVTransitionStripes.h"

#include "layers/SVMediaObject.h"

void SVTransitionStripes::appendQuad(std::vector<SVVertex> &vertices, double x, double y, double w, double h, double s,
                                     double t, double sw, double th)
{
    vertices.insert(vertices.end(), {SVVertex(x, y, s, t), SVVertex(x + w, y, s + sw, t), SVVertex(x, y + h, s, t + th),
                                     SVVertex(x, y + h, s, t + th), SVVertex(x + w, y, s + sw, t),
                                     SVVertex(x + w, y + h, s + sw, t + th)});
}

double SVTransitionStripes::progress(double fraction, int index, double offset, double duration)
{
    // With offset 0.1 and duration 0.5, piece 2 stays at 0 until fraction 0.2, reaches 0.5 at 0.45
    // and holds 1 from 0.7 on.
    return ClippedValue((fraction - offset * index) / duration, 0.0, 1.0);
}
