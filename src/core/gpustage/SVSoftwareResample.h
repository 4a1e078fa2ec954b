#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture's prefiltered copy made on the CPU, for contexts that draw on the CPU anyway (a software
// rasteriser), where the GPU's scale and blur passes cost several full-size passes and work textures. The
// kernel is the GPU's: a Lanczos-3 resample, widened by the factor when shrinking, then a Gaussian of the
// copy's own pixels, edges clamped in both; the two are folded into one kernel an axis, so the copy takes one
// pass across and one down. Rows go through a ring of filtered rows as deep as the kernel, never a float
// copy of the whole picture.
class SVSoftwareResample {
public:
    // One axis: output texel i reads `taps` input texels from first[i] on, with weights[i * taps ...].
    struct Axis {
        int taps = 0;
        std::vector<int> first;
        std::vector<float> weights;
    };
    // The Lanczos-3 window: sinc(x) sinc(x / 3) within three lobes, 0 beyond.
    static double lanczos3(double x);
    // The kernel's width in source texels per lobe for `scale` source texels a target texel: the scale
    // when shrinking, so that every source texel contributes, and wider by 1 / `band` where the copy keeps
    // only that share of its own band (0.5 ... 1; detail finer than `band` of the copy's Nyquist frequency
    // is left out, for frames that never show it); never under 1. The GPU's pass widens by the same rule.
    // The band is held within platform::gpu::Passes::minimumBand ... 1, as the GPU's pass holds it.
    static double stretch(double scale, double band);
    // The Lanczos resample of `sourceSize` texels into `targetSize` (the identity when they are equal and
    // the band whole), then a Gaussian of `sigma` target texels (none for 0), as one kernel whose weights sum
    // to 1.
    static Axis axis(int sourceSize, int targetSize, double sigma, double band = 1.0);

    // Scales `width` x `height` texels of four 8-bit premultiplied channels (rows `sourceStride` bytes
    // apart) into `targetWidth` x `targetHeight` at `target` (rows `targetStride` bytes apart) with that
    // kernel (`band` as in stretch()), rounded to 8 bits. `swapRedBlue` swaps channels 0 and 2 on the way (a
    // BGRA picture into an RGBA copy); `opaque` writes every alpha as 255 (a picture whose fourth byte means
    // nothing). The rows of the copy are split over up to `threads` threads, one of them the caller's.
    static void resample(const std::uint8_t *source, int width, int height, std::ptrdiff_t sourceStride,
                         std::uint8_t *target, int targetWidth, int targetHeight, std::ptrdiff_t targetStride,
                         double sigma, double band, bool swapRedBlue, bool opaque, int threads);
};
