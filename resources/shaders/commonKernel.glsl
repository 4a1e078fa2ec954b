// What the full-screen kernels share: the input at texture unit 0, one output texel per fragment.
#include "commonRecords.glsl"

uniform sampler2D inputTexture;
out vec4 fragColor;

ivec2 texelPosition()
{
    return ivec2(gl_FragCoord.xy);
}

vec4 inputAt(ivec2 p)
{
    ivec2 size = textureSize(inputTexture, 0);
    return texelFetch(inputTexture, clamp(p, ivec2(0), size - 1), 0);
}

vec3 unpremultiplied(vec4 c)
{
    return c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
}
