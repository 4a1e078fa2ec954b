// Ink over flat colours. inputTexture holds the smoothed colours, blurredTexture a wider blur of them: where
// the smoothed luminance falls below the blurred one (the dark side of an edge) ink is laid on, past a dead
// zone that keeps noise out. Areas darker than the fill level become solid ink. The colours are quantised
// to `levels` steps, mixed in by the colour fill.
#include "commonKernel.glsl"

uniform sampler2D blurredTexture;

float luma(vec4 texel)
{
    return dot(unpremultiplied(texel), comicEffectUniforms.edgeWeights.rgb);
}

void main()
{
    ivec2 p = texelPosition();
    vec4 texel = inputAt(p);
    ivec2 size = textureSize(blurredTexture, 0);
    vec4 blurred = texelFetch(blurredTexture, clamp(p, ivec2(0), size - 1), 0);
    float l = luma(texel);
    float difference = luma(blurred) - l;
    float ink = clamp((difference - comicEffectUniforms.smoothness) * comicEffectUniforms.edgeThreshold, 0.0, 1.0);
    if (l < comicEffectUniforms.amount)
        ink = 1.0;
    vec3 rgb = unpremultiplied(texel);
    float levels = max(comicEffectUniforms.levels, 1.0);
    vec3 quantised = floor(rgb * levels + 0.5) / levels;
    vec3 colour = mix(rgb, quantised, clamp(comicEffectUniforms.edgeStrength, 0.0, 1.0));
    fragColor = vec4(colour * (1.0 - ink) * texel.a, texel.a);
}
