// A ray from the stage centre sweeps from referenceDirection to sweepDirection (counter-clockwise, stage
// units). `after` holds the half-plane on the turning side of the reference ray, `before` the half-plane
// behind the sweep ray; their intersection is a swept sector of at most a half turn, their union one of
// more. The incoming weight is sectorSelector0 + sectorSelector1 * union - sectorSelector3 * intersection.
#include "commonTransition.glsl"

float crossZ(vec2 a, vec2 b)
{
    return a.x * b.y - a.y * b.x;
}

void main()
{
    vec2 d = vLayerPosition;
    float after = step(0.0, crossZ(transitionUniforms.referenceDirection.xy, d));
    float before = step(0.0, -crossZ(transitionUniforms.sweepDirection.xy, d));
    float both = after * before;
    float either = after + before - both;
    float incoming = transitionUniforms.sectorSelector0 + transitionUniforms.sectorSelector1 * either -
                     transitionUniforms.sectorSelector3 * both;
    fragColor = mix(outgoingAt(vTexCoords), incomingAt(vTexCoords), clamp(incoming, 0.0, 1.0));
}
