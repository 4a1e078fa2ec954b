#include "SVToppleTransitionGeometry.h"

#include "SVTransitionMatrix.h"
#include "engine/SVEngineVisualObject.h"
#include "layers/SVMediaObject.h"

double SVToppleTransitionGeometry::angle(double fraction, bool incoming, bool reversed)
{
    const double c = ClippedValue(fraction, 0.0, 1.0);
    if (!reversed)
        return incoming ? 0.0 : easeInOut(c, 1.0, 0.0) * -90.0;
    return incoming ? (1.0 - easeInOut(c, 0.0, 1.0)) * -90.0 : 0.0;
}

SVFloat4x4 SVToppleTransitionGeometry::matrix(double fraction, bool incoming, bool reversed, double stageHeight)
{
    // Our stage textures run bottom-up, so the hinge is the lower edge y = -h/2 and the angle turns the
    // mirrored way: the board falls towards the viewer and is out of sight once it lies edge-on.
    const double h = stageHeight * 0.5;
    return SVTransitionMatrix::product({SVTransitionMatrix::translation(0, -h, 0),
                                        SVTransitionMatrix::rotation(-angle(fraction, incoming, reversed), {1, 0, 0}),
                                        SVTransitionMatrix::translation(0, h, 0)});
}

SVFloat4 SVToppleTransitionGeometry::color(double fraction, bool incoming, bool reversed)
{
    const double c = ClippedValue(fraction, 0.0, 1.0);
    double v = 1.0;
    if (!reversed && !incoming)
        v = 1.0 - c * c;
    else if (reversed && incoming)
        v = 1.0 - (1.0 - c) * (1.0 - c);
    return {float(v), float(v), float(v), 1.0f};
}
