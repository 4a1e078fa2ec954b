// A sound effect or a narration that starts during the show, on a later slide, is heard from its first sample
// at its moment in the show: as the frame that stands for that moment is seen. Recorded from the speakers of
// the tests' own sound server while the show plays in the program's window.

#include "ShowSoundFixtures.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace showsound;
using testsupport::SpeakerRecording;

struct TrackCase {
    const char *name;
    qint64 track;
    bool lockedTiming;
};

void PrintTo(const TrackCase &value, std::ostream *out)
{
    *out << value.name;
}

class MidShowSound : public ::testing::TestWithParam<TrackCase> {};

// One frame of a 30 fps movie: what a viewer takes for sound and picture at once.
constexpr double inStep = 1.0 / 30.0;

// The item starts on the third slide, 3 s into the show: its file begins with a click (its first 10 ms) and
// has another 0.6 s later; no fade softens its start.
TEST_P(MidShowSound, IsHeardFromItsFirstSampleAtItsMomentInTheShow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    constexpr double slideSeconds = 1.5;
    constexpr double start = 2 * slideSeconds;
    const std::vector<double> clicks{0.0, 0.6};
    SoundShow show(4, slideSeconds);
    show.addSound(soundfixtures::writeClicks(QStringLiteral("effect.wav"), 1.2, clicks), 1.2, 2, GetParam().track, 1,
                  0.0, [&](SVAudioObject &sound) { sound.setLockedTiming(GetParam().lockedTiming); });
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(show.play(Where::window)) << "the show does not play in the window";
    // The stage's delay to the screen is learnt as the show plays: the moments are read as the item starts.
    const auto startsAt = show.heardAt(start);
    ASSERT_NE(startsAt, Clock::time_point()) << "the playing stage has no clock";
    testsupport::spinUntil([&] { return Clock::now() > startsAt; }, 20s);
    std::vector<Clock::time_point> moments;
    for (const double click : clicks)
        moments.push_back(show.heardAt(start + click));
    testsupport::spinUntil([&] { return Clock::now() > moments.back() + 500ms; }, 20s);
    EXPECT_TRUE(show.stop());
    recording.stop();

    const std::vector<double> heard = recording.onsets(0.3, 0.3);
    std::vector<double> due;
    for (const auto &moment : moments)
        due.push_back(recording.at(moment));
    ASSERT_EQ(heard.size(), clicks.size()) << "clicks heard at" << soundfixtures::secondsText(heard)
                                           << " s of the recording, due at" << soundfixtures::secondsText(due);
    for (size_t index = 0; index < clicks.size(); ++index) {
        EXPECT_NEAR(heard[index], recording.at(moments[index]), inStep)
            << "the click " << clicks[index] << " s into the item, " << start + clicks[index] << " s into the show";
    }
    // Whole: the first click is heard at its full level, not cut into.
    EXPECT_GT(recording.peak(heard[0], heard[0] + 0.01), 0.75);
}

INSTANTIATE_TEST_SUITE_P(ShowSound, MidShowSound,
                         ::testing::Values(TrackCase{"SoundEffect", 1, true}, TrackCase{"Narration", 2, true},
                                           TrackCase{"SoundEffectOfItsOwnTiming", 1, false}),
                         [](const ::testing::TestParamInfo<TrackCase> &info) { return info.param.name; });

class FirstSlideSound : public ::testing::TestWithParam<TrackCase> {};

// The item starts on the first slide, with the show played from it: its file is a click train (10 ms clicks
// every 50 ms), of which every click is heard, the first one whole and as the show's first frame is seen.
TEST_P(FirstSlideSound, IsHeardFromItsFirstSampleAsTheShowStarts)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    constexpr double slideSeconds = 1.5;
    std::vector<double> clicks;
    for (int click = 0; click < 8; ++click)
        clicks.push_back(click * 0.05);
    SoundShow show(2, slideSeconds);
    show.addSound(soundfixtures::writeClicks(QStringLiteral("train.wav"), 1.0, clicks), 1.0, 0, GetParam().track, 1,
                  0.0, [&](SVAudioObject &sound) { sound.setLockedTiming(GetParam().lockedTiming); });
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(show.play(Where::window)) << "the show does not play in the window";
    testsupport::spinUntil([&] { return Clock::now() > show.heardAt(clicks.back()) + 500ms; }, 20s);
    std::vector<double> due;
    for (const double click : clicks)
        due.push_back(recording.at(show.heardAt(click)));
    EXPECT_TRUE(show.stop());
    recording.stop();

    const std::vector<double> heard = recording.onsets(0.3, 0.03);
    ASSERT_EQ(heard.size(), clicks.size()) << "clicks heard at" << soundfixtures::secondsText(heard)
                                           << " s of the recording, due at" << soundfixtures::secondsText(due);
    for (size_t index = 0; index < clicks.size(); ++index)
        EXPECT_NEAR(heard[index], due[index], inStep) << "the click " << clicks[index] << " s into the item";
    EXPECT_GT(recording.peak(heard[0], heard[0] + 0.01), 0.75) << "the first click is cut into";
}

INSTANTIATE_TEST_SUITE_P(ShowSound, FirstSlideSound,
                         ::testing::Values(TrackCase{"SoundEffect", 1, true}, TrackCase{"Narration", 2, true},
                                           TrackCase{"SoundEffectOfItsOwnTiming", 1, false}),
                         [](const ::testing::TestParamInfo<TrackCase> &info) { return info.param.name; });

} // namespace
