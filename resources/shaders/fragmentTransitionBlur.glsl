// Both blurred slides in one pass: the incoming one at incomingAlpha over the outgoing one at outgoingAlpha,
// times the vertex colour. A blurred slide may lie on a reduced copy of the stage, read through the bilinear
// sampler by its map (the outgoing slide's in `parameters`, the incoming slide's in `referenceDirection`).
// OUTGOING_ONLY and INCOMING_ONLY leave out the slide that adds nothing to the frame.
#include "commonTransition.glsl"

void main()
{
    vec2 uv = vTexCoords;
#if defined(INCOMING_ONLY)
    vec4 outgoing = vec4(0.0);
#else
    vec4 outgoing =
        slideAt(outgoingTexture, uv, vLayerPosition, transitionUniforms.parameters, outgoingEffects()) * transitionUniforms.outgoingAlpha;
#endif
#if defined(OUTGOING_ONLY)
    fragColor = outgoing * vColor;
#else
    vec4 incoming = slideAt(incomingTexture, uv, vLayerPosition, transitionUniforms.referenceDirection, incomingEffects()) *
                    transitionUniforms.incomingAlpha;
    fragColor = (incoming + outgoing * (1.0 - incoming.a)) * vColor;
#endif
}
