// The route line: its stroked picture, shaded by the vertex colour (the route's opacity there) and cut by
// a rectangle or oval mask.
#include "commonFragment.glsl"

uniform sampler2D colorTexture;

void main()
{
    float coverage = shapeMaskCoverage(vMaskPosition);
    fragColor = texture(colorTexture, vTexCoords) * vColor * coverage * layerUniforms.opacity;
}
