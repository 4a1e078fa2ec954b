#pragma once

#include <cstdint>
#include <vector>

// The blur transition's tent kernel on the CPU, for contexts that draw on the CPU anyway (a software
// rasteriser), where the shaders' kernel at full size costs several full-screen passes a side. The weights
// are radius + 1 - |i| along both axes with the edges clamped, as the GPU's tent: two running box sums an
// axis in integers, so any radius costs the same and the result is the exact kernel rounded to 8 bits (to
// within 1/128 of a step, from the fixed point between the two axes).
class SVSoftwareTentBlur {
public:
    // Blurs `width` x `height` texels of four 8-bit channels each (any channel order, tightly packed rows) from
    // `source` into `target` (which may be `source`), down the columns in strips and then along the rows in
    // bands, each axis split over up to `threads` threads. A radius of 0 or below copies.
    void blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, int radius, int threads);

private:
    // The columns' result in fixed point, kept for the next blur of the same size.
    std::vector<std::uint16_t> m_middle;
};
