#pragma once

#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSource.h"
#include "platform/media/TripleBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Sums every playing source into one interleaved float stream and keeps the sample clock: the number
// of frames the listener has heard so far, which lags the frames mixed by the device's queue (a stalled
// device stops it). An output pulls the stream from its own thread, which waits on nothing of the callers'
// (the sources come to it without a lock it would wait on); without one, callers pull it with render()
// (tests, offline work), which may wait for what sources prepare ahead, and what they pull counts as heard.
class SVAudioMixer {
public:
    static constexpr int defaultSampleRate = 48000;
    static constexpr int defaultChannelCount = 2;

    explicit SVAudioMixer(int sampleRate = defaultSampleRate, int channelCount = defaultChannelCount);
    ~SVAudioMixer();
    SVAudioMixer(const SVAudioMixer &) = delete;
    SVAudioMixer &operator=(const SVAudioMixer &) = delete;

    // The process-wide mixer, playing through the default sound device, or through a silent output of the
    // same pace when there is none. Created on first use.
    static std::shared_ptr<SVAudioMixer> shared();

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }

    // Sources are held weakly: one that goes away simply stops sounding.
    void addSource(const std::shared_ptr<platform::AudioSource> &source);
    void removeSource(const platform::AudioSource *source);

    // Mixes the next `frames` frames by hand, clipped to -1 … 1, whose first one reaches the listener at
    // `heardAt`.
    void render(float *interleaved, int frames, platform::AudioOutput::Clock::time_point heardAt);
    // By hand: the block counts as heard once it is returned.
    void render(float *interleaved, int frames);
    std::vector<float> render(int frames);
    // Frames heard so far.
    int64_t sampleTime() const;
    // Frames mixed so far.
    int64_t renderedSampleTime() const { return m_renderedTime.load(); }

    // A gain over the whole mix, 1 unless set: for a while, never stored (the tutorial voice ducks the music
    // with it, leaving the user's master volume alone). Held to 0 … 1.
    float gain() const { return m_gain.load(); }
    void setGain(float gain);

    // Starts the output on this mixer, replacing (and stopping) an earlier one.
    void setOutput(std::unique_ptr<platform::AudioOutput> output);

private:
    using Sources = std::vector<std::weak_ptr<platform::AudioSource>>;
    // `byHand`: a pull that may wait for the sources.
    void renderBlock(float *interleaved, int frames, platform::AudioOutput::Clock::time_point heardAt, bool byHand);

    int m_sampleRate;
    int m_channelCount;
    // The callers' list, and the copy of it that each change hands to the pulls.
    std::mutex m_sourcesMutex;
    Sources m_sources;
    platform::TripleBuffer<Sources> m_sourcesToRender;
    // Serialises pulls from an output with pulls by hand; the sources a pull holds while it mixes.
    std::mutex m_renderMutex;
    std::vector<std::shared_ptr<platform::AudioSource>> m_rendering;
    std::atomic<int64_t> m_renderedTime{0};
    // When the last frame mixed reaches the listener, in steady-clock nanoseconds.
    std::atomic<int64_t> m_renderedHeardAtEnd{0};
    std::atomic<float> m_gain{1.0f};
    std::unique_ptr<platform::AudioOutput> m_output;
};
