// The topple in one pass over the stage: the slide standing still and over it the turning one, times its
// colour factor. The turning slide's texture coordinates at a stage point are those of the stage mapped by
// the projective map in the vertex record's rotation matrix (its upper 3 x 3, which the transitions' vertex
// function leaves unused); a point that the slide does not cover maps outside 0 … 1 or behind the viewer.
// The turning slide is the outgoing one, or the incoming one in TURNING_INCOMING; layerSize is half the
// stage, for the turning slide's own layer position.
#include "commonTransition.glsl"

void main()
{
    vec2 uv = vTexCoords;
    vec3 h = mat3(vertexUniforms.rotationMatrix) * vec3(uv, 1.0);
    bool inFront = h.z > 1e-6;
    vec2 turnedAt = inFront ? h.xy / h.z : vec2(-1.0);
    vec2 position = (turnedAt - 0.5) * 2.0 * transitionUniforms.layerSize;
    vec4 map = vec4(1.0, 1.0, 0.0, 0.0);
#if defined(TURNING_INCOMING)
    vec4 still = outgoingAt(uv);
    vec4 turning = slideAt(incomingTexture, turnedAt, position, map, incomingEffects());
#else
    vec4 still = incomingAt(uv);
    vec4 turning = slideAt(outgoingTexture, turnedAt, position, map, outgoingEffects());
#endif
    turning = inFront && insideTexture(turnedAt) > 0.5 ? turning * transitionUniforms.color : vec4(0.0);
    fragColor = (turning + still * (1.0 - turning.a)) * vColor;
}
