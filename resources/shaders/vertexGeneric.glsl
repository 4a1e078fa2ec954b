// The stage's vertex function: places the vertex on the stage and projects it; hands on the texture
// coordinates, the vertex colour and the position in the mask's space.
#include "commonRecords.glsl"

in vec2 position;
in vec2 texCoords;
in vec4 color;
out vec2 vTexCoords;
out vec4 vColor;
out vec2 vLayerPosition;
out vec2 vMaskPosition;

void main()
{
    vec4 layerPosition = vec4(position, 0.0, 1.0);
    gl_Position = vertexUniforms.viewProjectionMatrix * vertexUniforms.layerToStageMatrix * layerPosition;
    vTexCoords = texCoords;
    vColor = color;
    vLayerPosition = position;
    vMaskPosition = (vertexUniforms.layerToMaskMatrix * layerPosition).xy;
}
