// Route markers: every circle of the record that covers the fragment, in order, each over the ones before
// (a fill over its ring), with a one-pixel soft edge; shaded by the vertex colour's alpha (the marker's
// opacity) and cut by a rectangle or oval mask.
#include "commonFragment.glsl"

void main()
{
    vec4 result = vec4(0.0);
    for (int i = 0; i < circlesUniforms.count; ++i) {
        float r = circleRadius(i);
        float d = distance(vLayerPosition, circleCenter(i));
        float cover = 1.0 - smoothstep(r - 0.5, r + 0.5, d);
        vec4 c = circlesUniforms.colors[i];
        vec4 colour = vec4(c.rgb * c.a, c.a) * cover;
        result = colour + result * (1.0 - colour.a);
    }
    float coverage = shapeMaskCoverage(vMaskPosition);
    fragColor = result * vColor.a * coverage * layerUniforms.opacity;
}
