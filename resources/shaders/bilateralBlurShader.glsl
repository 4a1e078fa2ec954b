// One direction of an edge-keeping blur: neighbours whose colour differs by more than the threshold
// count less. Samples stay inside [minimum, maximum].
#include "commonKernel.glsl"

void main()
{
    ivec2 p = texelPosition();
    vec4 centre = inputAt(p);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float sigma = max(bilateralUniforms.sigma, 1e-3);
    float threshold = max(bilateralUniforms.threshold, 1e-3);
    int stride = max(bilateralUniforms.step, 1);
    for (int i = -bilateralUniforms.radius; i <= bilateralUniforms.radius; i += stride) {
        ivec2 q = clamp(p + bilateralUniforms.direction * i, bilateralUniforms.minimum, bilateralUniforms.maximum);
        vec4 c = inputAt(q);
        float difference = length(c.rgb - centre.rgb);
        float w = exp(-float(i * i) / (2.0 * sigma * sigma)) * exp(-(difference * difference) / (2.0 * threshold * threshold));
        sum += c * w;
        total += w;
    }
    fragColor = sum / total;
}
