#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Folds 8-bit mono audio frames into waveform samples of `ratio` frames each: the smallest and the largest
// amplitude of every slice. Boundaries are cumulative (slice k ends at frame round(k × ratio)), so slices
// do not drift; frames after the last whole slice are dropped. -128 is recorded as -127.
class SVAudioWaveformReduction {
public:
    // A ratio below 1 gives one waveform sample per frame.
    explicit SVAudioWaveformReduction(double ratio);

    void push(const int8_t *frames, size_t count);

    const std::vector<int8_t> &minimums() const { return m_minimums; }
    const std::vector<int8_t> &maximums() const { return m_maximums; }
    // The largest absolute value among all minimums and maximums.
    int8_t maxAmplitude() const { return m_maxAmplitude; }

private:
    int64_t boundary(size_t slices) const;

    double m_ratio;
    int64_t m_nextBoundary;
    int64_t m_frames = 0;
    int m_minimum = 127;
    int m_maximum = -127;
    int8_t m_maxAmplitude = 0;
    std::vector<int8_t> m_minimums;
    std::vector<int8_t> m_maximums;
};
