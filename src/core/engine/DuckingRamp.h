#pragma once

#include "SVTime.h"

// A linear move of the engine's ducking factor from startFactor at startTime to endFactor at endTime.
struct DuckingRamp {
    SVTime startTime;
    SVTime endTime;
    double startFactor = 0.0;
    double endFactor = 0.0;
};
