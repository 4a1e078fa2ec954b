// One direction of a Lanczos-3 resampling; `scale` is source texels per target texel. When shrinking the
// kernel is widened by the scale so that every source texel contributes, and by 1 / `band` where the target
// keeps only that share of its own band; never to less than a source texel. Edges clamp.
uniform sampler2D source;
uniform ivec2 direction;
uniform float scale;
uniform float band;
out vec4 fragColor;

float lanczos3(float x)
{
    x = abs(x);
    if (x < 1e-5)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    float px = 3.14159265 * x;
    return 3.0 * sin(px) * sin(px / 3.0) / (px * px);
}

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    int axis = direction.x != 0 ? 0 : 1;
    float centre = (float(p[axis]) + 0.5) * scale;
    float stretch = max(scale / band, 1.0);
    float support = 3.0 * stretch;
    int first = int(floor(centre - support));
    int last = int(ceil(centre + support));
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = first; i <= last; ++i) {
        float w = lanczos3((float(i) + 0.5 - centre) / stretch);
        if (w == 0.0)
            continue;
        ivec2 q = p;
        q[axis] = clamp(i, 0, size[axis] - 1);
        sum += texelFetch(source, q, 0) * w;
        total += w;
    }
    fragColor = sum / total;
}
