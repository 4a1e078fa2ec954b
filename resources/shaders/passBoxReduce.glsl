// The mean of each factor x factor block of the source (factor even), one bilinear sample per two by two
// texels, starting `margin` blocks before the source; past the edges the edge texels repeat.
uniform sampler2D source;
uniform int factor;
uniform int margin;
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(source, 0));
    vec2 origin = (floor(gl_FragCoord.xy) - float(margin)) * float(factor);
    int pairs = factor / 2;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < pairs; ++y) {
        for (int x = 0; x < pairs; ++x)
            sum += textureLod(source, (origin + vec2(2 * x + 1, 2 * y + 1)) / size, 0.0);
    }
    fragColor = sum / float(pairs * pairs);
}
