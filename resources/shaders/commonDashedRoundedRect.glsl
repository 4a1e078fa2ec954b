// A dashed rounded outline centred at the origin, at a position in the layer's or the mask's own space.
#include "commonFragment.glsl"

vec4 dashedRoundedRect(vec2 p)
{
    vec2 outer = dashedRoundRectUniforms.halfSizes.xy;
    float r = dashedRoundRectUniforms.cornerRadius;
    vec2 q = abs(p) - outer + vec2(r);
    float distanceOut = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float lineWidth = dashedRoundRectUniforms.cornerRadius - dashedRoundRectUniforms.innerCornerRadius;
    float onLine = step(-lineWidth, distanceOut) * step(distanceOut, 0.0);
    // Along the straight parts, gaps of the period's second half stay clear.
    vec2 period = max(dashedRoundRectUniforms.dashPeriodAndGap.xy, vec2(1.0));
    vec2 phase = mod(p + outer, period);
    bool inGapX = q.y > q.x && q.x < 0.0 && phase.x < dashedRoundRectUniforms.dashPeriodAndGap.z;
    bool inGapY = q.x >= q.y && q.y < 0.0 && phase.y < dashedRoundRectUniforms.dashPeriodAndGap.w;
    float dash = (inGapX || inGapY) ? 0.0 : 1.0;
    return dashedRoundRectUniforms.color * dashedRoundRectUniforms.color.a * onLine * dash;
}
