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
vec4 backside(vec4 page, float light)
{
    vec4 tint = vec4(transitionUniforms.color.rgb, 1.0) * page.a;
    vec4 back = mix(page, tint, clamp(transitionUniforms.color.a, 0.0, 1.0));
    return vec4(back.rgb * light, back.a);
}

// The incoming slide where the page has rolled away, darkened close to the roll (not at all in the variant
// WITHOUT_SHADOW, drawn when the shadow's strength is 0).
vec4 uncovered(float x, float radius)
{
    vec4 under = incomingAt(vTexCoords);
#if defined(WITHOUT_SHADOW)
    return under;
#else
    float distance = max(-x - radius, 0.0);
    float strength = clamp(transitionUniforms.shadowColor.a / 9.0, 0.0, 1.0);
    float shadow = strength * (1.0 - smoothstep(0.0, 0.5 * transitionUniforms.curlShadowParameter, distance));
    return vec4(under.rgb * (1.0 - 0.7 * shadow), under.a);
#endif
}

// Where the fragment meets the page is found first, and each slide is read once: the page (flat, its
// front over the cylinder, or its back) or, where the page has rolled away, the incoming slide.
// The variants AHEAD_OF_ROLL and BEHIND_ROLL serve fragments known to lie ahead of the curl line (the flat
// page or its folded flap: the outgoing slide alone) and behind the cylinder (the incoming slide alone);
// the renderer draws the band between them with the whole function.
void main()
{
    float a = transitionUniforms.aspectRatio;
    vec2 p = vec2(vTexCoords.x * a, vTexCoords.y);
    vec2 ahead = -transitionUniforms.curlLine.xy;
    float radius = max(transitionUniforms.curlParameter * 0.3, 1e-3);
    // Distance of the fragment ahead of the curl line, where the page still lies flat.
    float x = dot(p - transitionUniforms.curlLine.zw, ahead);

    // The page's point (stage units) that the fragment shows, when it is not the flat page's own.
#if defined(BEHIND_ROLL)
    fragColor = uncovered(x, radius);
#elif defined(AHEAD_OF_ROLL)
    vec2 folded = p - (2.0 * x + pi * radius) * ahead;
    if (onPage(folded))
        fragColor = backside(outgoingAt(textureCoordinates(folded)), 0.9);
    else
        fragColor = outgoingAt(vTexCoords);
#else
    vec2 q = p;
    bool flatPage = true;
    float light = 1.0;
    bool onPageBack = false;
    bool covered = true;
    if (x >= 0.0) {
        // The flap folded back over the flat page, lifted past the top of the cylinder.
        vec2 folded = p - (2.0 * x + pi * radius) * ahead;
        if (onPage(folded)) {
            q = folded;
            flatPage = false;
            light = 0.9;
            onPageBack = true;
        }
    } else if (x >= -radius) {
        // Over the cylinder: its upper half (the page's back) covers its lower half (the page's front).
        // The height of the fragment over the cylinder's axis is the sine of either turn: sin(lower) =
        // sin(upper) = h, cos(lower) = sqrt(1 - h²).
        float h = clamp(-x / radius, 0.0, 1.0);
        float lower = asin(h);
        float upper = pi - lower;
        vec2 top = p - (x + upper * radius) * ahead;
        vec2 bottom = p - (x + lower * radius) * ahead;
        flatPage = false;
        if (onPage(top)) {
            q = top;
            light = 0.6 + 0.4 * h;
            onPageBack = true;
        } else if (onPage(bottom)) {
            q = bottom;
            light = 0.5 + 0.5 * sqrt(1.0 - h * h);
        } else {
            covered = false;
        }
    } else {
        covered = false;
    }
    vec2 pageAt = flatPage ? vTexCoords : textureCoordinates(q);
    vec4 page = outgoingAt(pageAt);
    vec4 under = uncovered(x, radius);
    fragColor = !covered ? under : onPageBack ? backside(page, light) : vec4(page.rgb * light, page.a);
#endif
}
