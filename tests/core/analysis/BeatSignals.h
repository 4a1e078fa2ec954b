#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Generated sounds for the beat tests: click tracks at known tempi, silence, noise, written as WAV files.
namespace beatsignals {

constexpr int rate = 44100;

// A 10 ms click: a 2 kHz tone that decays quickly.
inline double clickSample(int64_t offset)
{
    const double t = double(offset) / rate;
    return std::sin(2.0 * std::numbers::pi * 2000.0 * t) * std::exp(-t * 300.0);
}

constexpr int clickFrames = rate / 100;
constexpr double clickAmplitude = 0.8;

// A metronome's tick: a short 880 Hz tone that dies away over a tenth of a second.
inline double tickSample(int64_t offset)
{
    const double t = double(offset) / rate;
    return std::sin(2.0 * std::numbers::pi * 880.0 * t) * std::exp(-t * 30.0);
}

constexpr int tickFrames = rate / 5;

// A beep as a tone generator makes it: a steady 1 kHz tone switched on and off, a tenth of a second long.
inline double beepSample(int64_t offset)
{
    return std::sin(2.0 * std::numbers::pi * 1000.0 * double(offset) / rate);
}

constexpr int beepFrames = rate / 10;

// The times of the clicks of a track of `seconds` at `bpm`, the first at 0.
inline std::vector<double> clickTimes(double bpm, double seconds)
{
    std::vector<double> times;
    for (int i = 0; i * 60.0 / bpm < seconds; ++i)
        times.push_back(i * 60.0 / bpm);
    return times;
}

inline std::vector<int16_t> samplesOf(const std::vector<double> &signal)
{
    std::vector<int16_t> samples(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(signal[i], -1.0, 1.0) * 32767.0));
    return samples;
}

// A sound of `length` frames made by `sound` at each beat of `bpm`, the first at 0.
template <class Sound> std::vector<double> beatSignal(double bpm, double seconds, Sound sound, int length)
{
    const auto frames = int64_t(std::llround(seconds * rate));
    std::vector<double> signal(size_t(frames), 0.0);
    for (const double time : clickTimes(bpm, seconds)) {
        const auto start = int64_t(std::llround(time * rate));
        for (int64_t k = 0; k < length && start + k < frames; ++k)
            signal[size_t(start + k)] += clickAmplitude * sound(k);
    }
    return signal;
}

inline std::vector<int16_t> tickTrack(double bpm, double seconds)
{
    return samplesOf(beatSignal(bpm, seconds, tickSample, tickFrames));
}

inline std::vector<int16_t> beepTrack(double bpm, double seconds)
{
    return samplesOf(beatSignal(bpm, seconds, beepSample, beepFrames));
}

// Mono samples of a click track; with `noiseDb` below 0, white noise that far below the clicks' RMS.
inline std::vector<int16_t> clickTrack(double bpm, double seconds, double noiseDb = 0.0, unsigned seed = 7)
{
    std::vector<double> signal = beatSignal(bpm, seconds, clickSample, clickFrames);
    if (noiseDb < 0.0) {
        double squares = 0.0;
        for (int64_t k = 0; k < clickFrames; ++k)
            squares += std::pow(clickAmplitude * clickSample(k), 2);
        const double clickRms = std::sqrt(squares / clickFrames);
        // Uniform noise in ±a has an RMS of a / √3.
        const double amplitude = clickRms * std::pow(10.0, noiseDb / 20.0) * std::sqrt(3.0);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
        for (double &value : signal)
            value += uniform(random);
    }
    return samplesOf(signal);
}

inline std::vector<int16_t> whiteNoise(double seconds, double amplitude, unsigned seed = 3)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> uniform(int(-amplitude * 32767), int(amplitude * 32767));
    std::vector<int16_t> samples(size_t(std::llround(seconds * rate)));
    for (int16_t &value : samples)
        value = int16_t(uniform(random));
    return samples;
}

// A 16-bit PCM WAV file of interleaved samples; `claimedDataBytes` (when not negative) is what the header
// says the data holds, to make a file cut short.
inline QByteArray wavBytes(const std::vector<int16_t> &interleaved, int channels, int64_t claimedDataBytes = -1)
{
    QByteArray data(qsizetype(interleaved.size() * 2), '\0');
    for (size_t i = 0; i < interleaved.size(); ++i)
        qToLittleEndian<int16_t>(interleaved[i], data.data() + 2 * i);
    const auto dataBytes = uint32_t(claimedDataBytes >= 0 ? claimedDataBytes : data.size());
    QByteArray header;
    const auto put32 = [&header](uint32_t v) {
        char bytes[4];
        qToLittleEndian<uint32_t>(v, bytes);
        header.append(bytes, 4);
    };
    const auto put16 = [&header](uint16_t v) {
        char bytes[2];
        qToLittleEndian<uint16_t>(v, bytes);
        header.append(bytes, 2);
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    header.append("data");
    put32(dataBytes);
    return header + data;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline void writeWav(const QString &path, const std::vector<int16_t> &interleaved, int channels = 1)
{
    writeFile(path, wavBytes(interleaved, channels));
}

// Beat times as frames of the analysis (512 samples each).
inline double framesOf(double seconds)
{
    return seconds * rate / 512.0;
}

} // namespace beatsignals
