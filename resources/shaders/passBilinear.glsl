// The source level through the bilinear sampler, one sample per target texel: the source spans targetSize
// target texels, the target's first texel lying `origin` texels into it.
uniform sampler2D source;
uniform vec2 origin;
uniform vec2 targetSize;
out vec4 fragColor;

void main()
{
    fragColor = textureLod(source, (gl_FragCoord.xy + origin) / targetSize, 0.0);
}
