// One slide's texture (unit 0, its effects in record 0), weighted by incomingAlpha and the vertex colour;
// nothing outside the texture.
#include "commonTransition.glsl"

void main()
{
    fragColor = outgoingAt(vTexCoords) * insideTexture(vTexCoords) * transitionUniforms.incomingAlpha * vColor;
}
