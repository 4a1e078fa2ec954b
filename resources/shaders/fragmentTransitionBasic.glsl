// One stage texture (the incoming side), weighted by its alpha.
#include "commonTransition.glsl"

void main()
{
    fragColor = incomingAt(vTexCoords) * transitionUniforms.incomingAlpha * vColor;
}
