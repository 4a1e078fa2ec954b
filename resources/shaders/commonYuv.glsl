// The colour of a 4:2:0 movie sample from its luma and chroma as read from their r8 planes: offset and
// scaled by the range (FULL_RANGE), then taken through the colour matrix (COLOUR_MATRIX 0: BT.601, 1:
// BT.709, 2: BT.2020). The variant fixes both, so that each pixel pays only for its own arithmetic.
vec3 rgbOfYuv(float y, float cb, float cr)
{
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
    return clamp(rgb, 0.0, 1.0);
}
