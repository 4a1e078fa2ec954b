// Both blurred slides in one pass: the incoming one at incomingAlpha over the outgoing one at outgoingAlpha,
// times the vertex colour. A blurred slide may lie on a reduced copy of the stage, read through the bilinear
// sampler by its map (the outgoing slide's in `parameters`, the incoming slide's in `referenceDirection`).
// OUTGOING_ONLY and INCOMING_ONLY leave out the slide that adds nothing to the frame; OUTGOING_AS_IS and
// INCOMING_AS_IS read a slide blurred at the stage's size where the frame is (its map is the identity).
#include "commonTransition.glsl"

#if defined(OUTGOING_AS_IS)
#define outgoingMap vec4(1.0, 1.0, 0.0, 0.0)
#else
#define outgoingMap transitionUniforms.parameters
#endif
#if defined(INCOMING_AS_IS)
#define incomingMap vec4(1.0, 1.0, 0.0, 0.0)
#else
#define incomingMap transitionUniforms.referenceDirection
#endif

void main()
{
    vec2 uv = vTexCoords;
#if defined(INCOMING_ONLY)
    vec4 outgoing = vec4(0.0);
#else
    vec4 outgoing =
        slideAt(outgoingTexture, uv, vLayerPosition, outgoingMap, outgoingEffects()) * transitionUniforms.outgoingAlpha;
#endif
#if defined(OUTGOING_ONLY)
    fragColor = outgoing * vColor;
#else
    vec4 incoming = slideAt(incomingTexture, uv, vLayerPosition, incomingMap, incomingEffects()) *
                    transitionUniforms.incomingAlpha;
    fragColor = (incoming + outgoing * (1.0 - incoming.a)) * vColor;
#endif
}
