#pragma once

#include "SVExportAudioTrack.h"
#include "platform/media/AudioSource.h"

#include <memory>
#include <vector>

namespace platform {
class AudioFileDecoder;
}

// Plays one composed track into the mixer from the movie's start: the file is decoded in order, from the
// piece's start again at each loop, and scaled by the recorded gains.
class SVExportAudioTrackSource : public platform::AudioSource {
public:
    // Throws AudioFileError when the file cannot be decoded.
    SVExportAudioTrackSource(SVExportAudioTrack track, int sampleRate, int channelCount);
    ~SVExportAudioTrackSource() override;

    void mix(float *accumulator, int frames, int channelCount, int sampleRate, Clock::time_point heardAt) override;

private:
    SVExportAudioTrack m_track;
    std::unique_ptr<platform::AudioFileDecoder> m_decoder;
    int m_channelCount;
    int64_t m_position = 0;
    int64_t m_decoderPosition = -1;
    std::vector<float> m_buffer;
};
