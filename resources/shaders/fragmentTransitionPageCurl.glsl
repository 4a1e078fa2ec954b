// The outgoing page turns away along the curl line; the incoming one lies beneath.
#include "commonTransition.glsl"

void main()
{
    vec2 d = (vTexCoords - transitionUniforms.curlCenter) * vec2(transitionUniforms.aspectRatio, 1.0);
    float side = dot(d, transitionUniforms.curlLine.xy);
    float shade = 1.0 - transitionUniforms.curlShadowParameter * exp(-abs(side) / max(transitionUniforms.curlParameter, 1e-4));
    vec4 under = incomingAt(vTexCoords) * shade;
    fragColor = side < 0.0 ? outgoingAt(vTexCoords) : under;
}
