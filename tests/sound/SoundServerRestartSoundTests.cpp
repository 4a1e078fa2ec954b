// A sound server that ends and starts again while the program plays (a desktop's sound service restarted, a
// device change): the output finds the new server and its default sink, the sound under way comes back, a
// later one is heard too, and the media log tells what happened. Recorded from the speakers of the tests'
// own sound server, which the test restarts.

#include "ShowSoundFixtures.h"
#include "SoundFixtures.h"

#include "audio/SVAudioMixer.h"
#include "platform/foundation/LogCategories.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PulseAudioOutput.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::SpeakerRecording;
using Clock = SpeakerRecording::Clock;

constexpr double level = 0.25;

// A sine at `level`, for as long as it is in the mix.
struct Tone : platform::AudioSource {
    explicit Tone(double frequency) : frequency(frequency) {}
    double frequency;
    double phase = 0.0;
    void mix(float *accumulator, int frames, int channels, int sampleRate, Clock::time_point) override
    {
        for (int frame = 0; frame < frames; ++frame) {
            const auto value = float(level * std::sin(phase));
            phase += 2.0 * std::numbers::pi * frequency / sampleRate;
            for (int channel = 0; channel < channels; ++channel)
                accumulator[frame * channels + channel] += value;
        }
    }
};

// Ends the tests' sound server and starts it again `pause` seconds later, while the caller goes on; finish()
// answers once the new server answers.
struct SoundServerRestart {
    testsupport::ChildProcess process;
    bool started = false;

    explicit SoundServerRestart(double pause)
    {
        started = process.start(testsupport::testDataPath(QStringLiteral("../support/sound-server")),
                                {QStringLiteral("restart"), QString::number(pause)}, {},
                                testsupport::temporaryFolder() + QStringLiteral("/restart.log"));
    }
    bool finish() { return started && process.finish(30000) == 0; }
};

// The output looks for a server that went away every reconnectInterval, however long it stays away: once the
// new one answers, the next attempt connects and opens its stream. The tests' server has just started then,
// and its null sink renders its first two seconds at once, before the stream that keeps it short plays (see
// tests/support/sound-server): a stream that joins it meanwhile is heard once they are over.
constexpr double serverStart = 2.25;
constexpr double backWithin =
    std::chrono::duration<double>(platform::PulseAudioOutput::reconnectInterval).count() + serverStart;

// The first moment from `from` on where the tone of `frequency` is heard at its level in every 50 ms to the
// end of the recording (less its last tenth of a second); none when it is not.
std::optional<double> heardToTheEnd(const SpeakerRecording &recording, double frequency, double from)
{
    const double end = recording.seconds() - 0.1;
    std::optional<double> since;
    for (double t = from; t + 0.05 <= end; t += 0.05) {
        const bool heard = std::abs(recording.toneAmplitude(frequency, t, t + 0.05) - level) < 0.02;
        if (!heard)
            since.reset();
        else if (!since)
            since = t;
    }
    return since;
}

struct RestartCase {
    const char *name;
    // How long the server is away.
    double pause;
};

void PrintTo(const RestartCase &value, std::ostream *out)
{
    *out << value.name;
}

class ServerRestart : public ::testing::TestWithParam<RestartCase> {};

