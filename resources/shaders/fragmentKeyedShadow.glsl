// The drop shadow of a chroma-keyed layer: the layer's own quads, drawn moved by the shadow's offset, in
// the shadow's colour where the key keeps the picture, so that the keyed-out area casts none. The blur
// radius, in layer units, comes in shadowEdgeMin.x; the blur averages a disc of taps within the quad.
#include "commonFragment.glsl"
#include "commonChromaKey.glsl"

uniform sampler2D layerTexture;

float keptAlpha(vec2 uv)
{
    vec4 c = texture(layerTexture, uv);
    return c.a * (1.0 - chromaKeyOf(hueSaturationLuma(straight(c))));
}

void main()
{
    const int taps = 24;
    vec2 p = vLayerPosition;
    float alpha = keptAlpha(vTexCoords);
    float blur = layerUniforms.shadowEdgeMin.x;
    mat2 layerByScreen = mat2(dFdx(p), dFdy(p));
    if (blur > 0.0 && abs(determinant(layerByScreen)) > 1e-12) {
        // Texture coordinates per layer unit, from the slopes of the quad's two interpolated positions.
        mat2 uvByLayer = mat2(dFdx(vTexCoords), dFdy(vTexCoords)) * inverse(layerByScreen);
        for (int i = 0; i < taps; ++i) {
            float share = (float(i) + 0.5) / float(taps);
            float angle = float(i) * 2.39996323; // the golden angle spreads the taps evenly
            alpha += keptAlpha(vTexCoords + uvByLayer * (vec2(cos(angle), sin(angle)) * sqrt(share) * blur));
        }
        alpha /= float(taps + 1);
    }
    float coverage = (1.0 - outsideBand(p, layerUniforms.layerEdgeMin, layerUniforms.layerEdgeMax)) *
                     shapeMaskCoverage(vMaskPosition);
    fragColor = layerUniforms.shadowColor * alpha * coverage * layerUniforms.opacity;
}
