// A show's sound plays on evenly while the program is held up: a read of a sound file that takes long, as
// a slow disk's does, and a main thread kept busy for a while. Recorded from the speakers of the tests' own
// sound server while a show with music and a narration plays in the program's window.

#include "ShowSoundFixtures.h"
#include "TickTrack.h"

#include "document/SVMediaFileRef.h"
#include "platform/media/AudioFileDecoder.h"

#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace showsound;
using testsupport::SpeakerRecording;

constexpr double slideSeconds = 3.0;
// The music: the tick track (TickTrack.h). The narration, on the second slide, a tone of its own; it ducks
// nothing, so that the music keeps its level.
constexpr double musicLevel = 0.1;
constexpr double tickLevel = 0.3;
constexpr double narrationLevel = 0.1;
constexpr double narrationSeconds = 2.5;

// Holds one read of the file up for 200 ms, the first from `from` on, on whichever thread reads it.
class SlowRead {
public:
    SlowRead(const QString &path, Clock::time_point from)
    {
        platform::AudioFileDecoder::setReadObserver(
            [this, name = QFileInfo(path).fileName(), from](const QString &read) {
                if (QFileInfo(read).fileName() != name || Clock::now() < from || m_held.exchange(true))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            });
    }
    ~SlowRead() { platform::AudioFileDecoder::setReadObserver({}); }
    SlowRead(const SlowRead &) = delete;
    SlowRead &operator=(const SlowRead &) = delete;
    bool held() const { return m_held.load(); }

private:
    std::atomic<bool> m_held{false};
};

// Keeps the main thread from its events for a while, as a long piece of work does.
void keepBusy(std::chrono::milliseconds span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
    }
}

// The music is heard on one steady grid of ticks, each once, and at its level in every 50 ms; the narration at
// its level in every 50 ms while it plays: no jump, no dropout, though a read of the music's file took 200 ms
// and the main thread was kept busy twice for 150 ms.
TEST(SteadySound, AShowPlaysOnEvenlyThroughASlowReadAndABusyMainThread)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the show plays in a window on an X server";
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    SoundShow show(2, slideSeconds);
    const double length = 2 * slideSeconds;
    const auto song =
        show.addSound(soundfixtures::writeWav(QStringLiteral("steady-song.wav"), length,
                                              [](double t) { return ticktrack::sample(t, musicLevel, tickLevel); }),
                      length, 0, 0, 2);
    show.addSound(
        soundfixtures::writeTone(QStringLiteral("steady-narration.wav"), narrationSeconds, 660.0, narrationLevel),
        narrationSeconds, 1, 2, 1, 0.02, [](SVAudioObject &narration) { narration.setDuckingEnabled(false); });
    ASSERT_TRUE(song->mediaValues().workingFileRef);
    show.showWindow();

    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    const auto started = Clock::now();
    const SlowRead slowRead(song->mediaValues().workingFileRef->url()->toLocalFile(), started + 2200ms);
    ASSERT_TRUE(show.play(Where::window)) << "the show does not play in the window";
    // The stage's delay to the screen is learnt as the show starts: the moments are read once it plays.
    const Clock::time_point start = show.heardAt(0.0);
    ASSERT_NE(start, Clock::time_point()) << "the playing stage has no clock";
    const auto at = [&](double seconds) {
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    testsupport::spinUntil([&] { return Clock::now() > at(1.8); }, 20s);
    keepBusy(150ms);
    testsupport::spinUntil([&] { return Clock::now() > at(4.2); }, 20s);
    keepBusy(150ms);
    testsupport::spinUntil([&] { return Clock::now() > at(length) + 300ms; }, 20s);
    show.stop();
    recording.stop();
    const double songStart = recording.at(at(0.0));
    const double narrationStart = recording.at(at(slideSeconds));
    EXPECT_TRUE(slowRead.held()) << "the music's file was not read during the show";

    // The level in every 50 ms (whole cycles of either tone), from a little after the start to a little
    // before the end.
    const auto expectLevel = [&](double frequency, double level, double from, double to, const char *what) {
        for (double t = from; t + 0.05 <= to; t += 0.05) {
            const double heard = recording.toneAmplitude(frequency, t, t + 0.05);
            EXPECT_NEAR(heard, level, 0.02) << what << " at " << t - songStart << " s into the show";
            if (std::abs(heard - level) > 0.02)
                return;
        }
    };
    expectLevel(440.0, musicLevel, songStart + 0.2, songStart + length - 0.2, "the music");
    expectLevel(660.0, narrationLevel, narrationStart + 0.1, narrationStart + narrationSeconds - 0.1, "the narration");

    // The narration's tone lies below the threshold too.
    ticktrack::expectTicksOnOneGrid(recording, musicLevel + narrationLevel + tickLevel / 2, songStart,
                                    ticktrack::firstTick + 1.5 * ticktrack::tickSpacing, length - 0.2);
}

} // namespace
