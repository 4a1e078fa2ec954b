#include "AudioOutput.h"

#include "PulseAudioOutput.h"

namespace platform {

std::unique_ptr<AudioOutput> AudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    // Also when no server answers now: the output plays silently and finds one when it appears.
    return PulseAudioOutput::forDefaultDevice(sampleRate, channelCount);
}

bool AudioOutput::hasSoundDevice()
{
    // Asked while a window waits for the answer: a server that does not answer at once counts as none.
    return PulseAudioOutput::serverAnswers(std::chrono::milliseconds(400));
}

} // namespace platform
