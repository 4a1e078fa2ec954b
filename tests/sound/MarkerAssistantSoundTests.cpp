// The audio marker assistant as the listener hears it, recorded from the speakers of the tests' own sound
// server: while the song plays, the playhead it draws and the flash of its markers keep to what is heard, and
// a marker tapped in is put where the song is heard at that moment.

#include "SoundFixtures.h"

#include "AudioFixtures.h"

#include "markerassistant/SVMacAudiomarkerAssistantPlayheadView.h"
#include "markerassistant/SVMacAudiomarkerAssistantView.h"
#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"

#include "audio/SVAudioPlayer.h"
#include "model/SVAudioMarker.h"
#include "platform/foundation/ChildObjects.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::SpeakerRecording;
using Assistant = SVMacAudiomarkerAssistantViewController;
using RootView = SVMacAudiomarkerAssistantView;
using Clock = SpeakerRecording::Clock;

struct Marker {
    double time;
    bool active;
};

// A show of three slides with a song, a click file, on the music track of the first two, and the sheet opened
// on it, shown, with its waveform loaded and its player ready.
struct MarkerSheet {
    audiofixtures::AudioShow show{{5.0, 5.0, 5.0}};
    std::shared_ptr<SVAudioObject> music;
    std::shared_ptr<Assistant> assistant;
    RootView *root = nullptr;

    MarkerSheet(const QString &song, double seconds, const std::vector<Marker> &markers)
    {
        music = authoringfixtures::mediaFrom<SVAudioObject>(*show.document, song);
        music->setExternalDurationValue(seconds);
        music->setTag(10);
        music->setLifetime(2);
        std::vector<std::shared_ptr<SVAudioMarker>> list;
        for (const auto &marker : markers)
            list.push_back(std::make_shared<SVAudioMarker>(marker.time, marker.active, std::nullopt));
        music->setAudioMarkers(list);
        show.undo().makeChangesWithoutUndoRegistration([&] { show.slide(0)->insertObjectInAudioObjects(music, 0); });
        show.document->updateCheckpointTimes();
        show.undo().removeAllActions();
        assistant = Assistant::make(music, show.document, nullptr);
        if (!assistant)
            return;
        QWidget *view = assistant->view();
        root = platform::childOfType<RootView>(*view);
        view->resize(1200, 500);
        view->show();
        testsupport::spinUntil([&] {
            return !assistant->waveform().isLoading() && player().state() == SVAudioPlayer::State::readyToPlay;
        });
    }
    ~MarkerSheet()
    {
        if (assistant) {
            assistant->cancel();
            if (QWidget *view = assistant->viewIfLoaded())
                view->hide();
        }
        testsupport::drainMainQueue();
    }
    SVAudioPlayer &player() { return *assistant->playback().audioPlayer; }
    // A key pressed on the sheet, as it reaches the sheet's root view.
    void press(Qt::Key key, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(root, &event);
    }
};

// Where the playhead stands, in seconds of the song, by the line it draws.
struct PlayheadSample {
    Clock::time_point moment;
    double drawn;
};

