// The soft drop shadow under a moving slide, between its inner and outer size.
#include "commonTransition.glsl"

void main()
{
    vec2 p = abs(vLayerPosition);
    vec2 t = smoothstep(transitionUniforms.shadowInnerSize, transitionUniforms.shadowOuterSize, p);
    float shade = (1.0 - t.x) * (1.0 - t.y);
    fragColor = transitionUniforms.shadowColor * shade * vColor.a;
}
