// A 4:2:0 movie picture (luma and two chroma planes, each an r8 texture) into upright RGBA. The target is
// the upright picture; `quarterTurns` clockwise turns take the stored planes there.
uniform sampler2D lumaPlane;
uniform sampler2D blueChromaPlane;
uniform sampler2D redChromaPlane;
uniform ivec2 codedSize;
uniform int quarterTurns;
// 0: BT.601, 1: BT.709, 2: BT.2020.
uniform int colourMatrix;
uniform bool fullRange;
out vec4 fragColor;

ivec2 storedTexel(ivec2 upright)
{
    if (quarterTurns == 1)
        return ivec2(upright.y, codedSize.y - 1 - upright.x);
    if (quarterTurns == 2)
        return ivec2(codedSize.x - 1 - upright.x, codedSize.y - 1 - upright.y);
    if (quarterTurns == 3)
        return ivec2(codedSize.x - 1 - upright.y, upright.x);
    return upright;
}

void main()
{
    ivec2 texel = storedTexel(ivec2(gl_FragCoord.xy));
    float y = texelFetch(lumaPlane, texel, 0).r;
    float cb = texelFetch(blueChromaPlane, texel / 2, 0).r;
    float cr = texelFetch(redChromaPlane, texel / 2, 0).r;
    if (fullRange) {
        cb -= 128.0 / 255.0;
        cr -= 128.0 / 255.0;
    } else {
        y = (y * 255.0 - 16.0) / 219.0;
        cb = (cb * 255.0 - 128.0) / 224.0;
        cr = (cr * 255.0 - 128.0) / 224.0;
    }
    vec3 rgb;
    if (colourMatrix == 1)
        rgb = vec3(y + 1.5748 * cr, y - 0.187324 * cb - 0.468124 * cr, y + 1.8556 * cb);
    else if (colourMatrix == 2)
        rgb = vec3(y + 1.4746 * cr, y - 0.164553 * cb - 0.571353 * cr, y + 1.8814 * cb);
    else
        rgb = vec3(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
