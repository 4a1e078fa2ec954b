// Texel-by-texel colour conversion of the unpremultiplied colour.
uniform sampler2D source;
uniform mat4 matrix;
uniform vec4 offset;
uniform bool swapRedBlue;
uniform bool premultiplied;
out vec4 fragColor;

void main()
{
    vec4 c = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
    vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    vec4 v = matrix * vec4(rgb, c.a) + offset;
    if (swapRedBlue)
        v = v.bgra;
    if (premultiplied)
        v.rgb *= v.a;
    fragColor = v;
}
