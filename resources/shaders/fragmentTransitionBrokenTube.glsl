// A picture tube switched off and on: rows wobble (brokenTubeWobble: strength, amplitude, two
// frequencies), the picture keeps brokenTubeCollapseFactors.zw of the stage's width and height round
// the centre xy, brightened by color.rgb; a glowing line of brokenTubeCollapseValue marks the collapse.
#include "commonTransition.glsl"

void main()
{
    vec4 w = transitionUniforms.brokenTubeWobble;
    vec4 f = transitionUniforms.brokenTubeCollapseFactors;
    vec2 uv = vTexCoords;
    uv.x += w.y * sin(uv.y * w.z + w.w * w.y) * w.x;
    vec2 extent = max(f.zw, vec2(1e-4));
    vec2 at = f.xy + (uv - f.xy) / extent;
    vec4 picture = blended(at) * insideTexture(at);
    vec3 bright = min(picture.rgb * transitionUniforms.color.rgb, vec3(picture.a));
    float line = transitionUniforms.brokenTubeCollapseValue * exp(-abs(uv.y - f.y) / max(extent.y, 0.002) * 4.0) *
                 insideTexture(at + vec2(0.0, f.y - at.y));
    float glow = clamp(line * transitionUniforms.brokenTubeCollapse1, 0.0, 1.0);
    fragColor = vec4(mix(bright, vec3(picture.a), glow), picture.a);
}
