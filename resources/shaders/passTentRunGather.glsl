// Row y of the picture from layer y % 8, row y / 8, of the layers the tent's pass down the columns left.
uniform sampler2DArray source;
out vec4 fragColor;

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    fragColor = texelFetch(source, ivec3(p.x, p.y / 8, p.y % 8), 0);
}
