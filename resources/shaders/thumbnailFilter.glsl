// The chroma key, colour correction, grayscale and sepia of a layer applied to its thumbnail, in the order
// the stage applies them.
#include "commonKernel.glsl"
#include "commonChromaKey.glsl"

void main()
{
    vec4 texel = inputAt(texelPosition());
    vec3 rgb = unpremultiplied(texel);
    float alpha = texel.a;
    if (isOn(effectsUniforms.chromaKeyEnabled))
        applyChromaKey(rgb, alpha);
    if (isOn(effectsUniforms.colorCorrectionEnabled)) {
        vec3 corrected = (effectsUniforms.colorMatrix * vec4(rgb, 1.0)).rgb;
        float contrast = effectsUniforms.contrastGamma.x;
        corrected = (corrected - 0.5) * (1.0 + contrast) + 0.5;
        corrected = pow(clamp(corrected, 0.0, 1.0), vec3(1.0 / max(effectsUniforms.colorCorrectionGamma, 1e-3)));
        rgb = mix(rgb, corrected, effectsUniforms.colorCorrectionAmount);
    }
    if (isOn(effectsUniforms.grayscaleEnabled)) {
        float luma = clamp(dot(rgb, effectsUniforms.grayscaleWeights.rgb), 0.0, 1.0);
        if (isOn(effectsUniforms.sepiaEnabled)) {
            // The sepia colour is stored blue first.
            vec3 sepia = clamp(luma * effectsUniforms.sepiaColor.zyx * effectsUniforms.sepiaStrength, 0.0, 1.0);
            rgb = mix(rgb, sepia, effectsUniforms.sepiaAmount);
        } else {
            rgb = mix(rgb, vec3(luma), effectsUniforms.grayscaleAmount);
        }
    }
    fragColor = vec4(clamp(rgb, 0.0, 1.0) * alpha, alpha);
}
