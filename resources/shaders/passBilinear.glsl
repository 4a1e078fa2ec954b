// The source level through the bilinear sampler, one sample per target texel.
uniform sampler2D source;
uniform vec2 targetSize;
out vec4 fragColor;

void main()
{
    fragColor = textureLod(source, gl_FragCoord.xy / targetSize, 0.0);
}