// A tone under way when the server goes and one started while it is away are both heard once the output has
// found the server again; one started later is heard at once.
TEST_P(ServerRestart, TheSoundUnderWayAndOneStartedMeanwhileComeBackAndALaterOneIsHeardAtOnce)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    testsupport::LogCapture log(platform::logMedia());
    auto mixer = std::make_shared<SVAudioMixer>();
    auto made = platform::PulseAudioOutput::forDefaultDevice(mixer->sampleRate(), mixer->channelCount());
    ASSERT_TRUE(made) << "the sound server offers no output device";
    platform::PulseAudioOutput *output = made.get();
    mixer->setOutput(std::move(made));
    // The mixer holds its sources weakly.
    const auto underWay = std::make_shared<Tone>(440.0);
    const auto meanwhile = std::make_shared<Tone>(660.0);
    const auto later = std::make_shared<Tone>(880.0);
    mixer->addSource(underWay);
    ASSERT_TRUE(testsupport::spinUntil([&] { return mixer->sampleTime() > mixer->sampleRate() / 2; }, 5s));

    SoundServerRestart restart(GetParam().pause);
    testsupport::spinUntil([] { return false; }, 200ms);
    mixer->addSource(meanwhile);
    ASSERT_TRUE(restart.finish()) << "the sound server did not start again";
    const auto back = Clock::now();
    {
        SpeakerRecording recording;
        ASSERT_TRUE(recording.recording());
        testsupport::spinUntil([&] { return Clock::now() > back + std::chrono::duration<double>(backWithin + 1.5); },
                               10s);
        recording.stop();
        for (const double frequency : {440.0, 660.0}) {
            const auto heard = heardToTheEnd(recording, frequency, 0.0);
            ASSERT_TRUE(heard) << "the tone of " << frequency << " Hz is not heard after the restart in "
                               << recording.seconds() << " s";
            EXPECT_LT(*heard - recording.at(back), backWithin) << "the tone of " << frequency << " Hz came back late";
        }
    }
    EXPECT_FALSE(output->isSilentFallback());
    EXPECT_EQ(output->reconnectionCount(), 1);

    mixer->removeSource(underWay.get());
    mixer->removeSource(meanwhile.get());
    testsupport::spinUntil([] { return false; }, 300ms);
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto added = Clock::now();
    mixer->addSource(later);
    testsupport::spinUntil([] { return false; }, 1500ms);
    recording.stop();
    mixer->setOutput(nullptr);
    const auto heard = heardToTheEnd(recording, 880.0, 0.0);
    ASSERT_TRUE(heard) << "a later tone is not heard";
    // Within the device's queue and a measuring stretch of joining the mix.
    EXPECT_NEAR(*heard, recording.at(added), 0.2);

    // Every output of the process (the program's shared one too, when an earlier test made it) tells of its
    // loss and of finding the device again.
    const QString lines = log.lines().join(u'\n');
    const auto lost = log.linesContaining(QStringLiteral("lost the sound device")).size();
    EXPECT_GE(lost, 1) << lines.toStdString();
    EXPECT_EQ(log.linesContaining(QStringLiteral("reconnected to the sound device")).size(), lost)
        << lines.toStdString();
}

INSTANTIATE_TEST_SUITE_P(MixerSound, ServerRestart,
                         ::testing::Values(RestartCase{"AtOnce", 0.0}, RestartCase{"AfterTwoSeconds", 2.0},
                                           RestartCase{"AfterSixSeconds", 6.0}),
                         [](const ::testing::TestParamInfo<RestartCase> &info) { return info.param.name; });

// An output that starts on a server just started, whose sink holds a new stream back while it renders its
// first seconds ahead: the clock runs meanwhile, and a sound that keeps its own time from its first frame is
// heard in step with the time that passed.
TEST(MixerSound, AnOutputStartedOnAServerJustStartedKeepsTheTime)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    SoundServerRestart restart(0.0);
    ASSERT_TRUE(restart.finish()) << "the sound server did not start again";
    auto mixer = std::make_shared<SVAudioMixer>();
    const auto clicks = std::make_shared<soundfixtures::ClickTrain>(0.5);
    mixer->addSource(clicks);
    mixer->setOutput(platform::PulseAudioOutput::forDefaultDevice(mixer->sampleRate(), mixer->channelCount()));
    testsupport::spinUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::duration<double>(serverStart + 0.5)));
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    testsupport::spinUntil([] { return false; }, 2s);
    recording.stop();
    mixer->setOutput(nullptr);

    ASSERT_TRUE(clicks->firstHeardAt) << "the mix was never pulled";
    const double first = recording.at(*clicks->firstHeardAt);
    const std::vector<double> heard = recording.onsets(0.3, 0.2);
    ASSERT_GE(heard.size(), 3u) << "clicks heard at" << soundfixtures::secondsText(heard);
    for (const double onset : heard) {
        const double due = first + std::round((onset - first) / 0.5) * 0.5;
        // Within a frame of a 30 fps movie, as the show's sound keeps step with its pictures.
        EXPECT_NEAR(onset, due, 1.0 / 30) << "a click heard at " << onset << " s of the recording, the clock's grid at "
                                          << std::fmod(first, 0.5) << " s";
    }
}

// A show whose server goes away while it plays, or that starts while no server answers: once the output has
// found the server (again), the music is heard in step with its pictures as before, neither behind by the
// seconds a server just started holds a new stream back nor ahead by what it takes at once. The music plays on
// by its own timing, which nothing pulls back into step once it has started; it is a click track with uneven
// gaps, so that no shift of a second or two lines its clicks up again.
struct ShowRestartCase {
    const char *name;
    // How long the server is away, and whether the show starts while it is away (it appears later).
    double pause;
    bool startsWhileAway;
};

void PrintTo(const ShowRestartCase &value, std::ostream *out)
{
    *out << value.name;
}

class ShowAfterServerRestart : public ::testing::TestWithParam<ShowRestartCase> {};

