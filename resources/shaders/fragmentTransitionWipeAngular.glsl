// A hand sweeps round the centre (parameters.xy) from the reference to the current direction.
#include "commonTransition.glsl"

void main()
{
    vec2 d = vTexCoords - transitionUniforms.parameters.xy;
    float a = dot(d, transitionUniforms.referenceDirection.xy) >= 0.0 ? transitionUniforms.sectorSelector0 : transitionUniforms.sectorSelector1;
    float b = dot(d, transitionUniforms.sweepDirection.xy) >= 0.0 ? transitionUniforms.sectorSelector2 : transitionUniforms.sectorSelector3;
    float inside = clamp(a * b, 0.0, 1.0);
    fragColor = mix(outgoingAt(vTexCoords), incomingAt(vTexCoords), inside);
}
