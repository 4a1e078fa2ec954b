// Rows shift by the wobble and the picture collapses towards its middle line.
#include "commonTransition.glsl"

void main()
{
    vec4 w = transitionUniforms.brokenTubeWobble;
    vec2 uv = vTexCoords;
    uv.x += w.x * sin(uv.y * w.y + w.z) * w.w;
    float collapse = max(transitionUniforms.brokenTubeCollapseValue, 1e-4);
    uv.y = 0.5 + (uv.y - 0.5) / collapse;
    float visible = step(0.0, uv.y) * step(uv.y, 1.0);
    fragColor = blended(uv) * visible * transitionUniforms.brokenTubeScale;
}
