#pragma once

#include "SVTransitionMatrix.h"
#include "gpustage/SVVertex.h"

#include <vector>

// The card flip of the whole stage, or of strips of it one after another: the strips, their timing, their
// turn and their shade.
class SVFlipTransitionGeometry {
public:
    SVTransitionMatrix::Axis axis{0, 1, 0};
    // The full turn of a strip in degrees; its sign gives the sense.
    double direction = 0;
    int stripeCount = 1;
    double fractionOffset = 0;
    double fractionLength = 1.0;
    // Six vertices per strip, strip after strip.
    std::vector<SVVertex> vertices;

    // The strips for the option (1 … 50) and a quarter-turn angle on a stage of that size.
    static SVFlipTransitionGeometry forOption(long long option, double restrictedAngle, double width, double height);

    // The progress of strip `strip` in 0 … 1 at the transition fraction.
    double stripProgress(double fraction, int strip) const;
    // The placement of one side of a strip at its progress; the incoming side is half a turn further.
    SVFloat4x4 sideMatrix(double progress, bool incoming) const;
    // (v, v, v, 1) with v = 1 − 4 x²: black at edge-on, below zero on the side that faces away.
    static SVFloat4 shadingColor(double x);
};
