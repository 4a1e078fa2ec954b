// The mixer through the system's sound device, as the listener hears it: recorded from the speakers of the
// tests' own sound server.

#include "SoundFixtures.h"

#include "audio/SVAudioMixer.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PulseAudioOutput.h"

#include <QProcess>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::SpeakerRecording;

// A sine of 440 Hz at a quarter of full scale, for as long as it is in the mix.
struct Sine : platform::AudioSource {
    double phase = 0.0;
    void mix(float *accumulator, int frames, int channels, int sampleRate, Clock::time_point) override
    {
        for (int frame = 0; frame < frames; ++frame) {
            const auto value = float(0.25 * std::sin(phase));
            phase += 2.0 * std::numbers::pi * 440.0 / sampleRate;
            for (int channel = 0; channel < channels; ++channel)
                accumulator[frame * channels + channel] += value;
        }
    }
};

// A mixer on the sound device, once the device plays: the silent output that keeps the clock until then has
// handed over to it.
struct DeviceMixer {
    std::shared_ptr<SVAudioMixer> mixer = std::make_shared<SVAudioMixer>();
    const platform::PulseAudioOutput *output = nullptr;

    DeviceMixer()
    {
        auto made = platform::PulseAudioOutput::forDefaultDevice(mixer->sampleRate(), mixer->channelCount());
        output = made.get();
        mixer->setOutput(std::move(made));
    }
    bool plays() const
    {
        return output && testsupport::spinUntil([&] { return !output->isSilentFallback(); }, 5s);
    }
};

void pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    ASSERT_TRUE(process.waitForFinished(5000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(MixerSound, TheMixIsHeardWholeAtItsLevel)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const DeviceMixer device;
    ASSERT_TRUE(device.plays()) << "the sound device does not play";
    const auto &mixer = device.mixer;
    const auto sine = std::make_shared<Sine>();
    const auto added = SpeakerRecording::Clock::now();
    const int64_t heardBefore = mixer->sampleTime();
    mixer->addSource(sine);
    std::this_thread::sleep_for(2500ms);
    const int64_t heard = mixer->sampleTime() - heardBefore;
    recording.stop();
    mixer->setOutput(nullptr);

    const double start = recording.at(added);
    // The tone comes on within the device's queue of the moment it joined the mix.
    const auto onsets = recording.onsets(0.1);
    ASSERT_FALSE(onsets.empty()) << "nothing reached the speakers in " << recording.seconds() << " s";
    EXPECT_NEAR(onsets.front(), start, 0.2);
    // From then on it plays on without a gap, at its level, every 50 ms of it.
    const double from = onsets.front() + 0.05;
    const double to = recording.seconds() - 0.1;
    ASSERT_GT(to - from, 1.5);
    for (double t = from; t + 0.05 <= to; t += 0.05) {
        ASSERT_NEAR(recording.toneAmplitude(440.0, t, t + 0.05), 0.25, 0.02) << "at " << t << " s of the recording";
    }
    // The mixer's clock counts what was heard: all of it but the device's queue.
    EXPECT_NEAR(double(heard) / mixer->sampleRate(), recording.seconds() - start, 0.25);
}

// A sound server that stops taking sound for a while (its sink suspended) stops the clock, and the sound
// comes back once it takes sound again: the output opens the device anew rather than waiting for ever.
TEST(MixerSound, AStalledDeviceStopsTheClockAndSoundsAgainOnceItPlays)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const DeviceMixer device;
    const auto &mixer = device.mixer;
    const platform::PulseAudioOutput *output = device.output;
    const auto sine = std::make_shared<Sine>(); // the mixer holds its sources weakly
    mixer->addSource(sine);
    ASSERT_TRUE(device.plays()) << "the sound device does not play";
    ASSERT_TRUE(testsupport::spinUntil([&] { return mixer->sampleTime() > mixer->sampleRate() / 2; }, 5s));

    pactl({QStringLiteral("suspend-sink"), QStringLiteral("speakers"), QStringLiteral("1")});
    std::this_thread::sleep_for(300ms);
    const int64_t suspended = mixer->sampleTime();
    std::this_thread::sleep_for(1500ms);
    EXPECT_LT(mixer->sampleTime() - suspended, mixer->sampleRate() / 5) << "the clock runs on against silence";
    EXPECT_GE(output->restartCount(), 1) << "the stalled device was not opened again";

    pactl({QStringLiteral("suspend-sink"), QStringLiteral("speakers"), QStringLiteral("0")});
    const int64_t resumed = mixer->sampleTime();
    ASSERT_TRUE(testsupport::spinUntil([&] { return mixer->sampleTime() > resumed + mixer->sampleRate() / 2; }, 10s))
        << "the clock does not run again";
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    std::this_thread::sleep_for(1s);
    recording.stop();
    EXPECT_FALSE(output->isSilentFallback());
    ASSERT_GT(recording.seconds(), 0.7);
    EXPECT_NEAR(recording.toneAmplitude(440.0, recording.seconds() - 0.6, recording.seconds() - 0.1), 0.25, 0.02);
    mixer->setOutput(nullptr);
}