TEST(MarkerAssistantSound, ThePlayheadAndTheMarkersFlashKeepToTheSongAsItIsHeard)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const std::vector<double> clicks{0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    const QString song = soundfixtures::writeClicks(QStringLiteral("marker-song.wav"), 3.4, clicks);
    // Markers on some of the clicks; the one switched off does not flash.
    const std::vector<Marker> markers{{1.0, true}, {1.5, false}, {2.0, true}, {2.5, true}};
    MarkerSheet sheet(song, 3.4, markers);
    ASSERT_TRUE(sheet.root);
    ASSERT_EQ(sheet.player().state(), SVAudioPlayer::State::readyToPlay);
    const auto *playhead = sheet.root->playheadView();
    ASSERT_TRUE(playhead);
    const double pointsPerSecond = sheet.assistant->general().sampleRate();
    const double start = 0.25;
    sheet.assistant->jumpTo(start);
    ASSERT_TRUE(testsupport::spinUntil([&] { return std::abs(sheet.player().currentTime() - start) < 1e-3; }, 5s));

    std::vector<Clock::time_point> flashes;
    const auto flashing = sheet.assistant->playback().sinkDidFireMarker([&](const bool &on) {
        if (on)
            flashes.push_back(Clock::now());
    });

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto played = Clock::now();
    sheet.press(Qt::Key_Space, QStringLiteral(" "));
    std::vector<PlayheadSample> samples;
    testsupport::spinUntil(
        [&] {
            samples.push_back({Clock::now(), playhead->x() / pointsPerSecond});
            return sheet.player().currentTime() >= 3.2;
        },
        8s);
    recording.stop();
    sheet.press(Qt::Key_Space, QStringLiteral(" "));

    // Every click of the song from the start position on is heard, in time with the file, and nothing else:
    // no sound of the sheet's own joins them at the markers.
    const double pressed = recording.at(played);
    const auto timeline = soundfixtures::heardTimeline(recording, clicks, start, pressed);
    ASSERT_EQ(timeline.clicks.size(), 6u)
        << "of the song's clicks, " << timeline.clicks.size() << " were heard in " << recording.seconds() << " s";
    EXPECT_EQ(recording.onsets(0.3).size(), 6u);
    EXPECT_LT(timeline.spread, 0.003);
    // The start position is heard once the device's queue has played.
    const double queue = timeline.recordingTime(start) - pressed;
    EXPECT_GT(queue, -0.01);
    EXPECT_LT(queue, 0.2);

    // Each active marker flashes as its click is heard.
    ASSERT_EQ(flashes.size(), 3u);
    size_t flash = 0;
    for (const auto &marker : markers) {
        if (!marker.active)
            continue;
        EXPECT_NEAR(recording.at(flashes[flash]), timeline.recordingTime(marker.time), 0.03)
            << "the flash of the marker at " << marker.time << " s";
        ++flash;
    }

    // The line moves on with what is heard: neither ahead nor behind it, give or take a frame of the sheet.
    std::vector<double> behind;
    for (const auto &sample : samples) {
        const double heard = timeline.fileTime(recording.at(sample.moment));
        if (heard < start + 0.05 || heard > 3.15)
            continue;
        behind.push_back(heard - sample.drawn);
    }
    ASSERT_GT(behind.size(), 50u);
    std::sort(behind.begin(), behind.end());
    EXPECT_GT(behind.front(), -0.03) << "the line ran ahead of what was heard";
    EXPECT_LT(behind.back(), 0.06) << "the line lagged behind what was heard";
    const double median = behind[behind.size() / 2];
    EXPECT_GT(median, -0.01);
    EXPECT_LT(median, 0.025);
}

TEST(MarkerAssistantSound, AMarkerTappedWhileTheSongPlaysIsPutWhereTheSongIsHeard)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const std::vector<double> clicks{0.25, 0.75, 1.25, 1.75};
    const QString song = soundfixtures::writeClicks(QStringLiteral("tap-song.wav"), 2.0, clicks);
    MarkerSheet sheet(song, 2.0, {});
    ASSERT_TRUE(sheet.root);
    ASSERT_EQ(sheet.player().state(), SVAudioPlayer::State::readyToPlay);

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto played = Clock::now();
    sheet.press(Qt::Key_Space, QStringLiteral(" "));
    // Two taps, as the song is heard between two clicks and just after one.
    std::vector<Clock::time_point> taps;
    for (const double at : {1.0, 1.3}) {
        ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.player().currentTime() >= at; }, 5s));
        taps.push_back(Clock::now());
        sheet.press(Qt::Key_M, QStringLiteral("m"));
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.player().currentTime() >= 1.9; }, 5s));
    recording.stop();

    const auto timeline = soundfixtures::heardTimeline(recording, clicks, 0.0, recording.at(played));
    ASSERT_EQ(timeline.clicks.size(), 4u)
        << "of the song's clicks, " << timeline.clicks.size() << " were heard in " << recording.seconds() << " s";
    EXPECT_LT(timeline.spread, 0.003);
    const auto &values = sheet.assistant->markers().values();
    ASSERT_EQ(values.size(), taps.size());
    for (size_t i = 0; i < taps.size(); ++i) {
        EXPECT_TRUE(values[i]->active());
        EXPECT_NEAR(values[i]->time(), timeline.fileTime(recording.at(taps[i])), 0.03) << "tap " << i;
    }
}

} // namespace
