// Both slides, weighted by their alphas.
#include "commonTransition.glsl"

void main()
{
    fragColor = blended(vTexCoords);
}
