// Both slides in square cells of parameters.xy texture units.
#include "commonTransition.glsl"

void main()
{
    vec2 cell = max(transitionUniforms.parameters.xy, vec2(1e-4));
    vec2 uv = (floor(vTexCoords / cell) + 0.5) * cell;
    fragColor = blended(uv);
}
