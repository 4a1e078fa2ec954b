// Diagonal stripes of the level's debug colour, `stride` texels wide (the whole level from stride 0),
// blended over the level.
#include "commonKernel.glsl"

void main()
{
    float s = debugMipmapUniforms.stride;
    if (s > 0.0 && mod(floor((gl_FragCoord.x + gl_FragCoord.y) / s), 2.0) != 0.0)
        discard;
    vec4 c = debugMipmapUniforms.color;
    fragColor = vec4(c.rgb * c.a, c.a);
}
