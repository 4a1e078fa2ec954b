#pragma once

#include "gpustage/SVMetalVector.h"
#include "gpustage/SVVertex.h"

#include <vector>

// The two doors into which the outgoing slide splits: their mesh, how far they have opened, and the shades
// of the doors and of the incoming slide behind them.
class SVBarnDoorTransitionGeometry {
public:
    enum class Style { swing = 0, slide = 1 };

    // Option 0 or below swings the doors open on hinges at the stage's side edges, 1 or above slides them.
    static Style style(long long option);
    // Twelve vertices: the left half of the stage, then the right half.
    static std::vector<SVVertex> doorsMesh(double width, double height);
    // The fraction held in 0 … 1 and raised to 1.5: the doors start slowly and open ever faster.
    static double opening(double fraction);
    // The placement of one door at a fraction.
    static SVFloat4x4 doorMatrix(double fraction, bool right, Style style, double width);
    // (v, v, v, 1) with v = 1 − 0.5 x².
    static SVFloat4 shadingColor(double x);
    // The doors darken as they swing open; sliding doors keep their brightness.
    static SVFloat4 doorColor(double fraction, Style style);
    // The incoming slide brightens from half to full as the doors open.
    static SVFloat4 incomingColor(double fraction);
};
