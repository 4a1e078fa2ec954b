#pragma once

#include "SVTransitionDropShadow.h"
#include "SVTransitionMatrix.h"

// The two slides trading places like shuffled cards: both travel the same circular path in depth, the
// outgoing one away from its place and the incoming one into it, and the card on top changes at half time.
class SVShuffleTransitionGeometry {
public:
    SVTransitionMatrix::Axis axis{0, 0, 1};
    // The sweep of the path over the transition in degrees; its sign gives the sense.
    double direction = 0;
    // The radius of the path in stage units.
    double translation = 0;
    SVTransitionDropShadow shadow;

    // The path for a quarter-turn angle (vertical for 0 and 180, horizontal for 90 and 270); an option
    // other than 0 draws a drop shadow under each card.
    static SVShuffleTransitionGeometry forStage(double restrictedAngle, double width, double height, long long option);

    // The fraction clipped to 0 … 1 and eased in and out over halves.
    static double easedFraction(double fraction);
    // The angle along the path at the eased fraction; reversed, the path is swept the other way.
    double pathAngle(double easedFraction, bool reversed) const;
    // The placement of one card at a path angle.
    SVFloat4x4 matrix(double pathAngle, bool incoming) const;
    // The colour factor of one card (its fourth component is the opacity).
    static SVFloat4 color(double easedFraction, bool incoming);
    static bool incomingFirst(double easedFraction) { return easedFraction < 0.5; }
};