// Clicks with gaps of 0.35, 0.45, 0.55, 0.65 and 0.75 s in turn.
std::vector<double> unevenClicks(double seconds)
{
    std::vector<double> times;
    for (double t = 0.0; t < seconds; t += 0.35 + 0.1 * double(times.size() % 5))
        times.push_back(t);
    return times;
}

TEST_P(ShowAfterServerRestart, TheMusicIsHeardInStepWithItsPicturesOnceTheServerIsBack)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const ShowRestartCase &restartCase = GetParam();
    // One frame of a 30 fps movie: what a viewer takes for sound and picture at once.
    constexpr double inStep = 1.0 / 30.0;
    // The listener is recorded once the new server has rendered its first seconds ahead and the output has
    // found it.
    constexpr double settle = backWithin + 0.5;
    constexpr double listen = 3.0;
    const double before = restartCase.startsWhileAway ? 0.0 : 1.0;
    const double length = before + restartCase.pause + settle + listen + 1.5;
    const std::vector<double> clicks = unevenClicks(length);
    showsound::SoundShow show(1, length);
    show.addSound(soundfixtures::writeClicks(QStringLiteral("music.wav"), length, clicks), length, 0, 0, 1, 0.0,
                  [](SVAudioObject &music) { music.setLockedTiming(false); });
    show.showWindow();

    std::optional<SoundServerRestart> restart;
    if (restartCase.startsWhileAway) {
        restart.emplace(restartCase.pause);
        showsound::SoundShow::runFor(500ms);
    }
    ASSERT_TRUE(show.play(showsound::Where::window)) << "the show does not play in the window";
    if (!restart) {
        showsound::SoundShow::runFor(std::chrono::milliseconds(std::lround(before * 1000)));
        restart.emplace(restartCase.pause);
    }
    // The show's frames are drawn on this thread meanwhile.
    std::atomic<bool> answered{false};
    std::atomic<bool> finished{false};
    std::thread waiter([&] {
        answered = restart->finish();
        finished = true;
    });
    testsupport::spinUntil([&] { return finished.load(); }, 40s);
    waiter.join();
    ASSERT_TRUE(answered) << "the sound server did not start again";
    const auto back = Clock::now();
    testsupport::spinUntil([&] { return Clock::now() > back + std::chrono::duration<double>(settle); }, 20s);
    ASSERT_TRUE(show.playing()) << "the show ended before the server was heard from";

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    showsound::SoundShow::runFor(std::chrono::milliseconds(std::lround(listen * 1000)));
    recording.stop();
    // Each click is due as the frame of its moment is seen.
    const auto within = [&](double at) { return at > 0.05 && at < recording.seconds() - 0.05; };
    std::vector<double> due;
    for (const double click : clicks) {
        if (const double at = recording.at(show.heardAt(click)); within(at))
            due.push_back(at);
    }
    EXPECT_TRUE(show.stop());
    ASSERT_GE(due.size(), 4u);
    std::vector<double> heard;
    for (const double onset : recording.onsets(0.3, 0.2)) {
        if (within(onset))
            heard.push_back(onset);
    }
    const std::string heardText = soundfixtures::secondsText(heard);
    const std::string dueText = soundfixtures::secondsText(due);
    // No click is heard that is not due. A click at the recording's ends may fall on one side of the margin
    // while its due moment falls on the other, so only the clicks a frame inside it are held to a due one.
    for (const double onset : heard) {
        if (!within(onset - inStep) || !within(onset + inStep))
            continue;
        const bool isDue =
            std::any_of(due.begin(), due.end(), [&](double at) { return std::abs(onset - at) < inStep; });
        EXPECT_TRUE(isDue) << "a click heard at " << onset << " s of the recording is not due; heard at" << heardText
                           << " s, due at" << dueText;
    }
    for (const double at : due) {
        const auto nearest = std::min_element(heard.begin(), heard.end(),
                                              [&](double a, double b) { return std::abs(a - at) < std::abs(b - at); });
        ASSERT_NE(nearest, heard.end()) << "no click heard in " << recording.seconds() << " s";
        EXPECT_LT(std::abs(*nearest - at), inStep) << "the click due at " << at << " s of the recording was heard "
                                                   << (*nearest - at) * 1000 << " ms off; heard at" << heardText;
    }
}

INSTANTIATE_TEST_SUITE_P(ShowSound, ShowAfterServerRestart,
                         ::testing::Values(ShowRestartCase{"AwayTwoSeconds", 2.0, false},
                                           ShowRestartCase{"AwayEightSeconds", 8.0, false},
                                           ShowRestartCase{"AppearingWhileItPlays", 2.0, true}),
                         [](const ::testing::TestParamInfo<ShowRestartCase> &info) { return info.param.name; });

} // namespace
