#pragma once

#include <chrono>

namespace platform {

// Something the mixer pulls sound from, on the mixer's rendering thread.
class AudioSource {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~AudioSource() = default;
    // Adds `frames` interleaved frames of `channelCount` channels at `sampleRate` into `accumulator`; the
    // block's first frame reaches the listener at `heardAt`.
    virtual void mix(float *accumulator, int frames, int channelCount, int sampleRate, Clock::time_point heardAt) = 0;
    // The same for a pull by hand (tests, offline work), which may wait for what a source prepares ahead; a
    // device's pull never waits.
    virtual void mixOffline(float *accumulator, int frames, int channelCount, int sampleRate, Clock::time_point heardAt)
    {
        mix(accumulator, frames, channelCount, sampleRate, heardAt);
    }
};

} // namespace platform
