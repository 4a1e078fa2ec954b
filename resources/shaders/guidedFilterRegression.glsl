// The coefficients of a self-guided filter, channel by channel, over a square window of kernelSize texels:
// a = variance / (variance + epsilon), b = mean * (1 - a). `coefficient` picks which one is written.
#include "commonKernel.glsl"

uniform int kernelSize;
uniform float epsilon;
uniform int coefficient;

void main()
{
    ivec2 p = texelPosition();
    int reach = kernelSize / 2;
    vec4 sum = vec4(0.0);
    vec4 squares = vec4(0.0);
    for (int y = -reach; y <= reach; ++y) {
        for (int x = -reach; x <= reach; ++x) {
            vec4 c = inputAt(p + ivec2(x, y));
            sum += c;
            squares += c * c;
        }
    }
    float n = float((2 * reach + 1) * (2 * reach + 1));
    vec4 mean = sum / n;
    vec4 variance = max(squares / n - mean * mean, vec4(0.0));
    vec4 a = variance / (variance + vec4(epsilon));
    fragColor = coefficient == 0 ? a : mean * (vec4(1.0) - a);
}
