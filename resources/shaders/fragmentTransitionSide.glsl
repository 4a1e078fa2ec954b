// One slide of a transition that moves the slides through space, on geometry of its own: the outgoing
// stage texture (variant OUTGOING) or the incoming one (INCOMING) with its slide effects, times the colour
// factor (shade, and opacity in alpha). With SHADOW a quad round the slide carries the slide over its soft
// drop shadow in one pass.
#include "commonTransition.glsl"

void main()
{
#if defined(OUTGOING)
    vec4 slide = outgoingAt(vTexCoords);
#else
    vec4 slide = incomingAt(vTexCoords);
#endif
    slide *= insideTexture(vTexCoords) * transitionUniforms.color;
#ifdef SHADOW
    vec2 t = smoothstep(transitionUniforms.shadowInnerSize, transitionUniforms.shadowOuterSize, abs(vLayerPosition));
    float shade = (1.0 - t.x) * (1.0 - t.y);
    vec4 shadow = transitionUniforms.shadowColor * shade * clamp(transitionUniforms.color.a, 0.0, 1.0);
    fragColor = slide + shadow * (1.0 - slide.a);
#else
    fragColor = slide;
#endif
}
