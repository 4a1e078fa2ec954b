#include "Journey.h"

#include "../../bench/BenchWavFile.h"
#include "sound/ScreenWatch.h"
#include "support/SoundRecording.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <plist/plist.h>

using namespace journey;

namespace {

constexpr int rate = 48000;
constexpr double slideSeconds = 2.0;
// The song: a 440 Hz tone at a quarter of full scale, with a click (10 ms of 1 kHz at a half) where the
// second slide is to come on.
constexpr double toneLevel = 0.25;
constexpr double clickLevel = 0.5;
// The song's volume, as the show stores it, and what the player makes of it on its volume curve.
constexpr double songVolume = 0.5;
const double heardGain = std::pow(songVolume, 1.6);

void writeSong(const QString &path, double seconds)
{
    bench::writeWav(path, rate, 2, int(seconds * rate), [](int frame, int) {
        const double t = double(frame) / rate;
        double value = toneLevel * std::sin(2.0 * std::numbers::pi * 440.0 * t);
        if (t >= slideSeconds && t < slideSeconds + 0.01)
            value += clickLevel * std::sin(2.0 * std::numbers::pi * 1000.0 * (t - slideSeconds));
        return int16_t(std::lround(value * 32767.0));
    });
}

using Plist = std::unique_ptr<void, void (*)(plist_t)>;

plist_t item(plist_t dictionary, const char *key)
{
    return dictionary && plist_get_node_type(dictionary) == PLIST_DICT ? plist_dict_get_item(dictionary, key) : nullptr;
}

// Every slide of the saved show lasts `slideSeconds` and comes in by a cut; its one song, on the first slide,
// spans both at `songVolume`, with fades of its own too short to hear. As a show saved with those settings
// would have them: the journey's way to slides whose changes have a moment.
bool timeTheShow(const QString &packagePath)
{
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const Plist root(parsed, plist_free);
    const plist_t slides = item(root.get(), "slides");
    if (!slides || plist_get_node_type(slides) != PLIST_ARRAY || plist_array_get_size(slides) != 2)
        return false;
    int songs = 0;
    for (uint32_t index = 0; index < plist_array_get_size(slides); ++index) {
        const plist_t slide = plist_array_get_item(slides, index);
        plist_dict_set_item(slide, "duration", plist_new_real(slideSeconds));
        if (const plist_t transition = item(slide, "transitionItem")) {
            plist_dict_set_item(transition, "type", plist_new_uint(0));
            plist_dict_set_item(transition, "duration", plist_new_real(0.0));
        }
        const plist_t audio = item(slide, "audioItems");
        if (!audio || plist_get_node_type(audio) != PLIST_ARRAY)
            continue;
        for (uint32_t a = 0; a < plist_array_get_size(audio); ++a, ++songs) {
            if (index != 0)
                return false;
            const plist_t song = plist_array_get_item(audio, a);
            plist_dict_set_item(song, "lifetime", plist_new_uint(2));
            plist_dict_set_item(song, "loops", plist_new_bool(0));
            plist_dict_set_item(song, "volume", plist_new_real(songVolume));
            for (const char *fade : {"fadein", "fadeout"}) {
                const std::string name(fade);
                plist_dict_set_item(song, (name + "Automatic").c_str(), plist_new_bool(0));
                plist_dict_set_item(song, (name + "Offset").c_str(), plist_new_real(0.0));
                plist_dict_set_item(song, (name + "Duration").c_str(), plist_new_real(0.02));
            }
        }
    }
    if (songs != 1)
        return false;
    char *written = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &written, &length);
    const std::unique_ptr<char, void (*)(char *)> writtenOwner(written, plist_to_bin_free);
    return written && file.resize(0) && file.seek(0) && file.write(written, length) == qint64(length);
}

} // namespace

// A show of two pictures with a song put in through the Insert menu, played with the Play button under the
// stage on a desktop with speakers of its own: the song is heard at the level its volume gives, and its click
// as the second picture comes on.
TEST_F(Journey, AShowsSongIsHeardWithItsPicturesInTheWindow)
{
    const testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    programEnvironment = sound.environment();
    const QString songPath = workPath(QStringLiteral("Song.wav"));
    writeSong(songPath, 2 * slideSeconds + 1.0);
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));

    QImage editing;
    auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    DocumentLayout layout(*window);
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(songPath)) << "no file dialog for the song";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    keep(QStringLiteral("with-song"));
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
    ASSERT_TRUE(timeTheShow(packagePath)) << "the saved show does not hold two slides and the song on the first";

    start({packagePath});
    window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the show does not open";
    layout = DocumentLayout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    desktop->click(layout.emptyStageMargin);
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 20s));
    editing = keep(QStringLiteral("opened"));

    testsupport::SpeakerRecording recording(sound.environment());
    ASSERT_TRUE(recording.recording());
    desktop->click(layout.playPause);
    // The playing stage shows the test picture once, large (the editing stage shows a slide's start and
    // finish side by side, with a dark gap between them): a point of its upper half, red now and yellow on
    // the second slide, is watched.
    QRect red;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            red = pixels::regionOf(screen, pictureTop, layout.stagePane, 48, 4);
            return red.width() > layout.stagePane.width() * 3 / 5 &&
                   pixels::near(screen.pixel(red.center()), pictureTop);
        },
        10s, 20ms))
        << "Play does not show the first picture on the playing stage";
    showsound::ScreenWatch watch(red.center(), desktop->displayName().toLatin1());
    ASSERT_TRUE(watch.watching());
    keep(QStringLiteral("playing-first"));
    ASSERT_TRUE(waitUntil([&] { return bool(watch.firstShowing(pictureYellow)); }, 10s, 10ms))
        << "the second picture never came on";
    pause(300ms);
    keep(QStringLiteral("playing-second"));
    const showsound::ScreenWatch::Change yellow = *watch.firstShowing(pictureYellow);
    // The show ends after its second slide, and the window shows the show as it did before it played.
    ASSERT_TRUE(waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), layout.stagePane) < 0.05; },
                          10s, 100ms))
        << "the stage does not come back after the show";
    watch.stop();
    recording.stop();

    const double change = recording.at(yellow.at);
    const auto toneAround = [&](double at) { return recording.toneAmplitude(440.0, at - 0.1, at + 0.1); };
    EXPECT_NEAR(toneAround(change - slideSeconds / 2), toneLevel * heardGain, 0.01) << "the song on the first slide";
    EXPECT_NEAR(toneAround(change + slideSeconds / 2), toneLevel * heardGain, 0.01) << "the song on the second slide";
    EXPECT_LT(toneAround(change + slideSeconds + 0.5), 0.005) << "the song goes on after the show";
    const std::vector<double> clicks = recording.onsets(toneLevel * heardGain + 0.3 * clickLevel * heardGain, 0.5);
    ASSERT_EQ(clicks.size(), 1u) << "the click was not heard once";
    // Within a frame at 30 fps of the picture, and a frame of the display more: the picture comes with the
    // first frame the program draws after its moment (the sound tests take that frame's lateness out).
    EXPECT_NEAR(clicks.front(), change, 1.0 / 30 + 1.0 / 60 + std::chrono::duration<double>(yellow.within).count())
        << "the click came " << (clicks.front() - change) * 1000 << " ms after the second picture came on";

    expectTheWindowBackAndQuit(editing, layout);
}
