#pragma once

#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"
#include "slideshow/SVAudioObject.h"

#include <optional>
#include <vector>

// A sound as the engine plays it: an audio item's or a movie's volume, envelope, ducking, fades, in and
// out points, speed and markers as plain values (the envelope as its points, the markers as their
// records), taken on the main thread when the engine's copy is made. The frame, load and audio threads
// read it and never reach the item, its envelope or its markers, which the user may go on editing.
struct SVEngineSound {
    double volume{};
    // None when the item has no volume envelope.
    std::optional<SVEnvelope::Curve> volumeEnvelope;
    bool duckingEnabled{};
    double duckingFactor{};
    bool fadeinAutomatic{};
    double fadeinOffset{};
    double fadeinDuration{};
    bool fadeoutAutomatic{};
    double fadeoutOffset{};
    double fadeoutDuration{};
    double inPoint{};
    // 0 means the end of the file.
    double outPoint{};
    double playbackSpeed{};
    // In file time, in the item's order; empty marker slots are left out.
    std::vector<SVAudioMarker::Values> audioMarkers;

    // On the model's thread.
    static SVEngineSound of(const SVAudioObject::Values &values);
};
