#pragma once

#include <vector>

// One entry of the checkpoint list: the slideshow time (seconds) at which a slide ends, and whether every
// slide up to it advances by itself. Entry 0 is the start of the show.
struct SVCheckpoint {
    double time = 0.0;
    bool fixed = true;

    bool operator==(const SVCheckpoint &other) const = default;
};

using SVCheckpointTimes = std::vector<SVCheckpoint>;
