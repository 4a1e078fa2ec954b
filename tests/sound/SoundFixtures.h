#pragma once

// Sound files of known content for the recorded tests: tones at a level, click tracks.

#include "platform/media/AudioSource.h"
#include "support/SoundRecording.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace soundfixtures {

constexpr int rate = 48000;

// A stereo 16-bit WAV file of `seconds`, both channels `sample(t)` at second t.
inline QString writeWav(const QString &name, double seconds, const std::function<double(double)> &sample)
{
    const auto frames = uint32_t(std::lround(seconds * rate));
    QByteArray data;
    data.reserve(int(frames) * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto value = int16_t(std::lround(std::clamp(sample(double(i) / rate), -1.0, 1.0) * 32767.0));
        for (int channel = 0; channel < 2; ++channel) {
            data.append(char(value & 0xff));
            data.append(char((value >> 8) & 0xff));
        }
    }
    const auto word = [](QByteArray &to, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char((value >> (8 * i)) & 0xff));
    };
    QByteArray file("RIFF");
    word(file, 36 + uint32_t(data.size()), 4);
    file.append("WAVEfmt ");
    word(file, 16, 4);
    word(file, 1, 2); // PCM
    word(file, 2, 2);
    word(file, rate, 4);
    word(file, rate * 4, 4);
    word(file, 4, 2);
    word(file, 16, 2);
    file.append("data");
    word(file, uint32_t(data.size()), 4);
    file.append(data);
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(file);
    return path;
}

// A sine of `frequency` at `amplitude`.
inline QString writeTone(const QString &name, double seconds, double frequency = 440.0, double amplitude = 0.5)
{
    return writeWav(name, seconds,
                    [=](double t) { return amplitude * std::sin(2.0 * std::numbers::pi * frequency * t); });
}

// A click (10 ms of a 1 kHz burst at `amplitude`) at each of the times, silence between.
inline QString writeClicks(const QString &name, double seconds, const std::vector<double> &times,
                           double amplitude = 0.8)
{
    return writeWav(name, seconds, [=](double t) {
        for (const double click : times) {
            if (t >= click && t < click + 0.01)
                return amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * (t - click));
        }
        return 0.0;
    });
}

// A click of 5 ms every `interval` seconds of the frames it has given the mix, from the first, whose heardAt
// it notes: a sound that keeps its own time, as music of its own timing does.
struct ClickTrain : platform::AudioSource {
    explicit ClickTrain(double interval) : interval(interval) {}
    double interval;
    int64_t mixed = 0;
    std::optional<Clock::time_point> firstHeardAt;
    void mix(float *accumulator, int frames, int channels, int sampleRate, Clock::time_point heardAt) override
    {
        if (!firstHeardAt)
            firstHeardAt = heardAt;
        const int64_t period = std::llround(interval * sampleRate);
        for (int frame = 0; frame < frames; ++frame, ++mixed) {
            const int64_t since = mixed % period;
            if (since >= sampleRate / 200)
                continue;
            const auto value = float(0.8 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(since) / sampleRate));
            for (int channel = 0; channel < channels; ++channel)
                accumulator[frame * channels + channel] += value;
        }
    }
};

// The moments, in seconds, each after a space: for a failure's message.
inline std::string secondsText(const std::vector<double> &seconds)
{
    std::string text;
    for (const double at : seconds)
        text += " " + std::to_string(at);
    return text;
}

// A file's timeline as the recording heard it, played straight on from `start`, from the moments its sounds
// rise out of silence (the clicks of writeClicks, a tone after a pause): file time t was heard at recording
// second t + offset. The recording's onsets from `from` on are matched in order with those at or after
// `start`.
struct HeardTimeline {
    double offset = 0.0;
    // The onsets, each with the click time it was matched with.
    std::vector<std::pair<double, double>> clicks;
    // How far the clicks lie from a steady timeline, at most, in seconds.
    double spread = 0.0;

    double recordingTime(double fileTime) const { return fileTime + offset; }
    double fileTime(double recordingSecond) const { return recordingSecond - offset; }
};

inline HeardTimeline heardTimeline(const testsupport::SpeakerRecording &recording, const std::vector<double> &clicks,
                                   double start, double from, double threshold = 0.3)
{
    HeardTimeline timeline;
    std::vector<double> heard;
    for (const double onset : recording.onsets(threshold))
        if (onset >= from)
            heard.push_back(onset);
    auto click = clicks.begin();
    while (click != clicks.end() && *click < start)
        ++click;
    for (size_t i = 0; i < heard.size() && click != clicks.end(); ++i, ++click)
        timeline.clicks.emplace_back(heard[i], *click);
    if (timeline.clicks.empty())
        return timeline;
    std::vector<double> offsets;
    for (const auto &[onset, time] : timeline.clicks)
        offsets.push_back(onset - time);
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    timeline.offset = sorted[sorted.size() / 2];
    for (const double offset : offsets)
        timeline.spread = std::max(timeline.spread, std::abs(offset - timeline.offset));
    return timeline;
}

} // namespace soundfixtures
