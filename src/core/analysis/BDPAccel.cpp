/*
 * Turns frames of 16-bit samples into mel-band levels in decibels. AccelInit builds the window,
 * the filter weights and the FFT set-up; AccelRender then levels, windows and transforms a frame
 * and sums its power spectrum into bands. The held FFT doubles as the sign of readiness, so
 * rendering works only between AccelInit and AccelDealloc. The smoothed RMS links successive
 * frames, so the same samples can give different levels at another point of a stream.
 */
#include "BDPAccel.h"

#include "BDPBeatMap.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <kiss_fftr.h>

namespace {

// lin2mel(8000): the centres run from 0 Hz up to 8000 Hz.
constexpr double topMel = 2840.0377117383778;

} // namespace

// The real-input transform of one size together with its output, size / 2 + 1 complex bins from DC
// to Nyquist. It owns the configuration that its destructor frees, hence no copying.
struct BDPAccel::Fft {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> spectrum;

    explicit Fft(int size) : config(kiss_fftr_alloc(size, 0, nullptr, nullptr)), spectrum(size_t(size / 2 + 1))
    {
        if (!config)
            throw std::bad_alloc();
    }
    ~Fft() { kiss_fftr_free(config); }
    Fft(const Fft &) = delete;
    Fft &operator=(const Fft &) = delete;
};

BDPAccel::BDPAccel() = default;

// Defined here, where Fft is a complete type, because the unique_ptr has to be able to delete it.
BDPAccel::~BDPAccel() = default;

std::vector<float> BDPAccel::makeWindow(int count)
{
    std::vector<float> window(size_t(std::max(count, 0)));
    if (count == 1)
        window[0] = 1.0f;
    // The first and last phases are 0 and 2π, so five samples give 0, 0.34, 1, 0.34, 0. A count of
    // 1 would divide by zero and is handled above.
    for (int n = 0; count > 1 && n < count; ++n) {
        const double phase = 2.0 * std::numbers::pi * n / (count - 1);
        window[size_t(n)] = float(0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase));
    }
    return window;
}

void BDPAccel::AccelInit(int32_t frameSize, int32_t sampleRate, int32_t hopSize, int32_t melBandCount)
{
    // A power of two has a single bit set, so 1024 & 1023 is 0.
    const bool powerOfTwo = frameSize >= 4 && frameSize <= 65536 && (frameSize & (frameSize - 1)) == 0;
    if (!powerOfTwo || sampleRate <= 0 || hopSize <= 0 || hopSize > frameSize || melBandCount <= 0 ||
        melBandCount > 4096)
        throw std::invalid_argument("The analysis needs a frame size that is a power of two, a positive rate, a "
                                    "hop within the frame and a positive number of bands");
    // Allocated before any member changes, so a failure here leaves the earlier set-up whole.
    auto fft = std::make_unique<Fft>(frameSize);

    m_analysisFrameSize = frameSize;
    m_sampleRate = sampleRate;
    m_hopSize = hopSize;
    m_melSpecSize = melBandCount;
    const int half = frameSize / 2;
    m_binHz = 0.5 * sampleRate / (half + 1);

    m_fft = std::move(fft);
    m_floatShuttle.assign(size_t(frameSize), 0.0f);
    m_power.assign(size_t(half), 0.0f);
    m_melSpec.assign(size_t(melBandCount), 0.0f);
    m_melSpecD.assign(size_t(melBandCount), 0.0);
    m_window = makeWindow(frameSize);

    m_melOfLin.resize(size_t(half + 1));
    for (int k = 0; k <= half; ++k)
        m_melOfLin[size_t(k)] = bdp::lin2mel(k * m_binHz);
    // Centres are evenly spaced in mel: 40 bands give steps of 2840.04 / 41, about 69.3 mel. Band
    // i peaks at centre i, so band 0 peaks at 0 Hz.
    m_melCenter.resize(size_t(melBandCount + 2));
    for (int j = 0; j <= melBandCount + 1; ++j)
        m_melCenter[size_t(j)] = j * topMel / (melBandCount + 1);
    m_melWidth.resize(size_t(melBandCount + 1));
    for (int j = 0; j <= melBandCount; ++j) {
        const double lo = bdp::mel2lin(m_melCenter[size_t(j)]);
        const double hi = bdp::mel2lin(m_melCenter[size_t(j + 1)]);
        // A band narrower than a bin is widened to reach one.
        m_melWidth[size_t(j)] = (hi - lo) / m_binHz < 1.0 ? bdp::lin2mel(lo + m_binHz) - m_melCenter[size_t(j)]
                                                          : m_melCenter[size_t(j + 1)] - m_melCenter[size_t(j)];
    }

    m_weightArrayCount.assign(size_t(melBandCount), 0);
    m_weightArrayStartBin.assign(size_t(melBandCount), -1);
    m_weightArrays.assign(size_t(melBandCount), {});
    // A band is a triangle in mel, falling from 1 at its centre to 0 one width away on either
    // side. Mel values rise with k, so the bins of positive weight form one run, which the start
    // bin and the weights describe fully. A band that no bin reaches keeps the start −1.
    for (int i = 0; i < melBandCount; ++i) {
        std::vector<double> &weights = m_weightArrays[size_t(i)];
        for (int k = 0; k < half && int(weights.size()) < maxWeightsPerBand; ++k) {
            const double w = 1.0 - std::abs(m_melOfLin[size_t(k)] - m_melCenter[size_t(i)]) / m_melWidth[size_t(i)];
            if (w > 0.0) {
                if (weights.empty())
                    m_weightArrayStartBin[size_t(i)] = k;
                weights.push_back(w);
            }
        }
        m_weightArrayCount[size_t(i)] = int32_t(weights.size());
    }
    m_rms = 0.1f;
}

