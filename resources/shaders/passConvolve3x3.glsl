// A 3 x 3 kernel, rows top (the row above, y - 1) to bottom. Edges clamp.
uniform sampler2D source;
uniform float kernel[9];
out vec4 fragColor;

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            ivec2 q = clamp(p + ivec2(column - 1, row - 1), ivec2(0), size - 1);
            sum += texelFetch(source, q, 0) * kernel[row * 3 + column];
        }
    }
    fragColor = sum;
}
