// One direction of a symmetric separable kernel; weights[0] is the centre. Edges clamp.
uniform sampler2D source;
uniform ivec2 direction;
uniform int radius;
uniform float weights[128];
out vec4 fragColor;

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = texelFetch(source, p, 0) * weights[0];
    for (int i = 1; i <= radius; ++i) {
        ivec2 a = clamp(p + direction * i, ivec2(0), size - 1);
        ivec2 b = clamp(p - direction * i, ivec2(0), size - 1);
        sum += (texelFetch(source, a, 0) + texelFetch(source, b, 0)) * weights[i];
    }
    fragColor = sum;
}
