/*
 * Places two adjoining faces of a cube so that one turns away as the other turns in. The
 * restricted angle picks the axis, the sense and the half edge; faceMatrix() then eases the
 * fraction itself, so callers must pass it uneased.
 */
#include "SVCubeTransitionGeometry.h"

#include "engine/SVEngineVisualObject.h"
#include "layers/SVMediaObject.h"

SVCubeTransitionGeometry SVCubeTransitionGeometry::forRestrictedAngle(double restrictedAngle, double width,
                                                                      double height)
{
    SVCubeTransitionGeometry cube;
    if (restrictedAngle == 0.0) {
        cube = {height * 0.5, {1, 0, 0}, 90};
    } else if (restrictedAngle == 90.0) {
        cube = {width * 0.5, {0, 1, 0}, 90};
    } else if (restrictedAngle == 180.0) {
        cube = {height * 0.5, {1, 0, 0}, -90};
    } else if (restrictedAngle == 270.0) {
        cube = {width * 0.5, {0, 1, 0}, -90};
    }
    return cube;
}

double SVCubeTransitionGeometry::easedFraction(double fraction)
{
    return ClippedValue(easeInOut(fraction, 0.5, 0.5), 0.0, 1.0);
}

SVFloat4x4 SVCubeTransitionGeometry::faceMatrix(double fraction, bool incoming, bool reversed) const
{
    const double p = easedFraction(fraction);
    const double a = reversed ? -angle : angle;
    const double r = p * a;
    const double d = translate;
    // Pushes the cube back in mid-turn and is 0 at both ends, where the visible face lies flat on
    // the stage. At p = 0.5 the leading edge would reach 0.414 d in front of the stage plane; the
    // push of 0.5 d keeps it behind.
    const double z = -2.0 * p * (1.0 - p) * d;
    return SVTransitionMatrix::product(
        {SVTransitionMatrix::translation(0, 0, z), SVTransitionMatrix::translation(0, 0, -d),
         SVTransitionMatrix::rotation(incoming ? r - a : r, axis), SVTransitionMatrix::translation(0, 0, d)});
}

SVFloat4 SVCubeTransitionGeometry::shadingColor(double fraction, bool incoming)
{
    const float b = float(fraction);
    const float s = incoming ? (1.0f - b) * (1.0f - b) : b * b;
    const float v = (1.0f - s) * 0.9f + (1.0f - 0.9f);
    return {v, v, v, 1.0f};
}
