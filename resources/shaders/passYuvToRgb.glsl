// A 4:2:0 movie picture (luma and two chroma planes, each an r8 texture) into upright RGBA. The target is
// the upright picture; QUARTER_TURNS clockwise turns take the stored planes there. The variant fixes the
// turn, the colour matrix and the range (commonYuv.glsl).
#include "commonYuv.glsl"

uniform sampler2D lumaPlane;
uniform sampler2D blueChromaPlane;
uniform sampler2D redChromaPlane;
uniform ivec2 codedSize;
out vec4 fragColor;

ivec2 storedTexel(ivec2 upright)
{
#if QUARTER_TURNS == 1
    return ivec2(upright.y, codedSize.y - 1 - upright.x);
#elif QUARTER_TURNS == 2
    return ivec2(codedSize.x - 1 - upright.x, codedSize.y - 1 - upright.y);
#elif QUARTER_TURNS == 3
    return ivec2(codedSize.x - 1 - upright.y, upright.x);
#else
    return upright;
#endif
}

void main()
{
    ivec2 texel = storedTexel(ivec2(gl_FragCoord.xy));
    float y = texelFetch(lumaPlane, texel, 0).r;
    float cb = texelFetch(blueChromaPlane, texel / 2, 0).r;
    float cr = texelFetch(redChromaPlane, texel / 2, 0).r;
    fragColor = vec4(rgbOfYuv(y, cb, cr), 1.0);
}
