// A textured quad, tinted by the vertex colour (premultiplied).
#include "commonFragment.glsl"

uniform sampler2D colorTexture;

void main()
{
    fragColor = texture(colorTexture, vTexCoords) * vColor;
}
