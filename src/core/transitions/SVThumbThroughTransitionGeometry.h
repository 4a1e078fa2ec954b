#pragma once

#include "SVTransitionDropShadow.h"
#include "gpustage/SVMetalVector.h"

// The two slides thumbed through like photographs in a pile: each swings about a pivot far beside the stage
// while it zooms, and the slide on top changes at half time.
class SVThumbThroughTransitionGeometry {
public:
    SVFloat2 rotationCenter;
    // The largest swing of the slide that leaves the pile on the near side, and of the other slide.
    double rotationAngle1 = 0;
    double rotationAngle2 = 0;
    double zoomDelta = 0;
    SVTransitionDropShadow shadow;

    // Direction 1 puts the pivot on the left, any other value on the right; an option other than 0 draws
    // a drop shadow under each slide.
    static SVThumbThroughTransitionGeometry forStage(double width, double height, long long direction,
                                                     long long option);

    // The fraction clipped to 0 … 1 and eased in and out over halves.
    static double easedFraction(double fraction);
    // The placement of one slide at the eased fraction.
    SVFloat4x4 matrix(double easedFraction, bool incoming, bool reversed) const;
    // The colour factor of one slide (its fourth component is the opacity).
    static SVFloat4 color(double easedFraction, bool incoming);
    // The slide drawn second lies on top: the outgoing one during the first half.
    static bool incomingFirst(double easedFraction) { return easedFraction < 0.5; }
};
