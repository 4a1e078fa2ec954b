// The two stage textures of a transition and the slide effects of each side. The incoming slide's
// effects arrive in effectsUniforms (fragment record 1), the outgoing slide's in record 0; a single-texture
// draw hands its one slide's effects in record 0 with its texture at unit 0.
#include "commonFragment.glsl"

layout(std140) uniform OutgoingEffectsUniforms
{
#include "commonEffectsMembers.glsl"
} outgoingEffectsUniforms;

uniform sampler2D outgoingTexture;
uniform sampler2D incomingTexture;
uniform sampler2D filmEffectTexture;

struct SlideEffects {
    bool grayscaleEnabled;
    float grayscaleAmount;
    vec3 grayscaleWeights;
    bool sepiaEnabled;
    float sepiaStrength;
    vec3 sepiaColor;
    bool vignetteEnabled;
    float vignetteAmount;
    float vignetteFactor;
    vec2 vignetteInnerRadius;
    vec2 vignetteOuterRadius;
    bool filmEnabled;
    float filmGrainStrength;
    vec2 filmGrainScale;
    vec2 filmGrainOffset;
    vec4 filmScratches;
    vec2 filmBlotchOffset;
    vec2 filmBlotchSize;
    vec2 filmJitter;
    float filmFlicker;
    bool videoEnabled;
    vec4 videoLines;
    float videoFlicker;
};

// GLSL passes no uniform block to a function: both blocks are copied into the same struct.
#define SLIDE_EFFECTS(u) SlideEffects(isOn(u.grayscaleEnabled), u.grayscaleAmount, u.grayscaleWeights.rgb, isOn(u.sepiaEnabled), u.sepiaStrength, u.sepiaColor.rgb, isOn(u.vignetteEnabled), u.vignetteAmount, u.vignetteFactor, u.vignetteInnerRadius, u.vignetteOuterRadius, isOn(u.filmEnabled), u.filmGrainStrength, u.filmGrainScale, u.filmGrainOffset, vec4(u.filmScratches0, u.filmScratches1, u.filmScratches2, u.filmScratches3), u.filmBlotchOffset, u.filmBlotchSize, u.filmJitter, u.filmFlicker, isOn(u.videoEnabled), vec4(u.videoLines0, u.videoLines1, u.videoLines2, u.videoLines3), u.videoFlicker)

SlideEffects outgoingEffects()
{
    return SLIDE_EFFECTS(outgoingEffectsUniforms);
}

SlideEffects incomingEffects()
{
    return SLIDE_EFFECTS(effectsUniforms);
}

// The vignette darkens between the inner and the outer ellipse (stage units round the slide's centre).
float vignetteShade(SlideEffects e, vec2 stagePosition)
{
    float inner = length(stagePosition / max(e.vignetteInnerRadius, vec2(1e-3)));
    if (inner <= 1.0)
        return 1.0;
    float outer = length(stagePosition / max(e.vignetteOuterRadius, vec2(1e-3)));
    // Along the ray from the centre the inner edge lies at 1 / inner of the way here, the outer at 1 / outer.
    float t = smoothstep(1.0 / inner, 1.0 / max(outer, 1e-6), 1.0);
    return mix(1.0, 1.0 - e.vignetteFactor * t, e.vignetteAmount);
}

// A premultiplied colour of a slide at `uv` with its slide effects.
vec4 withSlideEffects(vec4 c, vec2 uv, vec2 stagePosition, SlideEffects e)
{
#if defined(tc_withoutSlideEffects)
    return vec4(clamp(c.rgb, vec3(0.0), vec3(c.a)), c.a);
#else
    vec3 rgb = c.rgb;
    if (e.grayscaleEnabled) {
        float luma = dot(rgb, e.grayscaleWeights);
        vec3 gray = e.sepiaEnabled ? mix(vec3(luma), luma * e.sepiaColor, e.sepiaStrength) : vec3(luma);
        rgb = mix(rgb, gray, clamp(e.grayscaleAmount, 0.0, 1.0));
    }
    if (e.vignetteEnabled)
        rgb *= vignetteShade(e, stagePosition);
    if (e.filmEnabled) {
        float grain = texture(filmEffectTexture, uv * e.filmGrainScale + e.filmGrainOffset).r - 0.5;
        float scratch = texture(filmEffectTexture, vec2(uv.x * 0.5 + e.filmScratches.y, uv.y * 0.05)).g;
        float blotch = texture(filmEffectTexture, (uv - e.filmBlotchOffset) / e.filmBlotchSize * 0.25).b;
        rgb += vec3(grain * e.filmGrainStrength * 0.1 + scratch * e.filmScratches.x * 0.3) * c.a;
        rgb *= 1.0 - blotch * e.filmScratches.z * 0.5;
        rgb *= e.filmFlicker;
    }
    if (e.videoEnabled) {
        float line = 0.5 + 0.5 * sin(gl_FragCoord.y * max(e.videoLines.y, 0.5));
        rgb = mix(rgb, rgb * (e.videoLines.z + e.videoLines.w * line), e.videoLines.x);
        rgb *= e.videoFlicker;
    }
    return vec4(clamp(rgb, vec3(0.0), vec3(c.a)), c.a);
#endif
}

// A slide at its texture coordinates `uv` and layer position `position` (where its vignette centres), read
// from a texture that may cover more or less than the slide (a reduced copy with margins): `map` takes uv to
// the texture's coordinates (scale in xy, offset in zw); the effects see the slide's own coordinates.
vec4 slideAt(sampler2D slide, vec2 uv, vec2 position, vec4 map, SlideEffects e)
{
#if defined(tc_withoutSlideEffects)
    vec2 at = uv;
#else
    vec2 at = e.filmEnabled ? uv + e.filmJitter : uv;
#endif
    return withSlideEffects(texture(slide, at * map.xy + map.zw), uv, position, e);
}

vec4 slideAt(sampler2D slide, vec2 uv, SlideEffects e)
{
    return slideAt(slide, uv, vLayerPosition, vec4(1.0, 1.0, 0.0, 0.0), e);
}

vec4 outgoingAt(vec2 uv)
{
    return slideAt(outgoingTexture, uv, outgoingEffects());
}

vec4 incomingAt(vec2 uv)
{
    return slideAt(incomingTexture, uv, incomingEffects());
}

// Outside the stage texture nothing is drawn (the margins of the extended quad, shifted coordinates).
float insideTexture(vec2 uv)
{
    return step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
}

vec4 blended(vec2 uv)
{
    return outgoingAt(uv) * transitionUniforms.outgoingAlpha + incomingAt(uv) * transitionUniforms.incomingAlpha;
}
