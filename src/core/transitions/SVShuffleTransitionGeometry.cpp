/*
 * Moves two cards round one circle in depth, half a turn apart, and derives their scale,
 * brightness and opacity from the same progress. forStage fixes the axis, sense and radius.
 * pathAngle and color take the eased fraction, and matrix takes the path angle, which both cards
 * share.
 */
#include "SVShuffleTransitionGeometry.h"

#include "engine/SVEngineVisualObject.h"
#include "layers/SVMediaObject.h"

#include <algorithm>
#include <cmath>

SVShuffleTransitionGeometry SVShuffleTransitionGeometry::forStage(double restrictedAngle, double width, double height,
                                                                  long long option)
{
    SVShuffleTransitionGeometry shuffle;
    const double W = width;
    const double H = height;
    // The angles are compared exactly: any other value keeps direction and radius at 0, so the
    // path has no length.
    if (restrictedAngle == 0.0 || restrictedAngle == 180.0) {
        shuffle.direction = restrictedAngle == 0.0 ? 180 : -180;
        shuffle.axis = {1, 0, 0};
        shuffle.translation = 0.6 * H;
    } else if (restrictedAngle == 90.0 || restrictedAngle == 270.0) {
        shuffle.direction = restrictedAngle == 90.0 ? 180 : -180;
        shuffle.axis = {0, 1, 0};
        shuffle.translation = 0.6 * W;
    }
    shuffle.shadow = SVTransitionDropShadow::forStage(W, H, option);
    return shuffle;
}

double SVShuffleTransitionGeometry::easedFraction(double fraction)
{
    return easeInOut(ClippedValue(fraction, 0.0, 1.0), 0.5, 0.5);
}

double SVShuffleTransitionGeometry::pathAngle(double easedFraction, bool reversed) const
{
    const double alpha = direction * easedFraction;
    return reversed ? -alpha : alpha;
}

SVFloat4x4 SVShuffleTransitionGeometry::matrix(double pathAngle, bool incoming) const
{
    // A card is in its place where r is 0 or a full turn. Half a turn away, with a radius of 600,
    // its depth has moved by -1200, flattened to -300, and it is drawn at scale 0.67.
    const double r = incoming ? direction + pathAngle : pathAngle;
    const double q = std::abs(pathAngle) / 180.0;
    const double m = incoming ? 1.0 - 0.33 * (1.0 - q) : 1.0 - 0.33 * q;
    const double L = translation;
    // The last four factors move the card along the path without turning it; its depth is then flattened.
    return SVTransitionMatrix::product({SVTransitionMatrix::scale(m, m, 1), SVTransitionMatrix::scale(1, 1, 0.25),
                                        SVTransitionMatrix::rotation(r, axis), SVTransitionMatrix::translation(0, 0, L),
                                        SVTransitionMatrix::rotation(-r, axis),
                                        SVTransitionMatrix::translation(0, 0, -L)});
}

SVFloat4 SVShuffleTransitionGeometry::color(double easedFraction, bool incoming)
{
    const float u = ClippedValue(float(easedFraction), 0.0f, 1.0f);
    float b = 0, c = 0;
    if (incoming) {
        b = 10.0f * u;
        c = std::sqrt(0.6f * u + 0.4f);
    } else {
        // The outgoing card stays opaque up to u = 0.9, then drops to 0.5 at 0.95 and 0 at 1. At u
        // = 0.5 both cards have the same c, about 0.84, so neither is brighter when their order
        // changes.
        b = (u - 0.9f) * -10.0f + 1.0f;
        c = std::sqrt(1.0f - 0.6f * u);
    }
    b = ClippedValue(b, 0.0f, 1.0f);
    c = ClippedValue(c, 0.0f, 1.0f);
    return {c * b, c * b, c * b, b};
}
