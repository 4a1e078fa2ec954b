#pragma once

#include "platform/foundation/VectorLoops.h"

#include <cstddef>
#include <cstdint>

namespace platform::media {

// Turns opaque 8-bit BGRA pictures into 8-bit 4:2:0 planes of the same size, giving the bytes of the
// general scaler the movie writer otherwise uses (bicubic, accurate rounding): luma per pixel; chroma read
// from the average of each pair of pixels in a row, then filtered 2:1 down the rows with the scaler's eight
// bicubic weights, the rows beyond the edges repeating the edge row. Alpha is ignored.
class YuvConversion {
public:
    using Loops = platform::VectorLoops;
    enum class Matrix { bt601, bt709 };

    // Even widths from 2, even heights from 12: the scaler shortens its filter for pictures of fewer rows.
    static bool handles(int width, int height);
    static bool supports(Loops loops) { return platform::supportsVectorLoops(loops); }

    YuvConversion(int width, int height, Matrix matrix, bool fullRange);

    // Converts the chroma rows first to last - 1 (and the luma rows twice those) of the picture whose first
    // row begins at `bgra`, each `stride` bytes after the one before (negative for rows stored bottom-up).
    // Any split of the chroma rows gives the bytes of the whole picture's conversion.
    void convert(const uint8_t *bgra, ptrdiff_t stride, uint8_t *const planes[3], const int strides[3], int first,
                 int last, Loops loops = Loops::fastest) const;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    bool m_fullRange;
    // 15-bit fixed point weights of red, green and blue for Y, U and V.
    int m_weights[3][3];
};

} // namespace platform::media
