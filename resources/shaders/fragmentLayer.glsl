// A layer with the effects of its variant: every fc_ define switches one part on, so that a layer pays only
// for the effects it has. Colours are premultiplied throughout; the looks work on straight colour.
#include "commonFragment.glsl"
#include "commonChromaKey.glsl"

uniform sampler2D layerTexture;
uniform sampler2D filmTexture;
uniform sampler2D maskTexture;

#if defined(fc_yuvPlanes)
#include "commonYuv.glsl"
// A movie picture drawn from its decoder's 4:2:0 planes, without an RGBA copy: layerTexture holds the luma,
// filtered as any layer's texture is; the chroma is read at its nearest sample, as the conversion pass
// reads it. QUARTER_TURNS clockwise turns take the stored planes to the upright picture that uv runs over.
uniform sampler2D blueChromaPlane;
uniform sampler2D redChromaPlane;

vec4 planesColor(vec2 upright)
{
#if QUARTER_TURNS == 1
    vec2 stored = vec2(upright.y, 1.0 - upright.x);
#elif QUARTER_TURNS == 2
    vec2 stored = vec2(1.0) - upright;
#elif QUARTER_TURNS == 3
    vec2 stored = vec2(1.0 - upright.y, upright.x);
#else
    vec2 stored = upright;
#endif
    ivec2 chromaSize = textureSize(blueChromaPlane, 0);
    ivec2 chroma = clamp(ivec2(floor(stored * vec2(chromaSize))), ivec2(0), chromaSize - 1);
    return vec4(rgbOfYuv(texture(layerTexture, stored).r, texelFetch(blueChromaPlane, chroma, 0).r,
                         texelFetch(redChromaPlane, chroma, 0).r),
                1.0);
}
#endif

