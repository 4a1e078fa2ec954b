#pragma once

#include "AudioControllerDelegate.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace platform {
class AudioOutput;
}

// Plays a sound file together with its beat map: straight through, telling the delegate of each beat and
// optionally sounding a click on it, or re-timed to a chosen tempo by splicing the quarter-beat segments of
// the map with short constant-power crossfades. The output pulls stereo 16-bit frames at 44.1 kHz from three
// buffers of 1024 frames; each buffer handed back is filled again by callback() on the output's thread. The
// state the callback works on sits under one lock. Delegate messages arrive on the main queue. A stopped
// controller cannot play again.
class AudioController : public std::enable_shared_from_this<AudioController> {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int channelCount = 2;
    static constexpr int bufferCount = 3;
    static constexpr int bufferFrames = 1024;
    static constexpr size_t bufferBytes = size_t(bufferFrames) * channelCount * sizeof(int16_t);
    // Frames of the crossfade between segments, and of a click.
    static constexpr int overlapLength = 200;
    static constexpr int clickLength = 1000;
    // The level of the steady part of a re-timed segment.
    static constexpr double steadyLevel = 0.7071;

    // On `output` (44.1 kHz stereo), or on the system's default device when none is given.
    static std::shared_ptr<AudioController> create(std::unique_ptr<platform::AudioOutput> output = nullptr);
    ~AudioController();
    AudioController(const AudioController &) = delete;
    AudioController &operator=(const AudioController &) = delete;

    // Loads the track, decoded to stereo at 44.1 kHz, and the quarter-beat map of `beatMap` (seconds). The
    // track is as long as the file says; what decoding does not deliver plays as silence. Always true.
    bool decompressAssetForURL(const QString &path, const std::vector<double> &beatMap);
    // Four quarter-beat times per beat; the last beat's quarters follow the last interval. A single beat
    // has no interval: its four quarters all lie on it. Empty for no beats.
    static std::vector<double> chopBeatMap(const std::vector<double> &beatMap);
    // Re-timed playback at `bpm`; 0 (and anything not a positive finite tempo) plays straight through.
    void setBPM(double bpm);
    // Playback goes on at the beat's frame; past the map's end, at the track's start.
    void jumpToBeatIndex(uint64_t index);
    void play();
    // Ends playback and lets the track and the map go.
    void stop();
    void setDelegate(std::weak_ptr<AudioControllerDelegate> delegate);
    std::weak_ptr<AudioControllerDelegate> delegate() const;
    bool hasPlaybackClicks() const;
    void setPlaybackClicks(bool playbackClicks);

    // Fills one buffer of `byteSize` bytes: interleaved stereo frames, four bytes each. Silence until a
    // track is loaded. The output's thread calls it for every buffer it hands back.
    void callback(int16_t *data, size_t byteSize);

    // For inspection.
    uint64_t currentBeat() const;
    int64_t frameIndex() const;
    double beatInterval() const;
    std::vector<int64_t> beatMapFrames() const;
    uint64_t audioDataFrameCount() const;
    bool isStopped() const;
    static const std::array<double, overlapLength> &overlapTable();
    static const std::array<double, clickLength> &clickEnvelopeTable();

private:
    explicit AudioController(std::unique_ptr<platform::AudioOutput> output);
    void setupAQ();
    // The output's pull: frames from the queued buffers, each refilled as it is used up.
    void render(float *interleaved, int frames);
    // With the lock held.
    void fill(int16_t *data, size_t byteSize);
    void straightFrame(int16_t *frame);
    // False once the beat map is used up.
    bool retimedFrame(int16_t *frame);
    void applyClick(int16_t *frame);
    int16_t sampleAt(int64_t frame, int channel) const;
    void beatDidChange();
    void playbackDidFinish();

    struct QueueBuffer {
        std::array<int16_t, size_t(bufferFrames) * channelCount> samples{};
        int consumed = 0;
    };

    mutable std::mutex m_lock;
    // Owned by the controller's thread; its render thread takes m_lock for everything below.
    std::unique_ptr<platform::AudioOutput> m_output;
    bool m_playing = false;

    double m_phasor = 0.0;
    double m_beatInterval = 0.0;
    int64_t m_frameIndex = 0;
    bool m_hasAudio = false;
    std::vector<int16_t> m_audioData; // the frames decoded, at most m_audioDataFrameCount
    uint64_t m_audioDataFrameCount = 0;
    std::vector<int64_t> m_beatMap;
    uint64_t m_currBeat = 0;
    uint64_t m_currSubdiv = 0;
    int64_t m_trackSampleStartInPrevSubdiv = 0;
    int64_t m_trackSampleOffsetInPrevSubdiv = 0;
    int64_t m_trackSampleStartInSubdiv = 0;
    int64_t m_trackSampleOffsetInSubdiv = 0;
    int64_t m_clickStart = 0;
    bool m_isInClick = false;
    bool m_playbackClicks = false;
    bool m_finishing = false;
    std::weak_ptr<AudioControllerDelegate> m_delegate;
    std::minstd_rand m_noise;
    std::array<QueueBuffer, bufferCount> m_buffers;
    size_t m_front = 0;
};
