#pragma once

#include "SVTransitionMatrix.h"

// Where the two faces of the turning cube stand at a fraction, and how dark each is.
class SVCubeTransitionGeometry {
public:
    // Half the cube's edge: the distance from its centre to each face, in stage units.
    double translate = 0;
    SVTransitionMatrix::Axis axis{1, 0, 0};
    // The full turn in degrees; its sign gives the sense.
    double angle = 90;

    // The cube for a quarter-turn angle on a stage of that size; an angle that is not a quarter turn
    // (a stored angle that is not a number) keeps the flat turn about the horizontal centre line.
    static SVCubeTransitionGeometry forRestrictedAngle(double restrictedAngle, double width, double height);

    // The eased progress of the turn, held in 0 … 1.
    static double easedFraction(double fraction);
    // The placement of one face at the (uneased) transition fraction.
    SVFloat4x4 faceMatrix(double fraction, bool incoming, bool reversed) const;
    // (v, v, v, 1): the outgoing face darkens from 1 to 0.1 as it turns away, the incoming one brightens.
    static SVFloat4 shadingColor(double fraction, bool incoming);
};
