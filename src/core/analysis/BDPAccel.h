#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The spectral front end of the beat analysis: each frame of `analysisFrameSize` signed 16-bit mono samples
// becomes a `melSpecSize`-band mel spectrum in decibels. The level is normalised by a running average of the
// frames' RMS, which carries over from frame to frame. The tables and work areas are built once by
// AccelInit; a frame allocates nothing. One thread at a time: each analysis owns a front end of its own.
class BDPAccel {
public:
    // The level of a band without energy, and the least any band shows.
    static constexpr float floorDecibels = -40.0f;

    BDPAccel();
    ~BDPAccel();
    BDPAccel(const BDPAccel &) = delete;
    BDPAccel &operator=(const BDPAccel &) = delete;

    // Stores the parameters and builds the tables, replacing those of an earlier call. Throws
    // std::invalid_argument unless the frame size is a power of two from 4 to 65536, the rate, hop and
    // band count are positive and the hop is at most the frame size; the front end is unchanged then.
    void AccelInit(int32_t frameSize, int32_t sampleRate, int32_t hopSize, int32_t melBandCount);
    // Analyses one frame of `analysisFrameSize` samples and answers its mel spectrum in dB, `melSpecSize`
    // values of at least −40, valid until the next call. Null before AccelInit.
    const float *AccelRender(const int16_t *samples);
    // Lets the tables and work areas go; AccelRender answers null until the next AccelInit.
    void AccelDealloc();
    bool isInitialized() const;

    // The symmetric Blackman window of `count` samples.
    static std::vector<float> makeWindow(int count);

    int32_t analysisFrameSize() const { return m_analysisFrameSize; }
    int32_t sampleRate() const { return m_sampleRate; }
    int32_t hopSize() const { return m_hopSize; }
    int32_t melSpecSize() const { return m_melSpecSize; }
    // Hz between spectrum bins: half the rate divided by the bin count plus one.
    double binHz() const { return m_binHz; }

    // The tables, for inspection.
    const std::vector<float> &window() const { return m_window; }
    const std::vector<double> &melOfLin() const { return m_melOfLin; }
    const std::vector<double> &melCenter() const { return m_melCenter; }
    const std::vector<double> &melWidth() const { return m_melWidth; }
    const std::vector<int32_t> &weightArrayCount() const { return m_weightArrayCount; }
    const std::vector<int32_t> &weightArrayStartBin() const { return m_weightArrayStartBin; }
    const std::vector<std::vector<double>> &weightArrays() const { return m_weightArrays; }
    // The power spectrum of the last frame, half the frame size values, scaled as 4·|X|² / half.
    const std::vector<float> &powerSpectrum() const { return m_power; }
    float rms() const { return m_rms; }

    // A band collects at most this many bins.
    static constexpr int maxWeightsPerBand = 100;

private:
    struct Fft;

    int32_t m_analysisFrameSize = 0;
    int32_t m_sampleRate = 0;
    int32_t m_hopSize = 0;
    int32_t m_melSpecSize = 0;
    double m_binHz = 0.0;

    std::unique_ptr<Fft> m_fft;
    std::vector<float> m_floatShuttle;
    std::vector<float> m_window;
    std::vector<float> m_power;
    std::vector<float> m_melSpec;
    std::vector<double> m_melSpecD;
    std::vector<double> m_melOfLin;
    std::vector<double> m_melCenter;
    std::vector<double> m_melWidth;
    std::vector<int32_t> m_weightArrayCount;
    std::vector<int32_t> m_weightArrayStartBin;
    std::vector<std::vector<double>> m_weightArrays;
    float m_rms = 0.1f;
};
