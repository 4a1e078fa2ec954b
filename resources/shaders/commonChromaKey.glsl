// The chroma key's reading of a colour, shared by the layer and by the shadow the keyed layer casts.
// Needs the effects record (commonRecords.glsl).

vec3 straight(vec4 c)
{
    return c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
}

// 1 inside the trapezoid r (rise from r.x to r.y, fall from r.z to r.w), 0 outside.
float inRange(float v, vec4 r)
{
    return smoothstep(r.x, r.y, v) * (1.0 - smoothstep(r.z, r.w, v));
}

// Hue (0 ... 1), saturation and luma of a straight colour.
vec3 hueSaturationLuma(vec3 c)
{
    float high = max(c.r, max(c.g, c.b));
    float low = min(c.r, min(c.g, c.b));
    float chroma = high - low;
    float hue = 0.0;
    if (chroma > 0.0) {
        if (high == c.r)
            hue = mod((c.g - c.b) / chroma, 6.0);
        else if (high == c.g)
            hue = (c.b - c.r) / chroma + 2.0;
        else
            hue = (c.r - c.g) / chroma + 4.0;
        hue /= 6.0;
    }
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    float saturation = high > 0.0 ? chroma / high : 0.0;
    return vec3(hue, saturation, luma);
}

// How much of a colour of that hue, saturation and luma the key takes away: 1 keyed out, 0 kept.
float chromaKeyOf(vec3 hsl)
{
    return inRange(hsl.x, effectsUniforms.chromaKeyHueRange) *
           inRange(hsl.y, effectsUniforms.chromaKeySaturationRange) *
           inRange(hsl.z, effectsUniforms.chromaKeyLumaRange);
}

// Takes away what the key keys out and turns the spill around it to the despill colour's tone at the luma
// of the pixel; answers the key.
float applyChromaKey(inout vec3 rgb, inout float alpha)
{
    vec3 hsl = hueSaturationLuma(rgb);
    float key = chromaKeyOf(hsl);
    float spill = inRange(hsl.x, effectsUniforms.chromaKeyHueDespillRange) *
                  inRange(hsl.y, effectsUniforms.chromaKeySaturationDespillRange) *
                  inRange(hsl.z, effectsUniforms.chromaKeyLumaDespillRange) * (1.0 - key);
    vec3 despilled = hsl.z * straight(effectsUniforms.chromaKeyDespillColor);
    rgb = mix(rgb, despilled, clamp(spill * effectsUniforms.chromaKeyDespillFactor, 0.0, 1.0));
    alpha *= 1.0 - key;
    return key;
}