void main()
{
    vec2 uv = vTexCoords;
    vec2 p = vLayerPosition;
    vec2 m = vMaskPosition;

#if defined(fc_shouldApplyFilmEffect)
    uv += effectsUniforms.filmJitter;
#endif
#if defined(fc_shouldApplyLensDistortion)
    {
        vec2 c = (uv - effectsUniforms.lensDistortionCenter) * effectsUniforms.lensDistortionAspect;
        float r2 = dot(c, c) / (effectsUniforms.lensDistortionParameters.x * effectsUniforms.lensDistortionParameters.x);
        float k = 1.0 + effectsUniforms.lensDistortionStrength * r2 * effectsUniforms.lensDistortionParameters.y;
        uv = effectsUniforms.lensDistortionCenter + (uv - effectsUniforms.lensDistortionCenter) * k;
    }
#endif
#if defined(fc_yuvPlanes)
    vec4 color = planesColor(uv);
#else
    vec4 color = texture(layerTexture, uv);
#endif
#if defined(fc_shouldApplyLensDistortion)
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        color = vec4(0.0);
#endif
#if defined(fc_yuvPlanes)
    // Opaque: its straight colour is the colour.
    vec3 rgb = color.rgb;
#else
    vec3 rgb = straight(color);
#endif
    float alpha = color.a;

#if defined(fc_shouldApplyChromaKeyEffect)
    {
        float key = applyChromaKey(rgb, alpha);
#if defined(fc_shouldApplyDebugColor)
        rgb = vec3(1.0 - key);
        alpha = 1.0;
#endif
    }
#endif

#if defined(fc_shouldApplyColorCorrection)
    {
        vec3 corrected = (effectsUniforms.colorMatrix * vec4(rgb, 1.0)).rgb;
        corrected = (corrected - 0.5) * (1.0 + effectsUniforms.contrastGamma.x) + 0.5;
        corrected = pow(clamp(corrected, 0.0, 1.0), vec3(1.0 / max(effectsUniforms.colorCorrectionGamma, 1e-3)));
        rgb = mix(rgb, corrected, effectsUniforms.colorCorrectionAmount);
    }
#endif

#if defined(fc_shouldApplyGrayscaleEffect)
    float gray = dot(rgb, effectsUniforms.grayscaleWeights.rgb);
#if defined(fc_shouldApplySepiaEffect)
    // The sepia colour is stored blue first, as the thumbnails' filter reads it too.
    rgb = mix(rgb, gray * effectsUniforms.sepiaColor.zyx,
              effectsUniforms.sepiaAmount * effectsUniforms.sepiaStrength);
#else
    rgb = mix(rgb, vec3(gray), effectsUniforms.grayscaleAmount);
#endif
#endif

#if defined(fc_shouldApplyVignetteEffect)
    {
        // u is 1 on the inner ellipse, v on the outer one; f runs from 0 to 1 between them.
        float u = length(p / max(effectsUniforms.vignetteInnerRadius, vec2(1e-4)));
        float v = length(p / max(effectsUniforms.vignetteOuterRadius, vec2(1e-4)));
        float f = u > 1.0 ? clamp((u - 1.0) / max(u / max(v, 1e-6) - 1.0, 1e-6), 0.0, 1.0) : 0.0;
        rgb *= mix(1.0, effectsUniforms.vignetteInverseFactor, effectsUniforms.vignetteAmount * smoothstep(0.0, 1.0, f));
    }
#endif

#if defined(fc_shouldApplyFilmEffect)
    {
        vec2 grainUV = uv / effectsUniforms.filmGrainScale + effectsUniforms.filmGrainOffset;
        // The grain image repeats over the layer (the sampler clamps, so the repeat is made here).
        float grain = texture(filmTexture, fract(grainUV)).r - 0.5;
        rgb += vec3(grain * effectsUniforms.filmGrainStrength * 0.25);
        vec2 scratchUV = vec2(uv.x + effectsUniforms.filmScratches1, uv.y * 0.25);
        float scratch = texture(filmTexture, fract(scratchUV)).g;
        rgb = mix(rgb, vec3(1.0), scratch * effectsUniforms.filmScratches0 * 0.5);
        vec2 blotchUV = (uv - effectsUniforms.filmBlotchOffset) / (effectsUniforms.filmBlotchSize * effectsUniforms.filmScratches3);
        float blotch = texture(filmTexture, fract(blotchUV * 0.1 + vec2(0.7, 0.23))).b;
        rgb *= 1.0 - blotch * effectsUniforms.filmScratches2;
        rgb *= effectsUniforms.filmFlicker;
    }
#endif

#if defined(fc_shouldApplyVideoEffect)
    {
        // One dark and one bright line per 2 pi times the line width's share.
        float line = 0.5 + 0.5 * cos(p.y * 0.5 / max(effectsUniforms.videoLines1, 1e-4));
        float shade = effectsUniforms.videoLines2 + effectsUniforms.videoLines3 * line;
        rgb *= mix(1.0, shade, effectsUniforms.videoLines0);
        rgb *= effectsUniforms.videoFlicker;
    }
#endif

#if defined(fc_shouldApplyPlaceholderStyle)
    // A placeholder shows its picture pale and grey, so that it reads as a stand-in.
    rgb = mix(vec3(dot(rgb, vec3(0.299, 0.587, 0.114))), vec3(0.8), 0.5);
#endif

    rgb = clamp(rgb, 0.0, 1.0);
#if defined(fc_coversTarget)
    // Drawn only where every fragment lies inside the soft edge and the mask's opacity is 0: both keep
    // the whole fragment.
    float coverage = 1.0;
#else
    // The soft edge of the layer, and the mask (a rectangle of the layer's size without a mask effect).
    // The soft edge has a CPU twin for the plainest export frames (SVExportSoftwareFrameSoftEdge.h): change both.
    float coverage = 1.0 - outsideBand(p, layerUniforms.layerEdgeMin, layerUniforms.layerEdgeMax);
    float inside = 1.0;
#if defined(fc_shouldApplyOvalMask)
    inside = insideOval(m, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#else
    inside = 1.0 - outsideBand(m, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#endif
#if defined(fc_shouldApplyImageMask)
    inside *= texture(maskTexture, vec2(0.5) + vec2(m.x, -m.y) / max(layerUniforms.maskSize, vec2(1.0))).r;
#endif
    coverage *= layerUniforms.maskInverseOpacity + layerUniforms.maskOpacity * inside;
#endif
#if defined(fc_shouldApplyBackgroundRemoval)
    coverage *= texture(maskTexture, vec2(0.5) + vec2(p.x, -p.y) / max(layerUniforms.layerSize, vec2(1.0))).r;
#endif
    vec4 result = vec4(rgb * alpha, alpha) * coverage;

#if defined(fc_shouldApplyRectStroke) || defined(fc_shouldApplyOvalStroke)
    if (isOn(layerUniforms.strokeEnabled)) {
#if defined(fc_shouldApplyOvalStroke)
        float stroke = insideOval(m, layerUniforms.strokeOuterEdgeMin, layerUniforms.strokeOuterEdgeMax) *
                       (1.0 - insideOval(m, layerUniforms.strokeInnerEdgeMin, layerUniforms.strokeInnerEdgeMax));
#else
        float stroke = (1.0 - outsideBand(m, layerUniforms.strokeOuterEdgeMin, layerUniforms.strokeOuterEdgeMax)) *
                       outsideBand(m, layerUniforms.strokeInnerEdgeMin, layerUniforms.strokeInnerEdgeMax);
#endif
        vec4 strokeColor = layerUniforms.strokeColor * stroke;
        result = strokeColor + result * (1.0 - strokeColor.a);
    }
#endif

#if defined(fc_shouldApplyShadow)
    if (isOn(layerUniforms.shadowEnabled)) {
        float shade = 1.0 - outsideBand(m + layerUniforms.shadowOffset, layerUniforms.shadowEdgeMin,
                                        layerUniforms.shadowEdgeMax);
        result += layerUniforms.shadowColor * shade * (1.0 - result.a);
    }
#endif

#if !defined(fc_coversTarget)
    // The editing stage's highlight (zero elsewhere): its colour laid over the layer where the layer covers.
    result.rgb = mix(result.rgb, layerUniforms.layerReserved.rgb * result.a, layerUniforms.layerReserved.a);
#endif

    fragColor = result * layerUniforms.opacity;
}
