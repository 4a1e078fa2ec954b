// A 4:2:0 movie picture (luma and two chroma planes, each an r8 texture) into upright RGBA. The target is
// the upright picture; QUARTER_TURNS clockwise turns take the stored planes there. The variant fixes the
// turn, the colour matrix (COLOUR_MATRIX 0: BT.601, 1: BT.709, 2: BT.2020) and the range (FULL_RANGE), so
// that each pixel pays only for its own arithmetic.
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
#if FULL_RANGE
    cb -= 128.0 / 255.0;
    cr -= 128.0 / 255.0;
#else
    y = (y * 255.0 - 16.0) / 219.0;
    cb = (cb * 255.0 - 128.0) / 224.0;
    cr = (cr * 255.0 - 128.0) / 224.0;
#endif
#if COLOUR_MATRIX == 1
    vec3 rgb = vec3(y + 1.5748 * cr, y - 0.187324 * cb - 0.468124 * cr, y + 1.8556 * cb);
#elif COLOUR_MATRIX == 2
    vec3 rgb = vec3(y + 1.4746 * cr, y - 0.164553 * cb - 0.571353 * cr, y + 1.8814 * cb);
#else
    vec3 rgb = vec3(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb);
#endif
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
