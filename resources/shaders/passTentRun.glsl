// One direction of the tent of weights max(h - |i|, 0), of a half-width h = R + f (R whole, at least 8,
// and 0 <= f < 1), eight neighbouring outputs a fragment. That tent is (1 - f) T(R) + f T(R + 1), with T(R)
// the whole tent of weights max(R - |i|, 0). The fragment reads the run of texels that the eight share once,
// in order, keeping the running sum P of the texels and the running sum Q of P, with Q(j) taken once texel j
// is in; T(R) at k is the second difference of Q at spacing R: Q(k + R - 1) - 2 Q(k - 1) + Q(k - R - 1).
// The sum of the weights, (1 - f) R² + f (R + 1)², divides. Output k goes into layer k of the target.
// Edges clamp.
// ACROSS: from a plain texture, along rows; fragment (x, y) computes texels 8 x + k of row y.
// Otherwise from the layers the pass across left (texel x of a row in layer x % 8, column x / 8), down the
// columns; fragment (x, y) computes rows 8 y + k of column x.
#if defined(ACROSS)
uniform sampler2D source;
#else
uniform sampler2DArray source;
#endif
uniform int reach;     // R
uniform float fraction; // f
uniform ivec2 size; // of the picture being blurred
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
layout(location = 6) out vec4 out6;
layout(location = 7) out vec4 out7;

vec4 texelAt(ivec2 fragment, int j)
{
#if defined(ACROSS)
    return texelFetch(source, ivec2(clamp(8 * fragment.x + j, 0, size.x - 1), fragment.y), 0);
#else
    return texelFetch(source, ivec3(fragment.x / 8, clamp(8 * fragment.y + j, 0, size.y - 1), fragment.x % 8), 0);
#endif
}

// One texel more into both running sums.
#define TENT_STEP(j)                    \
    {                                   \
        running += texelAt(fragment, j); \
        twice += running;               \
    }
// One texel more, and Q as it then stands.
#define TENT_TAKE(name, j) \
    TENT_STEP(j);          \
    vec4 name = twice
// Output k from Q at k - R - 2 (a), k - R - 1 (b), k - 1 (c), k + R - 1 (d) and k + R (e).
#define TENT_OUT(k, a, b, c, d, e) out##k = ((d - 2.0 * c + b) * (1.0 - fraction) + (e - 2.0 * c + a) * fraction) * norm

void main()
{
    ivec2 fragment = ivec2(gl_FragCoord.xy);
    vec4 running = vec4(0.0);
    vec4 twice = vec4(0.0);
    // Q at -R - 2, before the first texel, is 0; then Q at -R - 1 ... 6 - R.
    vec4 a0 = vec4(0.0);
    TENT_TAKE(a1, -reach - 1);
    TENT_TAKE(a2, -reach);
    TENT_TAKE(a3, 1 - reach);
    TENT_TAKE(a4, 2 - reach);
    TENT_TAKE(a5, 3 - reach);
    TENT_TAKE(a6, 4 - reach);
    TENT_TAKE(a7, 5 - reach);
    TENT_TAKE(a8, 6 - reach);
    for (int j = 7 - reach; j <= -2; ++j)
        TENT_STEP(j);
    // Q at -1 ... 6.
    TENT_TAKE(c0, -1);
    TENT_TAKE(c1, 0);
    TENT_TAKE(c2, 1);
    TENT_TAKE(c3, 2);
    TENT_TAKE(c4, 3);
    TENT_TAKE(c5, 4);
    TENT_TAKE(c6, 5);
    TENT_TAKE(c7, 6);
    for (int j = 7; j <= reach - 2; ++j)
        TENT_STEP(j);
    // Q at R - 1 ... R + 7.
    TENT_TAKE(d0, reach - 1);
    TENT_TAKE(d1, reach);
    TENT_TAKE(d2, reach + 1);
    TENT_TAKE(d3, reach + 2);
    TENT_TAKE(d4, reach + 3);
    TENT_TAKE(d5, reach + 4);
    TENT_TAKE(d6, reach + 5);
    TENT_TAKE(d7, reach + 6);
    TENT_TAKE(d8, reach + 7);
    float r = float(reach);
    float norm = 1.0 / ((1.0 - fraction) * r * r + fraction * (r + 1.0) * (r + 1.0));
    TENT_OUT(0, a0, a1, c0, d0, d1);
    TENT_OUT(1, a1, a2, c1, d1, d2);
    TENT_OUT(2, a2, a3, c2, d2, d3);
    TENT_OUT(3, a3, a4, c3, d3, d4);
    TENT_OUT(4, a4, a5, c4, d4, d5);
    TENT_OUT(5, a5, a6, c5, d5, d6);
    TENT_OUT(6, a6, a7, c6, d6, d7);
    TENT_OUT(7, a7, a8, c7, d7, d8);
}
