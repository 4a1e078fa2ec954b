// A show plays its music in step with its pictures as the listener meets them: the clicks of a click track
// are heard as the slides they belong to come on the screen, in the window and full screen, whether the
// slides go on after their durations or at the music's markers.

#include "ShowSoundFixtures.h"

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>

// This file's own names, apart from those of the test files compiled with it.
namespace slide_change_sound_tests {

namespace {

using namespace showsound;
using testsupport::SpeakerRecording;

struct Case {
    Where where;
    bool byMarkers;
};

void PrintTo(const Case &value, std::ostream *out)
{
    *out << toString(value.where) << (value.byMarkers ? ", advanced by markers" : ", timed");
}

std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.where == Where::window ? "InTheWindow" : "FullScreen") +
           (info.param.byMarkers ? "AdvancedByMarkers" : "Timed");
}

// The moments of the show that each slide's first frame and the frame before it stand for, as the engine
// reports its frames.
struct FirstFrames {
    struct Frames {
        double before = 0.0;
        double first = 0.0;
    };
    std::map<int, Frames> slides;
    std::optional<int> advanced;
    double last = 0.0;
    platform::Cancellable advances;
    platform::Cancellable progress;

    explicit FirstFrames(SVMacPlaybackStageViewController &stage)
    {
        // The engine reports an advance, then the frame it drew it in.
        advances = stage.playbackSlideIndexPublisher().sink([this](int index) { advanced = index; });
        progress = stage.playbackProgressPublisher().sink([this](const SVTime &time) {
            if (advanced && !slides.count(*advanced))
                slides[*advanced] = {last, time.seconds()};
            advanced.reset();
            last = time.seconds();
        });
    }
};

class ClicksOnSlideChanges : public ::testing::TestWithParam<Case> {};

// One frame of a 30 fps movie: what a viewer takes for sound and picture at once.
constexpr double inStep = 1.0 / 30.0;
// A marker is mixed only a sound device's queue before it is heard, and its news takes a frame or two of a busy
// machine to reach the show: its slide may come on in a later frame than a timed one, but not much later.
constexpr double markerWay = 0.1;

// The first slide comes on as the music starts (which skips the sound device's queue then); each later
// one is compared with its click. A timed slide comes on in the first frame drawn at or after its moment (a
// marker's soon after it), and that frame stands for its own moment of the show: on a machine that draws few
// frames a second that lies a little after the slide's, and its sound a little after the click. The click
// heard that much later is to be heard as the frame is seen.
TEST_P(ClicksOnSlideChanges, EachClickIsHeardWithinAFrameOfItsSlideComingOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show is watched on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    constexpr int slides = 5;
    constexpr double slideSeconds = 1.5;
    std::vector<double> changes;
    for (int index = 0; index < slides; ++index)
        changes.push_back(index * slideSeconds);
    const double length = slides * slideSeconds + 0.5;
    SoundShow show(slides, slideSeconds);
    const auto music =
        show.addSound(soundfixtures::writeClicks(QStringLiteral("clicks.wav"), length, changes), length, 0, 0, slides);
    if (GetParam().byMarkers)
        show.advanceByMarkers(*music, std::vector<double>(changes.begin() + 1, changes.end()));
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(show.play(GetParam().where)) << "the show does not play " << toString(GetParam().where);
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    FirstFrames frames(*stage);
    ScreenWatch watch(show.stageCentre());
    ASSERT_TRUE(watch.watching()) << "the screen cannot be watched";
    EXPECT_TRUE(testsupport::spinUntil([&] { return bool(watch.firstShowing(slideColours[slides - 1])); }, 20s))
        << "the last slide never came on";
    SoundShow::runFor(300ms);
    watch.stop();
    EXPECT_TRUE(show.stop());
    recording.stop();

    const std::vector<double> clicks = recording.onsets(0.3, 0.3);
    ASSERT_FALSE(clicks.empty()) << "nothing was heard in " << recording.seconds() << " s";
    Clock::time_point from{};
    for (int index = 1; index < slides; ++index) {
        const auto shown = watch.firstShowing(slideColours[size_t(index)], from);
        ASSERT_TRUE(shown) << "slide " << index << " never came on";
        from = shown->at;
        ASSERT_TRUE(frames.slides.count(index)) << "the engine did not report slide " << index;
        const FirstFrames::Frames drawn = frames.slides[index];
        const double late = drawn.first - changes[size_t(index)];
        EXPECT_GE(late, 0.0) << "slide " << index << " came on before its moment";
        if (GetParam().byMarkers) {
            EXPECT_LT(late, markerWay) << "slide " << index << " came on " << late * 1000 << " ms after its marker";
        } else {
            EXPECT_LT(drawn.before, changes[size_t(index)]) << "slide " << index << " came on frames after its moment";
        }
        const double onScreen = recording.at(shown->at);
        const auto nearest = std::min_element(clicks.begin(), clicks.end(), [&](double a, double b) {
            return std::abs(a - onScreen) < std::abs(b - onScreen);
        });
        // The watch tells the moment only to within half the time between two of its looks.
        const double within = std::chrono::duration<double>(shown->within).count();
        EXPECT_NEAR(*nearest + late, onScreen, inStep + within)
            << "slide " << index << " came on " << onScreen << " s into the recording (to within " << within * 1000
            << " ms) with a frame " << late * 1000 << " ms after its moment, its click " << *nearest << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(ShowSound, ClicksOnSlideChanges,
                         ::testing::Values(Case{Where::window, false}, Case{Where::window, true},
                                           Case{Where::fullScreen, false}, Case{Where::fullScreen, true}),
                         nameOf);

} // namespace

} // namespace slide_change_sound_tests
