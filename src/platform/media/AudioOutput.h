#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Where mixed sound goes: a sound device, or nowhere at the device's pace. Once started, the output calls
// the render function from its own thread for every block it needs.
class AudioOutput {
public:
    using Clock = std::chrono::steady_clock;
    // Fills `frames` interleaved float frames, whose first one reaches the listener at `heardAt` (the
    // device's queue ahead of the block, on the steady clock).
    using RenderFunction = std::function<void(float *interleaved, int frames, Clock::time_point heardAt)>;

    virtual ~AudioOutput() = default;
    virtual void start(RenderFunction render) = 0;
    // Returns once the render function is no longer called.
    virtual void stop() = 0;
    virtual int sampleRate() const = 0;
    virtual int channelCount() const = 0;

    // The system's default sound device, or a silent output of the same pace when there is none.
    static std::unique_ptr<AudioOutput> forDefaultDevice(int sampleRate, int channelCount);
    // Whether the system has a sound device to play through now (a silent output is none).
    static bool hasSoundDevice();
};

} // namespace platform
