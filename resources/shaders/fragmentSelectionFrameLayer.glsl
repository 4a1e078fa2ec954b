// The selection frame around the layer: a black-edged band with round handles at corners and sides.
#include "commonFragment.glsl"

void main()
{
    vec2 p = vLayerPosition;
    float band = outsideBand(p, selectionUniforms.innerEdgeMin, selectionUniforms.innerEdgeMax) *
                 (1.0 - outsideBand(p, selectionUniforms.outerEdgeMin, selectionUniforms.outerEdgeMax));
    float frame = outsideBand(p, selectionUniforms.layerEdgeMin, selectionUniforms.layerEdgeMax) *
                  (1.0 - outsideBand(p, selectionUniforms.frameEdgeMin, selectionUniforms.frameEdgeMax));
    vec4 result = selectionUniforms.edgeColor * band + selectionUniforms.frameColor * frame * (1.0 - band);
    for (int i = 0; i < min(selectionUniforms.handleCount, 32); ++i) {
        float d = distance(p, handleCenter(i));
        float inner = 1.0 - smoothstep(selectionUniforms.handleInnerRadius.x, selectionUniforms.handleInnerRadius.y, d);
        float outer = 1.0 - smoothstep(selectionUniforms.handleOuterRadius.x, selectionUniforms.handleOuterRadius.y, d);
        result = mix(result, selectionUniforms.edgeColor, outer);
        result = mix(result, selectionUniforms.frameColor, inner);
    }
    fragColor = result;
}
