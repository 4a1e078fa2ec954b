// A show's sound is heard at the level its audio options give, as it plays in the program's window: the
// item's volume and the master volume on the volume curve (gamma 1.6), its fade-in and its volume envelope,
// and the music ducked under a narration while the narration sounds.

#include "ShowSoundFixtures.h"

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/media/PulseAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using namespace showsound;
using testsupport::SpeakerRecording;

// The amplitude of the tones in the files, and how closely a level is heard: the mix is exact, the
// measurement over a tenth of a second of a ramp is not quite.
constexpr double toneLevel = 0.5;
constexpr double levelTolerance = 0.02;
// A frame's volume goes into the next block mixed, heard up to a sound device's queue later than the frame's
// picture is seen: a ramp is heard that much late at most.
constexpr double volumeLag = std::chrono::duration<double>(platform::PulseAudioOutput::bufferLength).count();

// What the player makes of a volume: the gain in the mix.
double onTheCurve(double volume)
{
    return std::pow(volume, 1.6);
}

// The amplitude of the tone heard around the moment: the middle one of five stretches of 50 ms (whole
// cycles of both tones) in the quarter of a second about it, so that one stretch a busy machine cut short
// or moved tells nothing.
double heardAround(const SpeakerRecording &recording, Clock::time_point moment, double frequency)
{
    const double at = recording.at(moment);
    std::vector<double> amplitudes;
    for (int stretch = -2; stretch <= 2; ++stretch) {
        const double middle = at + stretch * 0.05;
        amplitudes.push_back(recording.toneAmplitude(frequency, middle - 0.025, middle + 0.025));
    }
    std::nth_element(amplitudes.begin(), amplitudes.begin() + 2, amplitudes.end());
    return amplitudes[2];
}

struct LevelCase {
    const char *name;
    double volume;
    double masterVolume;
    double fadeIn;
    // Points (seconds into the file, factor) of the volume envelope; none: the item's constant one.
    std::vector<std::pair<double, double>> envelope;
    // The volume the rule gives the music at a moment of the show, and the moments it is heard at.
    std::function<double(double seconds)> volumeAt;
    std::vector<double> moments;
};

void PrintTo(const LevelCase &value, std::ostream *out)
{
    *out << value.name;
}

class MusicLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MusicLevel, IsHeardAsTheVolumeRuleAndTheCurveGiveIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const LevelCase &level = GetParam();
    const MasterVolume master(level.masterVolume);
    SoundShow show(1, 3.0);
    show.addSound(soundfixtures::writeTone(QStringLiteral("music.wav"), 3.5, 440.0, toneLevel), 3.5, 0, 0, 1,
                  level.fadeIn, [&](SVAudioObject &music) {
                      music.setVolume(level.volume);
                      if (level.envelope.empty())
                          return;
                      SVEnvelope::PointList points;
                      for (const auto &[x, y] : level.envelope)
                          points.push_back(SVModelObject::make<SVPoint>(x, y));
                      music.setVolumeEnvelope(SVModelObject::make<SVEnvelope>(points));
                  });
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(show.play(Where::window)) << "the show does not play in the window";
    std::vector<Clock::time_point> moments;
    for (const double seconds : level.moments)
        moments.push_back(show.heardAt(seconds));
    ASSERT_NE(moments.back(), Clock::time_point()) << "the playing stage has no clock";
    testsupport::spinUntil([&] { return Clock::now() > moments.back() + 200ms; }, 10s);
    EXPECT_TRUE(show.stop());
    recording.stop();

    for (size_t index = 0; index < moments.size(); ++index) {
        const double seconds = level.moments[index];
        const double now = level.volumeAt(seconds);
        const double earlier = level.volumeAt(seconds - volumeLag);
        const double heard = heardAround(recording, moments[index], 440.0);
        EXPECT_GE(heard, toneLevel * onTheCurve(std::min(now, earlier)) - levelTolerance)
            << seconds << " s into the show, at volume " << now;
        EXPECT_LE(heard, toneLevel * onTheCurve(std::max(now, earlier)) + levelTolerance)
            << seconds << " s into the show, at volume " << now;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShowSound, MusicLevel,
    ::testing::Values(LevelCase{"FullVolume", 1.0, 1.0, 0.02, {}, [](double) { return 1.0; }, {0.5, 2.0}},
                      LevelCase{"HalfVolume", 0.5, 1.0, 0.02, {}, [](double) { return 0.5; }, {0.5, 2.0}},
                      LevelCase{"HalfMasterVolume", 1.0, 0.5, 0.02, {}, [](double) { return 0.5; }, {0.5, 2.0}},
                      LevelCase{"HalfOfEach", 0.5, 0.5, 0.02, {}, [](double) { return 0.25; }, {1.0}},
                      // The fraction of the fade gone by, then on the curve.
                      LevelCase{"TwoSecondFadeIn",
                                1.0,
                                1.0,
                                2.0,
                                {},
                                [](double seconds) { return std::clamp(seconds / 2.0, 0.0, 1.0); },
                                {0.5, 1.0, 1.5, 2.5}},
                      // The envelope steps down to 0.4 after 1.2 s of the file.
                      LevelCase{"Envelope",
                                0.8,
                                1.0,
                                0.02,
                                {{0.0, 1.0}, {1.2, 1.0}, {1.3, 0.4}, {10.0, 0.4}},
                                [](double seconds) { return 0.8 * (seconds < 1.25 ? 1.0 : 0.4); },
                                {0.8, 2.2}}),
    [](const ::testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });

