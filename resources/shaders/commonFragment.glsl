// What every fragment function of the stage receives from vertexGeneric.
#include "commonRecords.glsl"

in vec2 vTexCoords;
in vec4 vColor;
in vec2 vLayerPosition;
in vec2 vMaskPosition;
out vec4 fragColor;

// 0 inside `edgeMin`, 1 outside `edgeMax`, smooth between (per axis, the larger wins).
float outsideBand(vec2 p, vec2 edgeMin, vec2 edgeMax)
{
    vec2 t = smoothstep(edgeMin, edgeMax, abs(p));
    return max(t.x, t.y);
}
