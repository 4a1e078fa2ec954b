#pragma once

#include <QtGlobal>
#include <cstdint>

// One layer as the CPU samples it: its picture's texels (BGRA, tightly packed) and, in 2^-24 texel
// units, the texel position of frame pixel (0, 0)'s centre and its steps a column and a row to the right
// and down, already less half a texel, as the bilinear look-up takes it.
struct SVExportSoftwareFrameSource {
    const quint32 *texels = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t x0 = 0, xColumn = 0, xRow = 0;
    std::int64_t y0 = 0, yColumn = 0, yRow = 0;
};
