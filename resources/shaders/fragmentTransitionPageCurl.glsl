// The outgoing page rolls up over a cylinder whose axis is the curl line and folds back over itself,
// showing its back in the backside colour; the incoming slide lies beneath, shadowed along the roll.
// Positions are in stage units of height 1 (0 … aspect ratio across); the curl moves along -curlLine.xy.
#include "commonTransition.glsl"

const float pi = 3.14159265;

bool onPage(vec2 p)
{
    return p.x >= 0.0 && p.x <= transitionUniforms.aspectRatio && p.y >= 0.0 && p.y <= 1.0;
}

vec2 textureCoordinates(vec2 p)
{
    return vec2(p.x / transitionUniforms.aspectRatio, p.y);
}

// The page's back: its picture seen through the backside colour, which covers it by its alpha.
vec4 backside(vec2 p, float light)
{
    vec4 page = outgoingAt(textureCoordinates(p));
    vec4 tint = vec4(transitionUniforms.color.rgb, 1.0) * page.a;
    vec4 back = mix(page, tint, clamp(transitionUniforms.color.a, 0.0, 1.0));
    return vec4(back.rgb * light, back.a);
}

void main()
{
    float a = transitionUniforms.aspectRatio;
    vec2 p = vec2(vTexCoords.x * a, vTexCoords.y);
    vec2 ahead = -transitionUniforms.curlLine.xy;
    float radius = max(transitionUniforms.curlParameter * 0.3, 1e-3);
    // Distance of the fragment ahead of the curl line, where the page still lies flat.
    float x = dot(p - transitionUniforms.curlLine.zw, ahead);

    if (x >= 0.0) {
        // The flap folded back over the flat page, lifted past the top of the cylinder.
        vec2 folded = p - (2.0 * x + pi * radius) * ahead;
        if (onPage(folded)) {
            fragColor = backside(folded, 0.9);
            return;
        }
        fragColor = outgoingAt(vTexCoords);
        return;
    }
    if (x >= -radius) {
        // Over the cylinder: its upper half (the page's back) covers its lower half (the page's front).
        float lower = asin(clamp(-x / radius, 0.0, 1.0));
        float upper = pi - lower;
        vec2 top = p - (x + upper * radius) * ahead;
        if (onPage(top)) {
            fragColor = backside(top, 0.6 + 0.4 * sin(upper));
            return;
        }
        vec2 bottom = p - (x + lower * radius) * ahead;
        if (onPage(bottom)) {
            vec4 front = outgoingAt(textureCoordinates(bottom));
            fragColor = vec4(front.rgb * (0.5 + 0.5 * cos(lower)), front.a);
            return;
        }
    }
    // Uncovered: the incoming slide, darkened close to the roll.
    float distance = max(-x - radius, 0.0);
    float strength = clamp(transitionUniforms.shadowColor.a / 9.0, 0.0, 1.0);
    float shadow = strength * (1.0 - smoothstep(0.0, 0.5 * transitionUniforms.curlShadowParameter, distance));
    vec4 under = incomingAt(vTexCoords);
    fragColor = vec4(under.rgb * (1.0 - 0.7 * shadow), under.a);
}
