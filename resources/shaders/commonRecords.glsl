// The per-draw records (std140 uniform blocks), byte for byte the C++ records of SVMetalUniforms.h.
// One-byte bools on the C++ side are read as the low byte of a 32-bit word: use isOn().

bool isOn(uint word)
{
    return (word & 0xFFu) != 0u;
}

layout(std140) uniform VertexUniforms
{
    mat4 layerToStageMatrix;
    mat4 layerToMaskMatrix;
    mat4 viewProjectionMatrix;
    mat4 rotationMatrix;
} vertexUniforms;

layout(std140) uniform LayerUniforms
{
    vec2 layerSize;
    float opacity;
    vec2 layerEdgeMin;
    vec2 layerEdgeMax;
    vec2 maskSize;
    float maskInverseOpacity;
    float maskOpacity;
    vec2 maskEdgeMin;
    vec2 maskEdgeMax;
    uint strokeEnabled;
    vec2 strokeInnerEdgeMin;
    vec2 strokeInnerEdgeMax;
    vec2 strokeOuterEdgeMin;
    vec2 strokeOuterEdgeMax;
    vec4 strokeColor;
    uint shadowEnabled;
    vec2 shadowEdgeMin;
    vec2 shadowEdgeMax;
    vec2 shadowOffset;
    vec4 shadowColor;
    vec4 layerReserved;
} layerUniforms;

layout(std140) uniform EffectsUniforms
{
#include "commonEffectsMembers.glsl"
} effectsUniforms;

layout(std140) uniform TransitionUniforms
{
    float outgoingAlpha;
    float incomingAlpha;
    vec2 sideSelector;
    vec4 color;
    vec4 parameters;
    float aspectRatio;
    vec4 referenceDirection;
    vec4 sweepDirection;
    float sectorSelector0;
    float sectorSelector1;
    float sectorSelector2;
    float sectorSelector3;
    vec4 brokenTubeWobble;
    float brokenTubeScale;
    float brokenTubeCollapse0;
    float brokenTubeCollapse1;
    float brokenTubeCollapseValue;
    vec4 brokenTubeCollapseFactors;
    vec4 curlLine;
    vec2 curlCenter;
    float curlAngle;
    float curlParameter;
    float curlShadowParameter;
    vec4 shadowColor;
    vec2 shadowInnerSize;
    vec2 shadowOuterSize;
    vec2 layerSize;
} transitionUniforms;

layout(std140) uniform SelectionUniforms
{
    vec4 edgeColor;
    vec4 frameColor;
    vec2 innerEdgeMin;
    vec2 innerEdgeMax;
    vec2 outerEdgeMin;
    vec2 outerEdgeMax;
    vec2 layerEdgeMin;
    vec2 layerEdgeMax;
    vec2 frameEdgeMin;
    vec2 frameEdgeMax;
    vec2 viewEdgeMin;
    vec2 viewEdgeMax;
    vec2 dashSize;
    vec2 reserved;
    vec2 handleInnerRadius;
    vec2 handleOuterRadius;
    vec4 handleCenterPairs[16]; // two vec2 handle centres per entry: std140 pads vec2 arrays to 16 bytes
    int handleCount;
} selectionUniforms;

layout(std140) uniform DashedRoundRectUniforms
{
    vec4 color;
    vec4 halfSizes;
    vec4 dashPeriodAndGap;
    vec4 upperCornerCentres;
    vec4 lowerCornerCentres;
    float cornerRadius;
    float innerCornerRadius;
} dashedRoundRectUniforms;

layout(std140) uniform ComicEffectUniforms
{
    vec4 edgeWeights;
    float levels;
    float edgeStrength;
    float edgeThreshold;
    float smoothness;
    float amount;
} comicEffectUniforms;

layout(std140) uniform SeparatedBilateralBlurUniforms
{
    ivec2 minimum;
    ivec2 maximum;
    ivec2 direction;
    int radius;
    int step;
    float sigma;
    float threshold;
} bilateralUniforms;

layout(std140) uniform CirclesUniforms
{
    vec4 colors[64];
    vec4 centerPairs[32]; // two vec2 centres per entry
    vec4 radiusPairs[32]; // two (r, r) per entry
    int count;
} circlesUniforms;

layout(std140) uniform CopyAlphaChannelUniforms
{
    uint width;
    uint height;
    uint offsetX;
    uint offsetY;
} copyAlphaUniforms;

layout(std140) uniform ShadowUniforms
{
    vec4 color;
} shadowUniforms;

layout(std140) uniform DebugMipmapUniforms
{
    vec4 color;
    float stride;
} debugMipmapUniforms;

vec2 handleCenter(int i)
{
    vec4 pair = selectionUniforms.handleCenterPairs[i / 2];
    return (i % 2) == 0 ? pair.xy : pair.zw;
}

vec2 circleCenter(int i)
{
    vec4 pair = circlesUniforms.centerPairs[i / 2];
    return (i % 2) == 0 ? pair.xy : pair.zw;
}

float circleRadius(int i)
{
    vec4 pair = circlesUniforms.radiusPairs[i / 2];
    return (i % 2) == 0 ? pair.x : pair.z;
}
