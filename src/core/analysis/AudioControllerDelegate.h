#pragma once

#include <cstdint>

// What a beat playback tells its owner, always on the main queue.
class AudioControllerDelegate {
public:
    virtual ~AudioControllerDelegate() = default;
    // Playback has just reached beat `index`.
    virtual void playbackHitBeatIndex(uint64_t index) = 0;
    // Playback has ended at the end of the track or of the beat map; the controller has stopped.
    virtual void playbackDidFinish() = 0;
};
