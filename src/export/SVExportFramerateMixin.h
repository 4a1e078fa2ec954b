#pragma once

#include "engine/SVTime.h"

#include <cstdint>

class SVEngineProtocol;

// The frame timing both export engines share: the exact duration of one frame (the broadcast rates get
// their 1001-based durations) and the number of frames of an export.
class SVExportFramerateMixin {
public:
    virtual ~SVExportFramerateMixin() = default;

    // n = rate × 100 rounded: 2398, 2997 and 5994 give 1001/24000, 1001/30000 and 1001/60000; any other n
    // gives 100/n.
    static SVTime exportFrameDuration(double framerate);
    // ceil((end of the slideshow + extra seconds) × rate); a product that is already whole stays.
    static int64_t frameCount(const SVEngineProtocol &engine, double framerate, double extraSeconds);
};
