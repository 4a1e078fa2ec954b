// A straight edge (parameters.xy its normal, z its offset, w its softness) sweeps across.
#include "commonTransition.glsl"

void main()
{
    vec4 p = transitionUniforms.parameters;
    float side = dot(vTexCoords, p.xy) - p.z;
    float t = smoothstep(-p.w * 0.5, p.w * 0.5 + 1e-5, side);
    fragColor = mix(outgoingAt(vTexCoords), incomingAt(vTexCoords), t);
}
