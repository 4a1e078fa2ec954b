#include "Journey.h"

#include "../../bench/BenchWavFile.h"
#include "sound/ScreenWatch.h"
#include "sound/TickTrack.h"
#include "support/SoundRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <plist/plist.h>

using namespace journey;

namespace {

constexpr int rate = 48000;
constexpr double slideSeconds = 2.0;
// The song: the tick track (sound/TickTrack.h), and a louder click where the second slide is to come on,
// between two ticks.
constexpr double toneLevel = 0.15;
constexpr double tickLevel = 0.35;
constexpr double clickLevel = 0.85;
// The song's volume, as the show stores it, and what the player makes of it on its volume curve.
constexpr double songVolume = 0.5;
const double heardGain = std::pow(songVolume, 1.6);

void writeSong(const QString &path, double seconds)
{
    bench::writeWav(path, rate, 2, int(seconds * rate), [](int frame, int) {
        const double t = double(frame) / rate;
        double value = ticktrack::sample(t, toneLevel, tickLevel);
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

// Every string the narration items (tag 30) of the saved show hold under `key`, at any depth.
QStringList narrationStrings(const QString &packagePath, const char *key)
{
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const Plist root(parsed, plist_free);
    QStringList found;
    std::function<void(plist_t)> collect = [&](plist_t node) {
        if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char *name = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &name, &value);
                if (!name)
                    break;
                if (std::string(name) == key && plist_get_node_type(value) == PLIST_STRING) {
                    char *text = nullptr;
                    plist_get_string_val(value, &text);
                    found << QString::fromUtf8(text);
                    free(text);
                }
                free(name);
                collect(value);
            }
            free(iter);
        } else if (plist_get_node_type(node) == PLIST_ARRAY) {
            for (uint32_t index = 0; index < plist_array_get_size(node); ++index)
                collect(plist_array_get_item(node, index));
        }
    };
    const plist_t slides = item(root.get(), "slides");
    for (uint32_t index = 0; slides && index < plist_array_get_size(slides); ++index) {
        const plist_t audio = item(plist_array_get_item(slides, index), "audioItems");
        for (uint32_t a = 0; audio && a < plist_array_get_size(audio); ++a) {
            const plist_t sound = plist_array_get_item(audio, a);
            uint64_t tag = 0;
            if (const plist_t tagNode = item(sound, "tag"); tagNode && plist_get_node_type(tagNode) == PLIST_UINT)
                plist_get_uint_val(tagNode, &tag);
            if (tag == 30)
                collect(sound);
        }
    }
    return found;
}

} // namespace

// Journeys that play a show of two pictures and a song, timed as timeTheShow() times it, on a desktop with
// speakers of its own.
class ShowSoundJourney : public Journey {
protected:
    // The show made through the program (the song put in through the Insert menu), saved, timed and opened
    // again: its window once the stage has settled, with the screenshot of it in `editing`.
    std::optional<TopLevel> openTheTimedShow(const testsupport::PrivateSoundServer &sound, QImage &editing)
    {
        programEnvironment = sound.environment();
        const QString songPath = workPath(QStringLiteral("Song.wav"));
        writeSong(songPath, 2 * slideSeconds + 1.0);
        const QString packagePath = workPath(QStringLiteral("Harbour.svs"));

        auto window = createPictureAndYellowShow(editing);
        if (!window)
            return std::nullopt;
        DocumentLayout layout(*window);
        EXPECT_TRUE(desktop->focus(*window));
        if (!insertAudioFromMenu(songPath)) {
            ADD_FAILURE() << "no file dialog for the song";
            return std::nullopt;
        }
        EXPECT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
        keep(QStringLiteral("with-song"));
        if (!save(packagePath)) {
            ADD_FAILURE() << "the show is not saved";
            return std::nullopt;
        }
        menuInDocument('f', -1); // File > Quit
        EXPECT_TRUE(program->waitForExit(60s));
        program.reset();
        if (!timeTheShow(packagePath)) {
            ADD_FAILURE() << "the saved show does not hold two slides and the song on the first";
            return std::nullopt;
        }

        start({packagePath});
        window = waitForDocumentWindow();
        if (!window) {
            ADD_FAILURE() << "the show does not open";
            return std::nullopt;
        }
        layout = DocumentLayout(*window);
        EXPECT_GT(waitForPictureOnStage(layout).width(), 200);
        EXPECT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
        desktop->click(layout.emptyStageMargin);
        EXPECT_TRUE(waitForRest(layout.stagePane, 1s, 20s));
        editing = keep(QStringLiteral("opened"));
        return window;
    }

