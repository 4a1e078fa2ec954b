#pragma once

#include "SVExportSoftwareFrameSource.h"

#include "platform/foundation/VectorLoops.h"

// The rows of an export's plainest frames several pixels a step: four in 128-bit vectors, eight in 256-bit ones
// (`loops` is one of those), each pixel as SVExportSoftwareFramePixels.h makes it, and the first and last few
// of a row, where the steps' stores would not be aligned, made so.
namespace svsoftwareframe {

// The bottom source, and where there is one the top source laid over it at `weight` and `alpha` (weightOf()
// and eightBits() of its opacity).
void vectorRows(const SVExportSoftwareFrameSource &bottom, const SVExportSoftwareFrameSource *top, quint32 weight,
                quint32 alpha, quint32 *frame, int width, int first, int last, platform::VectorLoops loops);
// The source laid at `weight` and `alpha` over a frame of one opaque colour, already weighted by
// (255 - alpha) / 255 (`under`).
void vectorRowsOverColour(const SVExportSoftwareFrameSource &source, quint32 weight, quint32 alpha, quint32 under,
                          quint32 *frame, int width, int first, int last, platform::VectorLoops loops);

} // namespace svsoftwareframe
