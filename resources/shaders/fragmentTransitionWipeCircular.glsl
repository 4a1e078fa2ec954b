// A circle (centre parameters.xy, radius z, softness w) grows or shrinks; sideSelector picks the sides.
#include "commonTransition.glsl"

void main()
{
    vec4 p = transitionUniforms.parameters;
    vec2 d = (vTexCoords - p.xy) * vec2(transitionUniforms.aspectRatio, 1.0);
    float t = smoothstep(p.z - p.w * 0.5, p.z + p.w * 0.5 + 1e-5, length(d));
    float inside = mix(transitionUniforms.sideSelector.y, transitionUniforms.sideSelector.x, t);
    fragColor = mix(outgoingAt(vTexCoords), incomingAt(vTexCoords), inside);
}
