#pragma once

#include <cstdint>

// The vector and matrix types of the GPU records, with the sizes and alignments that the shaders' uniform
// blocks (std140) give them: float2 8 bytes aligned to 8, float4 16 aligned to 16, float4x4 four float4
// columns. A record made of them therefore has the same byte layout on both sides.
struct alignas(8) SVFloat2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const SVFloat2 &, const SVFloat2 &) = default;
};

struct alignas(8) SVInt2 {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const SVInt2 &, const SVInt2 &) = default;
};

struct alignas(16) SVFloat4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    friend bool operator==(const SVFloat4 &, const SVFloat4 &) = default;
};

struct alignas(16) SVFloat4x4 {
    SVFloat4 columns[4];

    static SVFloat4x4 identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
    friend bool operator==(const SVFloat4x4 &, const SVFloat4x4 &) = default;
};

static_assert(sizeof(SVFloat2) == 8 && sizeof(SVFloat4) == 16 && sizeof(SVFloat4x4) == 64);
