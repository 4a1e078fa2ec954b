// Both slides behind a flash of the transition colour: parameters.x falls from 1 at the ends to 0 at the
// middle, parameters.y (1.7 times as steep) keeps the flash short.
#include "commonTransition.glsl"

void main()
{
    vec4 c = blended(vTexCoords);
    vec2 p = clamp(transitionUniforms.parameters.xy, 0.0, 1.0);
    float flash = 0.5 * (1.0 - p.x) + 0.5 * (1.0 - p.y);
    vec4 light = vec4(transitionUniforms.color.rgb, 1.0) * transitionUniforms.color.a;
    fragColor = mix(c, light, flash);
}
