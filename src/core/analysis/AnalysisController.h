#pragma once

#include "BDPAccel.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Analyses audio files for their beats: decodes each to mono at 44.1 kHz, turns every frame of 1024 samples
// (one each 512) into a mel spectrum, takes the mean rise of the spectrum from frame to frame as the onset
// envelope, tracks the beats on it, and puts each beat where its sound starts. One thread at a time; the
// front end belongs to the controller.
class AnalysisController {
public:
    static constexpr int frameSize = 1024;
    static constexpr int sampleRate = 44100;
    static constexpr int hopSize = 512;
    static constexpr int melBandCount = 40;
    // The level of the sound is kept for each part of this many samples: where a beat's sound starts.
    static constexpr int levelSamples = 64;

    // The onset envelope as samples arrive: one value per complete frame, the first its rise from silence.
    class OnsetEnvelope {
        static std::array<float, melBandCount> silentSpectrum()
        {
            std::array<float, melBandCount> bands{};
            bands.fill(BDPAccel::floorDecibels);
            return bands;
        }

    public:
        // `capacity` values are made room for at once; more frames make it grow.
        OnsetEnvelope(BDPAccel &accel, size_t capacity);
        void addSamples(const int16_t *samples, size_t count);
        // One value per complete frame so far; samples after the last complete frame are not analysed.
        const std::vector<double> &values() const { return m_values; }
        // The mean square of each `levelSamples` samples of the file (full scale 1), the last part not kept.
        const std::vector<float> &levels() const { return m_levels; }

    private:
        BDPAccel &m_accel;
        std::array<int16_t, frameSize> m_frame{};
        // Silence at first: every band at the spectrum's floor.
        std::array<float, melBandCount> m_previous = silentSpectrum();
        // Half a frame of silence before the file: frame k is centred on sample 512·k, its time, and a sound
        // that begins the file starts in the middle of the first frame, as any other starts in some frame.
        size_t m_position = frameSize - hopSize;
        std::vector<double> m_values;
        std::vector<float> m_levels;
        int64_t m_levelSum = 0;
        size_t m_levelFill = 0;
    };

    AnalysisController();
    ~AnalysisController();
    AnalysisController(const AnalysisController &) = delete;
    AnalysisController &operator=(const AnalysisController &) = delete;

    // The beat times of the file in seconds, ascending; empty when no beats were found (silence, too short,
    // no audio, not a sound file at all).
    std::vector<double> analyzeAssetForURL(const QString &path);
    // The onset envelope of the file: what the beats are tracked on.
    std::vector<double> onsetEnvelopeForURL(const QString &path);

    // Room made for the envelope of a file of `duration` seconds; one second more than it lasts.
    static size_t envelopeCapacity(double duration);
    // A frame index in seconds.
    static double secondsOfFrame(int64_t frame);
    // When the sound of a beat tracked on `frame` starts, in seconds, from the file's `levels`
    // (OnsetEnvelope::levels()). The tracking puts a beat on the frame whose spectrum rose most, whose centre
    // lies up to half a hop either side of the sound's start, often after it; the beat goes back to the start of
    // the steepest rise of the level within that frame's window, a few parts early rather than late (a cut on
    // the beat must not come a frame after the sound). A frame without such a rise (no sound starts there)
    // keeps its own time.
    static double beatSeconds(int64_t frame, const std::vector<float> &levels);

private:
    // The file's envelope and levels.
    OnsetEnvelope analyze(const QString &path);

    BDPAccel m_accel;
};
