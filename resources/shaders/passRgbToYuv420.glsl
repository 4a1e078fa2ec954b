// An RGB frame (top row first, even width and height) into the 4:2:0 planes of a video encoder, packed into
// one single-channel target of the frame's width and one and a half times its height: the luma rows, then
// the chroma rows, blue chroma in the left half of each and red chroma in the right half. Values follow the
// CPU scaler the encoder used to be fed by: luma texel by texel; chroma of each two texels side by side
// averaged, then brought to half height by eight weights over the rows around the pair, edges repeating.
uniform sampler2D source;
uniform vec3 lumaWeights;   // the matrix's red, green and blue share of luma
uniform vec2 chromaScales;  // 1 / (2 (1 - blue weight)), 1 / (2 (1 - red weight))
uniform vec2 lumaRange;     // scale and offset of 0 ... 255 luma into the encoder's range
uniform float chromaScale;  // the same for chroma around 128
uniform float rowWeights[8];
out vec4 fragColor;

vec3 texel(ivec2 at, ivec2 size)
{
    return texelFetch(source, clamp(at, ivec2(0), size - 1), 0).rgb * 255.0;
}

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 at = ivec2(gl_FragCoord.xy);
    float value;
    if (at.y < size.y) {
        value = lumaRange.y + lumaRange.x * dot(lumaWeights, texel(at, size));
    } else {
        int halfWidth = size.x / 2;
        bool red = at.x >= halfWidth;
        int column = 2 * (red ? at.x - halfWidth : at.x);
        int row = 2 * (at.y - size.y) - 3;
        float sum = 0.0;
        for (int i = 0; i < 8; ++i) {
            vec3 left = texel(ivec2(column, row + i), size);
            vec3 right = texel(ivec2(column + 1, row + i), size);
            vec3 pair = 0.5 * (left + right);
            float luma = dot(lumaWeights, pair);
            float chroma = red ? (pair.r - luma) * chromaScales.y : (pair.b - luma) * chromaScales.x;
            sum += rowWeights[i] * chroma;
        }
        value = 128.0 + chromaScale * sum;
    }
    fragColor = vec4(clamp(value, 0.0, 255.0) / 255.0);
}
