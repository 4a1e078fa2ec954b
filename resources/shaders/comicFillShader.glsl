// Flat washes: every channel quantised to `levels` steps, mixed in by the colour fill (edgeStrength).
#include "commonKernel.glsl"

void main()
{
    vec4 texel = inputAt(texelPosition());
    vec3 rgb = unpremultiplied(texel);
    float levels = max(comicEffectUniforms.levels, 1.0);
    vec3 quantised = floor(rgb * levels + 0.5) / levels;
    fragColor = vec4(mix(rgb, quantised, clamp(comicEffectUniforms.edgeStrength, 0.0, 1.0)) * texel.a, texel.a);
}
