// Through the transition colour: the colour weighs color.a, the slides their alphas.
#include "commonTransition.glsl"

void main()
{
    vec4 c = transitionUniforms.color;
    fragColor = blended(vTexCoords) * (1.0 - c.a) + vec4(c.rgb * c.a, c.a);
}
