// Flat washes: every channel quantised to `levels` steps, blended in by `amount`.
#include "commonKernel.glsl"

void main()
{
    vec4 texel = inputAt(texelPosition());
    vec3 rgb = unpremultiplied(texel);
    float levels = max(comicEffectUniforms.levels, 1.0);
    vec3 quantised = floor(rgb * levels + 0.5) / levels;
    fragColor = vec4(mix(rgb, quantised, comicEffectUniforms.amount) * texel.a, texel.a);
}
