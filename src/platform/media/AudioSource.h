#pragma once

namespace platform {

// Something the mixer pulls sound from, on the mixer's rendering thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Adds `frames` interleaved frames of `channelCount` channels at `sampleRate` into `accumulator`.
    virtual void mix(float *accumulator, int frames, int channelCount, int sampleRate) = 0;
};

} // namespace platform
