#pragma once

#include "gpustage/SVMetalVector.h"

// The board that tips over about the stage's lower edge: forwards the outgoing slide falls towards the
// viewer and darkens, reversed the incoming one rises into place and brightens; the other slide stands still.
class SVToppleTransitionGeometry {
public:
    // The turn of one slide about the lower edge, in degrees (0 for the slide that stands still).
    static double angle(double fraction, bool incoming, bool reversed);
    // The placement of one slide on a stage of that height.
    static SVFloat4x4 matrix(double fraction, bool incoming, bool reversed, double stageHeight);
    // (v, v, v, 1): the turning slide is black when edge-on; the opacity is kept.
    static SVFloat4 color(double fraction, bool incoming, bool reversed);
    // Whether the incoming slide is drawn first: the one standing still goes under the turning one.
    static bool incomingFirst(bool reversed) { return !reversed; }
};
