// The media browser's audio preview as the listener hears it, recorded from the speakers of the tests' own
// sound server: a song double-clicked in the grid is heard whole at its level, turned down when the preview's
// volume is, and the player under the grid shows the time that is heard.

#include "SoundFixtures.h"

#include "mediabrowser/AudioPlayerView.h"
#include "mediabrowser/AudioPreviewController.h"
#include "mediabrowser/SVMacMediaBrowserCells.h"
#include "mediabrowser/SVMediaBrowserViews.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/mediabrowser/MediaFolders.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace platform::mediabrowser;
using testsupport::SpeakerRecording;
using Clock = SpeakerRecording::Clock;

// "m:ss".
QString clockText(double seconds)
{
    const int whole = std::max(0, int(std::floor(seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

struct TimeSample {
    Clock::time_point moment;
    double currentTime;
    QString text;
};

TEST(AudioPreviewSound, ASongPlayedFromTheGridIsHeardAtItsLevelAndItsTimeRunsWithIt)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    // Half a second of silence, then a tone at half of full scale up to 2.6 s, then silence to the end.
    const double toneStart = 0.5, toneEnd = 2.6, length = 3.0;
    const QString path = soundfixtures::writeWav(QStringLiteral("song.wav"), length, [&](double t) {
        return t >= toneStart && t < toneEnd ? 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * (t - toneStart)) : 0.0;
    });
    // The song is alone in a folder of its own.
    const QString folder = QFileInfo(path).absolutePath();

    MediaFileObject::setCache(testsupport::temporaryFolder());
    auto container = std::make_shared<AudioFolderContainer>(QUrl::fromLocalFile(folder), std::nullopt,
                                                            std::make_shared<FolderFilter>());
    container->load();
    platform::DispatchQueue::waitForBackgroundWork(10s);
    testsupport::drainMainQueue();
    ASSERT_EQ(container->objects().size(), 1u);
    const auto state = std::make_shared<UIState>(QStringLiteral("sound"), QSizeF(100, 100));
    ObjectCollectionView grid(state);
    grid.setContainer(container, SVMacMediaBrowserViewFactory::shared().objectCellType(container, *state));
    AudioPreviewController &preview = AudioPreviewController::shared();
    AudioPlayerView player(preview);
    player.setShownForContainer(true);

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto clicked = Clock::now();
    emit grid.doubleClicked(grid.model()->index(0, 0));
    std::vector<TimeSample> samples;
    bool turnedDown = false;
    testsupport::spinUntil(
        [&] {
            samples.push_back({Clock::now(), preview.currentTime(), player.timeText()});
            // The tutorial's voice turns the preview down while it speaks.
            if (!turnedDown && preview.currentTime() >= 1.9) {
                preview.setVolume(0.2);
                turnedDown = true;
            }
            return preview.currentTime() >= 2.8;
        },
        8s);
    recording.stop();
    preview.stop();
    preview.setVolume(1.0);
    testsupport::drainMainQueue();
    MediaFileObject::setCache(std::nullopt);

    const auto timeline = soundfixtures::heardTimeline(recording, {toneStart}, 0.0, recording.at(clicked));
    ASSERT_EQ(timeline.clicks.size(), 1u) << "nothing reached the speakers in " << recording.seconds() << " s";
    // The song starts within the device's queue of the double-click, and its file time 0 with it.
    EXPECT_GT(timeline.recordingTime(0.0) - recording.at(clicked), -0.01);
    EXPECT_LT(timeline.recordingTime(0.0) - recording.at(clicked), 0.3);

    // Heard whole at its level, every 50 ms of it, until it is turned down.
    const auto turnedAt = std::find_if(samples.begin(), samples.end(),
                                       [](const TimeSample &sample) { return sample.currentTime >= 1.9; });
    ASSERT_NE(turnedAt, samples.end());
    const double turned = recording.at(turnedAt->moment);
    for (double t = timeline.recordingTime(toneStart) + 0.02; t + 0.05 <= turned; t += 0.05) {
        ASSERT_NEAR(recording.toneAmplitude(440.0, t, t + 0.05), 0.5, 0.02) << "at " << t << " s of the recording";
    }
    // Turned down, it is heard at less than a fifth of its level, within the device's queue.
    const double quiet = recording.toneAmplitude(440.0, turned + 0.25, timeline.recordingTime(toneEnd) - 0.02);
    EXPECT_LT(quiet, 0.1);
    EXPECT_GT(quiet, 0.005);

    // The time shown is the time heard: the controller's at every moment, the player's text within one of
    // its updates (a quarter of a second).
    size_t compared = 0;
    bool shownTwo = false;
    for (const auto &sample : samples) {
        const double heard = timeline.fileTime(recording.at(sample.moment));
        if (heard < 0.1 || heard > 2.75)
            continue;
        ++compared;
        ASSERT_NEAR(sample.currentTime, heard, 0.03) << "with " << heard << " s of the song heard";
        const QString duration = QStringLiteral(" / ") + clockText(length);
        const QString early = clockText(heard - 0.3) + duration, now = clockText(heard) + duration;
        ASSERT_TRUE(sample.text == early || sample.text == now)
            << sample.text.toStdString() << " with " << heard << " s of the song heard";
        shownTwo = shownTwo || sample.text == QStringLiteral("0:02") + duration;
    }
    EXPECT_GT(compared, 50u);
    EXPECT_TRUE(shownTwo) << "the time shown never reached 0:02";
}

} // namespace
