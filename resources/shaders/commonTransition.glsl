// The two stage textures of a transition and the slide effects of each side.
#include "commonFragment.glsl"

uniform sampler2D outgoingTexture;
uniform sampler2D incomingTexture;

vec4 outgoingAt(vec2 uv)
{
    return texture(outgoingTexture, uv);
}

vec4 incomingAt(vec2 uv)
{
    return texture(incomingTexture, uv);
}

vec4 blended(vec2 uv)
{
    return outgoingAt(uv) * transitionUniforms.outgoingAlpha + incomingAt(uv) * transitionUniforms.incomingAlpha;
}
