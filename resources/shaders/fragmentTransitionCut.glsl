// The outgoing slide until the cut, then the incoming one.
#include "commonTransition.glsl"

void main()
{
    fragColor = transitionUniforms.incomingAlpha >= 0.5 ? incomingAt(vTexCoords) : outgoingAt(vTexCoords);
}
