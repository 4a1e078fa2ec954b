// The part of a layer's drop shadow that lies outside the layer, on the tiles around it. The shadow lies
// where the point moved by the offset falls into its band, so it shows displaced against the offset.
#include "commonFragment.glsl"

void main()
{
    float shade = 1.0 - outsideBand(vMaskPosition + layerUniforms.shadowOffset, layerUniforms.shadowEdgeMin,
                                    layerUniforms.shadowEdgeMax);
    fragColor = layerUniforms.shadowColor * shade * layerUniforms.opacity;
}
