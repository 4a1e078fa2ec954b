// One direction of a symmetric separable kernel whose neighbouring taps share a bilinear sample: sample
// t lies offsets[t] texels either side (offsets[0] is 0, the centre). Edges clamp through the sampler.
uniform sampler2D source;
uniform vec2 direction;
uniform int count;
uniform float offsets[128];
uniform float weights[128];
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(source, 0));
    vec2 p = gl_FragCoord.xy;
    vec4 sum = textureLod(source, p / size, 0.0) * weights[0];
    for (int t = 1; t < count; ++t) {
        vec2 d = direction * offsets[t];
        sum += (textureLod(source, (p + d) / size, 0.0) + textureLod(source, (p - d) / size, 0.0)) * weights[t];
    }
    fragColor = sum;
}
