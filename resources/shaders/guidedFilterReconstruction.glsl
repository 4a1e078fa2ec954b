// The guided filter's output at full size: the subsampled coefficients, read bilinearly, applied to the
// full-size input.
#include "commonKernel.glsl"

uniform sampler2D coefficientA;
uniform sampler2D coefficientB;

void main()
{
    ivec2 p = texelPosition();
    vec2 uv = (vec2(p) + 0.5) / vec2(textureSize(inputTexture, 0));
    vec4 a = texture(coefficientA, uv);
    vec4 b = texture(coefficientB, uv);
    fragColor = clamp(a * inputAt(p) + b, 0.0, 1.0);
}