// Music on the first track and a narration with ducking over its middle slide: the music drops to the
// ducked volume on the curve while the narration sounds at its own, and comes back after it. The ramps
// last the narration's fade windows; music and narration are told apart by their tones.
TEST(ShowSound, TheMusicIsDuckedUnderANarrationAndComesBackAfterIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    constexpr double slideSeconds = 1.5;
    constexpr double ducking = 0.6;
    constexpr double ramp = 0.3;
    constexpr double narrationLevel = 0.4;
    SoundShow show(3, slideSeconds);
    show.addSound(soundfixtures::writeTone(QStringLiteral("music.wav"), 5.0, 440.0, toneLevel), 5.0, 0, 0, 3);
    show.addSound(soundfixtures::writeTone(QStringLiteral("narration.wav"), 2.0, 660.0, narrationLevel), 2.0, 1, 2, 1,
                  ramp, [&](SVAudioObject &narration) {
                      narration.setDuckingEnabled(true);
                      narration.setDuckingFactor(ducking);
                  });
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(show.play(Where::window)) << "the show does not play in the window";
    // Before the narration, under it once its ramp is over, and after the ramp back.
    const double start = slideSeconds;
    const double end = 2 * slideSeconds;
    const std::vector<double> seconds{0.8, start + ramp + 0.15, end - 0.15, end + ramp + 0.3};
    std::vector<Clock::time_point> moments;
    for (const double at : seconds)
        moments.push_back(show.heardAt(at));
    ASSERT_NE(moments.back(), Clock::time_point()) << "the playing stage has no clock";
    testsupport::spinUntil([&] { return Clock::now() > moments.back() + 200ms; }, 10s);
    EXPECT_TRUE(show.stop());
    recording.stop();

    const double full = toneLevel;
    const double ducked = toneLevel * onTheCurve(1.0 - ducking);
    EXPECT_NEAR(heardAround(recording, moments[0], 440.0), full, levelTolerance) << "the music before the narration";
    EXPECT_NEAR(heardAround(recording, moments[0], 660.0), 0.0, levelTolerance) << "the narration before its slide";
    for (const size_t under : {size_t(1), size_t(2)}) {
        EXPECT_NEAR(heardAround(recording, moments[under], 440.0), ducked, levelTolerance)
            << "the music under the narration, " << seconds[under] << " s into the show";
        EXPECT_NEAR(heardAround(recording, moments[under], 660.0), narrationLevel, levelTolerance)
            << "the narration over the music, " << seconds[under] << " s into the show";
    }
    EXPECT_NEAR(heardAround(recording, moments[3], 440.0), full, levelTolerance) << "the music after the narration";
    EXPECT_NEAR(heardAround(recording, moments[3], 660.0), 0.0, levelTolerance) << "the narration after its slide";
}

} // namespace
