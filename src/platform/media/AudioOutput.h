#pragma once

#include <functional>
#include <memory>

namespace platform {

// Where mixed sound goes: a sound device, or nowhere at the device's pace. Once started, the output calls
// the render function from its own thread for every block it needs.
class AudioOutput {
public:
    // Fills `frames` interleaved float frames.
    using RenderFunction = std::function<void(float *interleaved, int frames)>;

    virtual ~AudioOutput() = default;
    virtual void start(RenderFunction render) = 0;
    // Returns once the render function is no longer called.
    virtual void stop() = 0;
    virtual int sampleRate() const = 0;
    virtual int channelCount() const = 0;

    // The system's default sound device, or a silent output of the same pace when there is none.
    static std::unique_ptr<AudioOutput> forDefaultDevice(int sampleRate, int channelCount);
};

} // namespace platform
