#pragma once

#include <array>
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
    // `source` into `target` (which may be `source`), in bands of rows over up to `threads` threads, each down
    // its columns and along its rows. A radius of 0 or below copies.
    void blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, int radius, int threads);
    // A tent of a fractional half-width: weights max(0, radius + 1 + fraction - |i|), which is the tent of the
    // radius plus `fraction` times the box of 2 radius + 3 texels round the same texel (a second running sum).
    struct Kernel {
        int radius = 0;
        float fraction = 0.0f; // 0 ... 1
    };
    void blur(const std::uint8_t *source, std::uint8_t *target, int width, int height, Kernel kernel, int threads);

    // A copy of a picture reduced by `factor` in each direction, for a wide kernel: a texel stands for the mean
    // of a factor x factor block, and `margin` blocks before and after each edge repeat the edge texels, so
    // that the edges weigh in the reduced kernel as much as in the full one (the GPU's reduced copy).
    struct Reduction {
        int factor = 1;
        int margin = 0;
        int width = 0; // texels of the reduced copy, margins included
        int height = 0;
        // Texture coordinates of the picture to those of the reduced copy: scale x, y, then offset x, y.
        std::array<float, 4> map{1, 1, 0, 0};
    };
    static Reduction reduction(int width, int height, int factor, int margin);
    // The block means of `source` (`width` x `height` texels as for blur) into `target`, rounded to 8 bits,
    // the rows of blocks split over up to `threads` threads; the factor is a power of two up to 16.
    static void reduce(const std::uint8_t *source, int width, int height, const Reduction &reduction,
                       std::uint8_t *target, int threads);
    // The reduced copy `reduced` (as reduce made it, of a `width` x `height` picture) back at the picture's size,
    // as the bilinear sampler reads it through the map at each texel's centre, with the reduced copy's edges
    // clamped, into `target`, the rows split over up to `threads` threads. The factor (a power of two up to 16)
    // puts every texel centre on a multiple of 1 / (2 factor) of a reduced texel: the result is the exact
    // bilinear read rounded to 8 bits.
    static void scaleUp(const std::uint8_t *reduced, const Reduction &reduction, std::uint8_t *target, int width,
                        int height, int threads);
    // The kernel on the reduced copy whose spread, with the box going down and the bilinear tent coming back
    // to full size, comes nearest to that of the tent of `radius` at full size.
    static Kernel reducedKernel(int radius, int factor);

private:
    // The rows [first, last) of scaleUp.
    static void scaleUpRows(const std::uint8_t *reduced, const Reduction &reduction, std::uint8_t *target, int width,
                            int first, int last);
    // The rows of blocks [first, last) of reduce.
    static void reduceRows(const std::uint8_t *source, int width, int height, const Reduction &reduction,
                           std::uint8_t *target, int first, int last);

    // The picture of a blur in place, kept for the next one.
    std::vector<std::uint8_t> m_source;
};