void BDPAccel::AccelDealloc()
{
    m_fft.reset();
    // Swapping with an empty vector releases the memory, which clear() would not do.
    for (auto *table : {&m_floatShuttle, &m_window, &m_power, &m_melSpec})
        std::vector<float>().swap(*table);
    for (auto *table : {&m_melSpecD, &m_melOfLin, &m_melCenter, &m_melWidth})
        std::vector<double>().swap(*table);
    std::vector<int32_t>().swap(m_weightArrayCount);
    std::vector<int32_t>().swap(m_weightArrayStartBin);
    std::vector<std::vector<double>>().swap(m_weightArrays);
}

bool BDPAccel::isInitialized() const
{
    return m_fft != nullptr;
}

const float *BDPAccel::AccelRender(const int16_t *samples)
{
    if (!m_fft || !samples)
        return nullptr;
    const int size = m_analysisFrameSize;
    const int half = size / 2;
    float *frame = m_floatShuttle.data();

    // Converted apart from the sum, which must run in sample order: the conversion then goes four at a time.
    for (int n = 0; n < size; ++n)
        frame[n] = float(samples[n]) / 32767.0f;
    float squares = 0.0f;
    for (int n = 0; n < size; ++n)
        squares += frame[n] * frame[n];
    const float frameRms = std::sqrt(squares / float(size));
    // A frame moves the average by a thousandth of the difference. From 0.1, a frame of RMS 0.5
    // leads to 0.0999 + 0.0005 = 0.1004 and a gain of about 0.996.
    m_rms = 0.999f * m_rms + 0.001f * frameRms;

    // Towards an RMS of 0.1, whatever the recording's level.
    const float gain = 0.1f / m_rms;
    for (int n = 0; n < size; ++n)
        frame[n] = frame[n] * m_window[size_t(n)] * gain;

    kiss_fftr(m_fft->config, frame, m_fft->spectrum.data());
    // Four times the squared magnitude over half the size; the first bin carries DC and Nyquist together.
    const kiss_fft_cpx *X = m_fft->spectrum.data();
    const float scale = 1.0f / float(half);
    m_power[0] = 4.0f * (X[0].r * X[0].r + X[half].r * X[half].r) * scale;
    for (int k = 1; k < half; ++k)
        m_power[size_t(k)] = 4.0f * (X[k].r * X[k].r + X[k].i * X[k].i) * scale;

    for (int i = 0; i < m_melSpecSize; ++i) {
        double energy = 0.0;
        const int start = m_weightArrayStartBin[size_t(i)];
        const std::vector<double> &weights = m_weightArrays[size_t(i)];
        // A start of −1 skips the sum, so a band without bins ends at the floor.
        for (size_t j = 0; start >= 0 && j < weights.size(); ++j)
            energy += double(m_power[size_t(start) + j]) * weights[j];
        double decibels = 10.0 * std::log10(energy / 1.0);
        // An empty band (log of 0), and anything not a number, sits at the floor.
        if (!(decibels >= floorDecibels))
            decibels = floorDecibels;
        m_melSpecD[size_t(i)] = decibels;
        m_melSpec[size_t(i)] = float(decibels);
    }
    return m_melSpec.data();
}
