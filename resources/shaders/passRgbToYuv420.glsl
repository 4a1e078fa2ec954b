// An RGB frame (top row first, even width and height) into the 4:2:0 planes of a video encoder, packed into
// one single-channel target of the frame's width and one and a half times its height: the luma rows, then
// the chroma rows, blue chroma in the left half of each and red chroma in the right half. Drawn twice, over
// the luma rows with LUMA defined and over the chroma rows without, so that no fragment does the other's
// work. Values follow the CPU scaler the encoder used to be fed by: luma texel by texel; chroma of each two
// texels side by side averaged, then brought to half height by eight weights over the rows around the
// pair, edges repeating.
uniform sampler2D source;
uniform vec3 lumaWeights;  // the matrix's red, green and blue share of luma
uniform vec2 lumaRange;    // scale and offset of 0 ... 255 luma into the encoder's range
uniform vec3 blueChroma;   // blue chroma of 0 ... 255 RGB, scaled into the encoder's range
uniform vec3 redChroma;
uniform float rowWeights[8];
out vec4 fragColor;

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 at = ivec2(gl_FragCoord.xy);
#ifdef LUMA
    float value = lumaRange.y + lumaRange.x * dot(lumaWeights, texelFetch(source, at, 0).rgb * 255.0);
#else
    int halfWidth = size.x / 2;
    bool red = at.x >= halfWidth;
    vec3 weights = red ? redChroma : blueChroma;
    int column = 2 * (red ? at.x - halfWidth : at.x);
    int row = 2 * (at.y - size.y) - 3;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        int y = clamp(row + i, 0, size.y - 1);
        sum += rowWeights[i] * (texelFetch(source, ivec2(column, y), 0).rgb + texelFetch(source, ivec2(column + 1, y), 0).rgb);
    }
    float value = 128.0 + dot(weights, sum * 127.5);
#endif
    fragColor = vec4(clamp(value, 0.0, 255.0) / 255.0);
}
