// Both slides brightened by the flash colour (parameters.x its strength).
#include "commonTransition.glsl"

void main()
{
    vec4 c = blended(vTexCoords);
    float flash = clamp(transitionUniforms.parameters.x, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, transitionUniforms.color.rgb * c.a, flash), c.a);
}
