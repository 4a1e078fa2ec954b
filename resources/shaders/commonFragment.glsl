// What every fragment function of the stage receives from vertexGeneric.
#include "commonRecords.glsl"

in vec2 vTexCoords;
in vec4 vColor;
in vec2 vLayerPosition;
in vec2 vMaskPosition;
out vec4 fragColor;

// 0 inside `edgeMin`, 1 outside `edgeMax`, smooth between (per axis, the larger wins).
float outsideBand(vec2 p, vec2 edgeMin, vec2 edgeMax)
{
    vec2 t = smoothstep(edgeMin, edgeMax, abs(p));
    return max(t.x, t.y);
}

// 1 inside an ellipse of half-axes between edgeMin and edgeMax, 0 outside, smooth between.
float insideOval(vec2 p, vec2 edgeMin, vec2 edgeMax)
{
    vec2 mid = max((edgeMin + edgeMax) * 0.5, vec2(1e-4));
    float r = length(p / mid);
    float w = max((edgeMax.x - edgeMin.x) * 0.5 / mid.x, 1e-4);
    return 1.0 - smoothstep(1.0 - w, 1.0 + w, r);
}

// The share of a fragment at mask position m that a rectangle or oval mask keeps, by the variant's mask
// switches (all of it without either), weighed by the mask's opacity.
float shapeMaskCoverage(vec2 m)
{
    float inside = 1.0;
#if defined(fc_shouldApplyOvalMask)
    inside = insideOval(m, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#elif defined(fc_shouldApplyRectMask)
    inside = 1.0 - outsideBand(m, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#endif
    return layerUniforms.maskInverseOpacity + layerUniforms.maskOpacity * inside;
}
