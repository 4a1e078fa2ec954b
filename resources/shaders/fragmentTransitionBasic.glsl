// One slide's texture (unit 0, its effects in record 0) times the transition colour (premultiplied, so it
// fades all four channels) and the vertex colour; nothing outside the texture.
#include "commonTransition.glsl"

void main()
{
    fragColor = outgoingAt(vTexCoords) * insideTexture(vTexCoords) * transitionUniforms.color * vColor;
}
