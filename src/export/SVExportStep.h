#pragma once

#include <cstdint>
#include <optional>

// The steps of one export as they are reported; 6 is reported by the render step but never stored.
enum class SVExportStep : int64_t {
    initialized = 0,
    load = 1,
    clone = 2,
    prepare = 3,
    renderAudio = 4,
    renderVideo = 5,
    encoding = 6,
    move = 7,
    cleanup = 8,
    finished = 9,
    canceled = 10,
};

inline int64_t toRaw(SVExportStep step)
{
    return static_cast<int64_t>(step);
}
inline std::optional<SVExportStep> exportStepFromRaw(int64_t raw)
{
    if (raw < 0 || raw > 10)
        return std::nullopt;
    return static_cast<SVExportStep>(raw);
}