    // When the watched point of the playing show turned yellow, the second picture coming on; none when it did
    // not within 10 s. The stage is kept as the first picture plays and just after the second came on.
    std::optional<showsound::ScreenWatch::Change> secondPictureComingOn(const showsound::ScreenWatch &watch)
    {
        keep(QStringLiteral("playing-first"));
        if (!waitUntil([&] { return bool(watch.firstShowing(pictureYellow)); }, 10s, 10ms))
            return std::nullopt;
        pause(300ms);
        keep(QStringLiteral("playing-second"));
        return watch.firstShowing(pictureYellow);
    }

    // The song as the listener heard it over the show, the second picture having come on at `yellow`: at the
    // level its volume gives on both slides and not after them, on from its start without a gap, a skip or
    // a repeat (heard as crackles), and its click as the second picture came on.
    static void expectTheSongHeardWithItsPictures(const testsupport::SpeakerRecording &recording,
                                                  const showsound::ScreenWatch::Change &yellow)
    {
        const double change = recording.at(yellow.at);
        const auto toneAround = [&](double at) { return recording.toneAmplitude(440.0, at - 0.1, at + 0.1); };
        EXPECT_NEAR(toneAround(change - slideSeconds / 2), toneLevel * heardGain, 0.01)
            << "the song on the first slide";
        EXPECT_NEAR(toneAround(change + slideSeconds / 2), toneLevel * heardGain, 0.01)
            << "the song on the second slide";
        EXPECT_LT(toneAround(change + slideSeconds + 0.5), 0.005) << "the song goes on after the show";

        const std::vector<double> clicks = recording.onsets((toneLevel + tickLevel + clickLevel) / 2 * heardGain, 0.5);
        ASSERT_EQ(clicks.size(), 1u) << "the click was not heard once";
        // Within a frame at 30 fps of the picture, and a frame of the display more: the picture comes with
        // the first frame the program draws after its moment (the sound tests take that frame's lateness out).
        EXPECT_NEAR(clicks.front(), change, 1.0 / 30 + 1.0 / 60 + std::chrono::duration<double>(yellow.within).count())
            << "the click came " << (clicks.front() - change) * 1000 << " ms after the second picture came on";

        // Every tick of the first slide from the third on (the first ones come as the sound device's queue is
        // skipped), placed by the click. The tone alone stays below the threshold.
        ticktrack::expectTicksOnOneGrid(
            recording, (toneLevel + tickLevel) / 2 * heardGain, clicks.front() - slideSeconds,
            ticktrack::firstTick + 1.5 * ticktrack::tickSpacing, slideSeconds - 2 * ticktrack::tickSpacing);
    }

    // Plays the show with the Play button under the stage, recording the speakers: the song is heard at the
    // level its volume gives, and its click as the second picture comes on; the stage comes back after it.
    void playInTheWindowAndHearTheSong(const testsupport::PrivateSoundServer &sound, const DocumentLayout &layout,
                                       const QImage &editing)
    {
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
        const auto yellow = secondPictureComingOn(watch);
        ASSERT_TRUE(yellow) << "the second picture never came on";
        // The show ends after its second slide, and the window shows the show as it did before it played.
        ASSERT_TRUE(waitUntil(
            [&] { return pixels::changedShare(editing, desktop->screenshot(), layout.stagePane) < 0.05; }, 10s, 100ms))
            << "the stage does not come back after the show";
        watch.stop();
        recording.stop();
        expectTheSongHeardWithItsPictures(recording, *yellow);
    }
};

