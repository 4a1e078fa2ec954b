// The selection frame: a black-edged band with round handles at corners and sides, at a position in the
// layer's or the mask's own space.
#include "commonFragment.glsl"

vec4 selectionFrame(vec2 p)
{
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
    return result;
}
