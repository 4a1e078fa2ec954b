// The snippet preview panel as the listener hears it, recorded from the speakers of the tests' own sound
// server, on a real stage under the virtual display: a snippet with music stays silent while it opens, and
// once its play button is pressed its music is heard and the time it shows runs with what is heard.

#include "SoundFixtures.h"

#include "AudioFixtures.h"

#include "snippets/SVMacSnippetPreviewPanel.h"
#include "snippets/SVMacSnippetPreviewViews.h"

#include "engine/SVEngineState.h"
#include "engine/SVPlaybackEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/gpu/Device.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

// This file's own names, apart from those of the test files compiled with it.
namespace snippet_preview_sound_tests {

namespace {

using namespace std::chrono_literals;
using testsupport::SpeakerRecording;
using Clock = SpeakerRecording::Clock;
using Panel = SVMacSnippetPreviewPanel;

const std::vector<double> clicks{0.25, 0.75, 1.25, 1.75, 2.25, 2.75};
constexpr double songLength = 3.0;

// A snippet package of two slides of 1.5 s joined by cuts, with a click file as music over both, at full
// volume from its first sample to its last.
QUrl snippetWithMusic()
{
    audiofixtures::AudioShow show({1.5, 1.5});
    show.document->settings()->setWidth(640);
    show.document->settings()->setHeight(360);
    const QString song = soundfixtures::writeClicks(QStringLiteral("snippet-song.wav"), songLength, clicks);
    auto music = authoringfixtures::mediaFrom<SVAudioObject>(*show.document, song);
    music->setExternalDurationValue(songLength);
    music->setTag(10);
    music->setLifetime(2);
    music->setFadeinAutomatic(false);
    music->setFadeinOffset(0.0);
    music->setFadeinDuration(0.0);
    music->setFadeoutAutomatic(false);
    music->setFadeoutOffset(0.0);
    music->setFadeoutDuration(0.0);
    show.undo().makeChangesWithoutUndoRegistration([&] { show.slide(0)->insertObjectInAudioObjects(music, 0); });
    show.document->updateCheckpointTimes();
    const QUrl package = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/music.svs"));
    const auto saved = authoringfixtures::saveAndWait(*show.document, package);
    EXPECT_TRUE(saved.written && !saved.error);
    return package;
}

struct TimeSample {
    Clock::time_point moment;
    double shown;
};

TEST(SnippetPreviewSound, ASnippetIsSilentUntilPlayedThenHeardWithItsTimeRunning)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    // As the program does at its start: stages share the window system's display and draw with its renderers.
    platform::gpu::Device::useWindowSystemDisplay();
    SVMetalRendererFactory::install();
    const QUrl package = snippetWithMusic();
    const auto panel = Panel::instantiate();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto opened = Clock::now();
    panel->loadDocument(package);
    ASSERT_TRUE(testsupport::spinUntil([&] { return panel->engine() && panel->snippetDocument(); }, 10s));
    EXPECT_DOUBLE_EQ(panel->duration(), songLength);
    // Opened, it stands paused at its start for the play button: its music stays silent.
    testsupport::spinUntil([] { return false; }, 1200ms);
    EXPECT_EQ(panel->engineState(), SVEngineState::paused);
    EXPECT_DOUBLE_EQ(panel->time(), 0.0);
    EXPECT_EQ(SVMacSnippetPreviewToolbarView::playPauseIcon(*panel).toStdString(), "toolbar-play");

    auto *toolbar = dynamic_cast<SVMacSnippetPreviewToolbarView *>(
        panel->window()->findChild<QWidget *>(QStringLiteral("SVMacSnippetPreviewToolbarView")));
    ASSERT_TRUE(toolbar);
    auto *play = toolbar->button(QStringLiteral("playPause"));
    ASSERT_TRUE(play);
    const auto pressed = Clock::now();
    play->click();
    std::vector<TimeSample> samples;
    testsupport::spinUntil(
        [&] {
            samples.push_back({Clock::now(), panel->time()});
            return panel->time() >= 2.85;
        },
        8s);
    recording.stop();
    const SVEngineState playing = panel->engineState();
    panel->hide();
    testsupport::drainMainQueue();

    EXPECT_LT(recording.peak(recording.at(opened), recording.at(pressed)), 0.01)
        << "the snippet sounded before its play button was pressed";
    EXPECT_EQ(playing, SVEngineState::playing);
    const auto timeline = soundfixtures::heardTimeline(recording, clicks, 0.0, recording.at(pressed));
    ASSERT_EQ(timeline.clicks.size(), clicks.size())
        << "of the music's clicks, " << timeline.clicks.size() << " were heard in " << recording.seconds() << " s";
    EXPECT_LT(timeline.spread, 0.01) << [&] {
        // Where each click was heard against where a steady timeline puts it, so that a run that fails shows
        // when the music moved and by how much.
        std::string heard;
        for (const auto &[onset, click] : timeline.clicks)
            heard += " " + std::to_string(click) + " s heard " +
                     std::to_string(std::lround((onset - timeline.recordingTime(click)) * 1000.0)) + " ms off;";
        return "the clicks:" + heard;
    }();
    // It starts within a few frames and the device's queue of the press.
    EXPECT_GT(timeline.recordingTime(0.0) - recording.at(pressed), -0.02);
    EXPECT_LT(timeline.recordingTime(0.0) - recording.at(pressed), 0.3);

    // The time shown is the music's as it is heard, a frame or two of the stage behind at most.
    std::vector<double> behind;
    for (const auto &sample : samples) {
        const double heard = timeline.fileTime(recording.at(sample.moment));
        if (heard > 0.1 && heard < 2.8)
            behind.push_back(heard - sample.shown);
    }
    ASSERT_GT(behind.size(), 50u);
    std::sort(behind.begin(), behind.end());
    EXPECT_GT(behind.front(), -0.03) << "the time shown ran ahead of what was heard";
    EXPECT_LT(behind.back(), 0.07) << "the time shown lagged behind what was heard";
    EXPECT_LT(std::abs(behind[behind.size() / 2]), 0.04);
}

} // namespace

} // namespace snippet_preview_sound_tests