// A show of two pictures with a song put in through the Insert menu, played with the Play button under the
// stage on a desktop with speakers of its own: the song is heard at the level its volume gives, and its click
// as the second picture comes on.
TEST_F(ShowSoundJourney, AShowsSongIsHeardWithItsPicturesInTheWindow)
{
    const testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    QImage editing;
    const auto window = openTheTimedShow(sound, editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    ASSERT_NO_FATAL_FAILURE(playInTheWindowAndHearTheSong(sound, layout, editing));
    expectTheWindowBackAndQuit(editing, layout);
}

// The desktop's sound service ends while the show is open and comes back six seconds later (longer than a
// client that looks again only once would wait): the show played then is heard as before, without
// restarting the program.
TEST_F(ShowSoundJourney, AfterTheSoundServiceRestartedTheShowsSongIsHeardAgain)
{
    testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    QImage editing;
    const auto window = openTheTimedShow(sound, editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    ASSERT_TRUE(sound.restart(6s)) << "the sound server did not start again";
    // A server just started renders its sink well ahead for a moment; a program that found it again plays
    // within a reconnection's time, the listener's timeline settles after that.
    pause(4s);
    ASSERT_NO_FATAL_FAILURE(playInTheWindowAndHearTheSong(sound, layout, editing));
    expectTheWindowBackAndQuit(editing, layout);
}

// The same show played full screen through the playback assistant: the song sounds whole from its start, as
// in the window, and its click comes as the second picture fills the screen.
TEST_F(ShowSoundJourney, AShowsSongIsHeardWithItsPicturesFullScreen)
{
    const testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    QImage editing;
    const auto window = openTheTimedShow(sound, editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    testsupport::SpeakerRecording recording(sound.environment());
    ASSERT_TRUE(recording.recording());
    ASSERT_TRUE(playFullScreenThroughTheAssistant()) << "Play Full Screen opens no playback assistant";
    // The test picture fills the screen's width: a point of its upper half, red now and yellow on the second
    // slide, is watched.
    QRect red;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            red = pixels::regionOf(screen, pictureTop, {}, 48, 4);
            return red.width() > Desktop::width * 9 / 10 && pixels::near(screen.pixel(red.center()), pictureTop);
        },
        20s, 20ms))
        << "Play does not show the first picture full screen";
    showsound::ScreenWatch watch(red.center(), desktop->displayName().toLatin1());
    ASSERT_TRUE(watch.watching());
    const auto yellow = secondPictureComingOn(watch);
    ASSERT_TRUE(yellow) << "the second picture never came on";
    // The show ends after its second slide, and the document window comes back.
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    ASSERT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.05; }, 10s, 100ms))
        << "the document window does not come back after the show";
    watch.stop();
    recording.stop();
    expectTheSongHeardWithItsPictures(recording, *yellow);

    expectTheWindowBackAndQuit(editing, layout);
}

// A narration recorded over the same show from the desktop's microphone (Slideshow > Record Narration…,
// record, the show playing to its end) is kept in the package: its file reference names the narration's
// file in the package, which the show holds, and not the take's file that the recording removed.
TEST_F(ShowSoundJourney, ANarrationRecordedOverTheSongNamesTheFileThePackageHolds)
{
    const testsupport::PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready()) << "the sound server of the desktop does not answer";
    QImage editing;
    const auto window = openTheTimedShow(sound, editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));
    const QImage before = keep(QStringLiteral("before-narration"));

    const auto opening = openNarrationPopover(before);
    ASSERT_TRUE(opening);
    const QImage &opened = opening->opened;
    const QRect record = opening->record;
    desktop->click(record.center());
    // The take plays the show to its end, and the stage comes back.
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::changedShare(opened, desktop->screenshot(), layout.stageCanvas) > 0.05; }, 15s, 100ms))
        << "the recording does not start";
    keep(QStringLiteral("recording"));
    ASSERT_TRUE(waitUntil(
        [&] { return pixels::changedShare(opened, desktop->screenshot(), layout.stageCanvas) < 0.02; }, 20s, 200ms))
        << "the recording does not end with the show";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 15s));
    keep(QStringLiteral("recorded"));
    ASSERT_TRUE(save(packagePath));

    QStringList files;
    for (const QString &name : QDir(packagePath + QStringLiteral("/Files")).entryList({QStringLiteral("*.aif")}))
        files << name;
    ASSERT_EQ(files.size(), 1) << "one narration file in the package";
    const QString held = QDir(packagePath).filePath(QStringLiteral("Files/") + files.front());
    for (const char *key : {"sourceURL", "originalURL"}) {
        const QStringList stored = narrationStrings(packagePath, key);
        ASSERT_EQ(stored.size(), 1) << "the narration's " << key;
        const QUrl url(stored.front());
        EXPECT_TRUE(url.isLocalFile()) << key << " " << stored.front().toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).canonicalFilePath(), QFileInfo(held).canonicalFilePath())
            << "the narration's " << key << " names " << stored.front().toStdString()
            << ", not the file the show holds";
    }

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
