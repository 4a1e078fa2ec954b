// The route line: its stroked picture, shaded by the vertex colour (the route's opacity there) and cut by
// a rectangle or oval mask.
#include "commonFragment.glsl"

uniform sampler2D colorTexture;

void main()
{
    float inside = 1.0;
#if defined(fc_shouldApplyOvalMask)
    inside = insideOval(vMaskPosition, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#elif defined(fc_shouldApplyRectMask)
    inside = 1.0 - outsideBand(vMaskPosition, layerUniforms.maskEdgeMin, layerUniforms.maskEdgeMax);
#endif
    float coverage = layerUniforms.maskInverseOpacity + layerUniforms.maskOpacity * inside;
    fragColor = texture(colorTexture, vTexCoords) * vColor * coverage * layerUniforms.opacity;
}
