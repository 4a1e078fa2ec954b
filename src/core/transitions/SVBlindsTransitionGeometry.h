#pragma once

#include "SVTransitionMatrix.h"
#include "gpustage/SVVertex.h"

#include <QPointF>
#include <vector>

// The stripes of the blinds: how many, when each turns, their mesh for one angle, and the turn and shade of
// a stripe at a fraction.
class SVBlindsTransitionGeometry {
public:
    // One mesh with everything that belongs to its angle: the stripes' turn, axis and edge-on shades go
    // with the mesh they were made for, so that the reversed mesh turns the other way.
    struct Mesh {
        std::vector<SVVertex> vertices; // six per stripe, stripe after stripe
        std::vector<QPointF> centres;   // the centre line of every stripe, in stripe order
        double stripeSize = 0;
        double rotation = 0;
        SVTransitionMatrix::Axis axis{0, 1, 0};
        SVFloat4 outgoingShadedColor{0.25f, 0.25f, 0.25f, 1.0f};
        SVFloat4 incomingShadedColor{0.25f, 0.25f, 0.25f, 1.0f};
    };

    struct Timing {
        double stripeDuration = 0; // the part of the transition during which one stripe turns
        double stripeOffset = 0;   // the delay between the starts of neighbouring stripes
    };

    // The amount made whole, in 2 … 200; an amount that is not a number gives 2.
    static int stripeCount(double amount);
    // The last stripe ends at 1; a softness outside 0 … 100 (or not a number) counts as the nearest end.
    static Timing timing(int stripeCount, double softness);
    // The mesh of `stripeCount` stripes for a quarter-turn angle on a stage of that size; another angle
    // gives degenerate stripes at the origin.
    static Mesh createVertexMesh(int stripeCount, int angle, double width, double height);
    // The turn of stripe `stripe` in degrees; the incoming side lies half a turn further.
    static double angle(double fraction, int stripe, bool incoming, const Timing &timing, double rotation);
    // 1 for a flat stripe, `color` for one seen edge-on.
    static SVFloat4 shadingColor(double angle, const SVFloat4 &color);
    // The placement of a stripe turned by `angle` about its centre line.
    static SVFloat4x4 stripeMatrix(double angle, const QPointF &centre, const SVTransitionMatrix::Axis &axis);
};
