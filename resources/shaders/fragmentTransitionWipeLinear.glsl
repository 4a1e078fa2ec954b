// A straight edge sweeps across: the stage position turned by the vertex record's rotationMatrix shows the
// incoming slide below the band from parameters.x to parameters.y (turned y), the outgoing slide above it.
#include "commonTransition.glsl"

void main()
{
    float y = (vertexUniforms.rotationMatrix * vec4(vLayerPosition, 0.0, 1.0)).y;
    vec2 band = transitionUniforms.parameters.xy;
    float outgoing = band.y - band.x > 1e-6 ? smoothstep(band.x, band.y, y) : step(band.y, y);
    fragColor = mix(incomingAt(vTexCoords), outgoingAt(vTexCoords), outgoing);
}
