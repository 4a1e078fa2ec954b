// Ink outlines over quantised colours: a Sobel edge of the weighted luminance darkens the quantised colour.
#include "commonKernel.glsl"

float luma(ivec2 p)
{
    return dot(unpremultiplied(inputAt(p)), comicEffectUniforms.edgeWeights.rgb);
}

void main()
{
    ivec2 p = texelPosition();
    float gx = luma(p + ivec2(1, -1)) + 2.0 * luma(p + ivec2(1, 0)) + luma(p + ivec2(1, 1)) -
               luma(p + ivec2(-1, -1)) - 2.0 * luma(p + ivec2(-1, 0)) - luma(p + ivec2(-1, 1));
    float gy = luma(p + ivec2(-1, 1)) + 2.0 * luma(p + ivec2(0, 1)) + luma(p + ivec2(1, 1)) -
               luma(p + ivec2(-1, -1)) - 2.0 * luma(p + ivec2(0, -1)) - luma(p + ivec2(1, -1));
    float gradient = length(vec2(gx, gy)) * comicEffectUniforms.edgeThreshold;
    float edge = smoothstep(0.5 - comicEffectUniforms.smoothness, 0.5 + comicEffectUniforms.smoothness, gradient);
    vec4 texel = inputAt(p);
    vec3 rgb = unpremultiplied(texel);
    float levels = max(comicEffectUniforms.levels, 1.0);
    vec3 quantised = floor(rgb * levels + 0.5) / levels;
    vec3 inked = quantised * (1.0 - edge * comicEffectUniforms.edgeStrength);
    fragColor = vec4(mix(rgb, inked, comicEffectUniforms.amount) * texel.a, texel.a);
}
