// A picture tube switched off and on: rows wobble (brokenTubeWobble: strength, amplitude, two
// frequencies), the picture keeps brokenTubeCollapseFactors.zw of the stage's width and height round
// the centre xy, brightened by color.rgb; a glowing line of brokenTubeCollapseValue marks the collapse.
// The variants leave out what a frame's values make nothing of: ONLY_OUTGOING or ONLY_INCOMING (the other
// slide's weight is 0), WITHOUT_WOBBLE and WITHOUT_GLOW.
#include "commonTransition.glsl"

vec4 picture(vec2 at)
{
#if defined(ONLY_OUTGOING)
    return outgoingAt(at) * transitionUniforms.outgoingAlpha;
#elif defined(ONLY_INCOMING)
    return incomingAt(at) * transitionUniforms.incomingAlpha;
#else
    return blended(at);
#endif
}

void main()
{
    vec4 w = transitionUniforms.brokenTubeWobble;
    vec4 f = transitionUniforms.brokenTubeCollapseFactors;
    vec2 uv = vTexCoords;
#if !defined(WITHOUT_WOBBLE)
    uv.x += w.y * sin(uv.y * w.z + w.w * w.y) * w.x;
#endif
    vec2 extent = max(f.zw, vec2(1e-4));
    vec2 at = f.xy + (uv - f.xy) / extent;
    vec4 seen = picture(at) * insideTexture(at);
    vec3 bright = min(seen.rgb * transitionUniforms.color.rgb, vec3(seen.a));
#if defined(WITHOUT_GLOW)
    fragColor = vec4(bright, seen.a);
#else
    float line = transitionUniforms.brokenTubeCollapseValue * exp(-abs(uv.y - f.y) / max(extent.y, 0.002) * 4.0) *
                 insideTexture(at + vec2(0.0, f.y - at.y));
    float glow = clamp(line * transitionUniforms.brokenTubeCollapse1, 0.0, 1.0);
    fragColor = vec4(mix(bright, vec3(seen.a), glow), seen.a);
#endif
}
