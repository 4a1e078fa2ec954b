// One slide of a transition that moves the slides through space, on geometry of its own: the outgoing
// stage texture (sideSelector.x) or the incoming one (sideSelector.y) with its slide effects, times the
// colour factor (shade, and opacity in alpha). With SHADOW the extended quad carries the slide over its
// soft drop shadow in one pass.
#include "commonTransition.glsl"

void main()
{
    vec2 side = transitionUniforms.sideSelector;
    vec4 slide = side.x > 0.5 ? outgoingAt(vTexCoords) : incomingAt(vTexCoords);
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
