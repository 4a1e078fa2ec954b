// The part of a layer's drop shadow that lies outside the layer, on the tiles around it.
#include "commonFragment.glsl"

void main()
{
    float shade = 1.0 - outsideBand(vMaskPosition - layerUniforms.shadowOffset, layerUniforms.shadowEdgeMin,
                                    layerUniforms.shadowEdgeMax);
    fragColor = layerUniforms.shadowColor * shade * layerUniforms.opacity;
}
