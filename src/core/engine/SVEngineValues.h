#pragma once

#include "SVEngineMediaObjectSet.h"
#include "SVEnginePhase.h"
#include "SVEngineState.h"
#include "SVTime.h"

// The snapshot of an engine's position that it publishes after every frame, assigned on the main queue as
// a whole so that readers there never see a mixture of two frames.
struct SVEngineValues {
    // The slides that play, without the closing slide.
    int count = 0;
    bool loops = false;
    SVEngineState state = SVEngineState::initializing;
    SVEnginePhase phase = SVEnginePhase::initializing;
    int nextSlideIndex = 0;
    int currentSlideIndex = 0;
    SVTime currentSlideshowTime;
    // The system time of the frame these values are of.
    SVTime currentSystemTime;
    double currentSlideFraction = 0.0;
    // A copy of the set; its members are the engine's own objects.
    SVEngineMediaObjectSet currentMediaObjects;
};
