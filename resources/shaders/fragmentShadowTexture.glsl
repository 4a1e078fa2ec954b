// A pre-rendered one-channel shadow (a text's own shape, blurred) in the shadow's colour.
#include "commonFragment.glsl"

uniform sampler2D layerTexture;

void main()
{
    fragColor = shadowUniforms.color * texture(layerTexture, vTexCoords).r * layerUniforms.opacity;
}
