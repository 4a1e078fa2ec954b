// The input's alpha into a one-channel target, the input placed at (offsetX, offsetY); zero around it.
#include "commonKernel.glsl"

void main()
{
    ivec2 p = texelPosition() - ivec2(int(copyAlphaUniforms.offsetX), int(copyAlphaUniforms.offsetY));
    bool inside = p.x >= 0 && p.y >= 0 && p.x < int(copyAlphaUniforms.width) && p.y < int(copyAlphaUniforms.height);
    fragColor = vec4(inside ? texelFetch(inputTexture, p, 0).a : 0.0, 0.0, 0.0, 1.0);
}
