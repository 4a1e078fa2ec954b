// Both blurred slides in one pass: the incoming one at incomingAlpha over the outgoing one at outgoingAlpha,
// times the vertex colour. A blurred slide may lie on a reduced copy of the stage, read through the bilinear
// sampler by its map (the outgoing slide's in `parameters`, the incoming slide's in `referenceDirection`).
// OUTGOING_ONLY and INCOMING_ONLY leave out the slide that adds nothing to the frame; OUTGOING_AS_IS and
// INCOMING_AS_IS read a slide blurred at the stage's size where the frame is (its map is the identity);
// OUTGOING_AT_TEXELS and INCOMING_AT_TEXELS add that the frame's pixels lie on that slide's texel centres one
// to one, so that without slide effects (no film jitter moves the read) the texel under each pixel is fetched
// as it is: what the bilinear read would return there.
#include "commonTransition.glsl"

#if defined(tc_withoutSlideEffects)
vec4 texelAt(sampler2D slide, vec2 uv, SlideEffects e)
{
    ivec2 size = textureSize(slide, 0);
    ivec2 texel = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
    return withSlideEffects(texelFetch(slide, texel, 0), uv, vLayerPosition, e);
}
#endif

#if defined(OUTGOING_AT_TEXELS) && defined(tc_withoutSlideEffects)
#define outgoingRead(e) texelAt(outgoingTexture, uv, e)
#else
#define outgoingRead(e) slideAt(outgoingTexture, uv, vLayerPosition, outgoingMap, e)
#endif
#if defined(INCOMING_AT_TEXELS) && defined(tc_withoutSlideEffects)
#define incomingRead(e) texelAt(incomingTexture, uv, e)
#else
#define incomingRead(e) slideAt(incomingTexture, uv, vLayerPosition, incomingMap, e)
#endif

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
    vec4 outgoing = outgoingRead(outgoingEffects()) * transitionUniforms.outgoingAlpha;
#endif
#if defined(OUTGOING_ONLY)
    fragColor = outgoing * vColor;
#else
    vec4 incoming = incomingRead(incomingEffects()) * transitionUniforms.incomingAlpha;
    fragColor = (incoming + outgoing * (1.0 - incoming.a)) * vColor;
#endif
}
