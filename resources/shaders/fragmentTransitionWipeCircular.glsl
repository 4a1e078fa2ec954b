// A circle round the stage centre (radii in units of the stage height, x stretched by aspectRatio) with a
// soft rim from parameters.x to parameters.y; the incoming weight is sideSelector.x inside plus
// sideSelector.y times the share inside the rim.
#include "commonTransition.glsl"

void main()
{
    vec2 d = (vTexCoords - 0.5) * vec2(transitionUniforms.aspectRatio, 1.0);
    float r = length(d);
    vec2 rim = transitionUniforms.parameters.xy;
    float inside = rim.y - rim.x > 1e-6 ? 1.0 - smoothstep(rim.x, rim.y, r) : step(r, rim.y);
    float incoming = clamp(transitionUniforms.sideSelector.x + transitionUniforms.sideSelector.y * inside, 0.0, 1.0);
    fragColor = mix(outgoingAt(vTexCoords), incomingAt(vTexCoords), incoming);
}
