#pragma once

#include "engine/SVTime.h"

// One recorded gain of an audible item at the slideshow time of an export frame.
struct VolumeAtTime {
    float volume = 0.0f;
    SVTime time;
    bool operator==(const VolumeAtTime &) const = default;
};