// The silent output keeps the clock until the stream plays; the stream then goes on where its clock was, and
// a sound of its own time is heard on its grid, whenever in the server's rhythm the stream took over: the server
// asks for more only a request's worth (20 ms) at a time, so the room it asked for is no measure of the queue
// at that moment. Output after output, on one recording: each is heard at the same moment of its grid.
TEST(MixerSound, EveryStreamTakesOverWhereTheSilentOutputsClockWas)
{
    using Clock = SpeakerRecording::Clock;
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    {
        // Past the seconds a server just started holds a new stream back.
        const DeviceMixer first;
        ASSERT_TRUE(first.plays()) << "the sound device does not play";
        first.mixer->setOutput(nullptr);
    }
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    struct Run {
        std::shared_ptr<soundfixtures::ClickTrain> clicks = std::make_shared<soundfixtures::ClickTrain>(0.25);
        Clock::time_point end;
    };
    std::vector<Run> runs(6);
    for (Run &run : runs) {
        DeviceMixer device;
        device.mixer->addSource(run.clicks);
        ASSERT_TRUE(device.plays()) << "the sound device does not play";
        std::this_thread::sleep_for(800ms);
        device.mixer->setOutput(nullptr);
        run.end = Clock::now();
        // The last click dies away before the next output's first.
        std::this_thread::sleep_for(300ms);
    }
    recording.stop();

    const std::vector<double> heard = recording.onsets(0.3, 0.2);
    std::vector<double> offsets;
    double from = 0.0;
    for (const Run &run : runs) {
        ASSERT_TRUE(run.clicks->firstHeardAt) << "the mix was never pulled";
        const double first = recording.at(*run.clicks->firstHeardAt);
        const double to = recording.at(run.end);
        std::vector<double> ofRun;
        for (const double onset : heard) {
            if (onset > from && onset < to)
                ofRun.push_back(onset - (first + std::round((onset - first) / 0.25) * 0.25));
        }
        from = to;
        ASSERT_GE(ofRun.size(), 2u) << "clicks heard at" << soundfixtures::secondsText(heard);
        std::sort(ofRun.begin(), ofRun.end());
        offsets.push_back(ofRun[ofRun.size() / 2]);
    }
    const auto [early, late] = std::minmax_element(offsets.begin(), offsets.end());
    // The recording's own timeline is true to a few milliseconds, the same for every output.
    EXPECT_LT(*late - *early, 0.008) << "outputs heard off their grids by" << soundfixtures::secondsText(offsets)
                                     << " s";
    for (const double offset : offsets)
        EXPECT_LT(std::abs(offset), 1.0 / 30)
            << "outputs heard off their grids by" << soundfixtures::secondsText(offsets) << " s";
}

} // namespace
