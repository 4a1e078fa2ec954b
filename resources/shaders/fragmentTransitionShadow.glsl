// A moving slide with its drop shadow, drawn over the extended quad: the slide inside layerSize (half
// sizes round its centre, slide units), under it a shadow of shadowColor fading from shadowInnerSize to
// shadowOuterSize.
#include "commonTransition.glsl"

void main()
{
    vec2 p = abs(vLayerPosition);
    vec2 t = smoothstep(transitionUniforms.shadowInnerSize, transitionUniforms.shadowOuterSize + 1e-5, p);
    vec4 shadow = transitionUniforms.shadowColor * (1.0 - t.x) * (1.0 - t.y);
    float onSlide = step(p.x, transitionUniforms.layerSize.x) * step(p.y, transitionUniforms.layerSize.y);
    vec4 slide = outgoingAt(vTexCoords) * insideTexture(vTexCoords) * onSlide * transitionUniforms.color;
    fragColor = (slide + shadow * (1.0 - slide.a)) * vColor.a;
}
