#include "Journey.h"

#include "../../bench/BenchWavFile.h"

#include <QFile>
#include <QImage>
#include <cmath>
#include <memory>
#include <plist/plist.h>
#include <vector>

using namespace journey;

namespace {

// A song of `seconds` seconds: a loud square wave, so that its waveform fills the sheet.
void writeSong(const QString &path, double seconds)
{
    constexpr int rate = 8000;
    bench::writeWav(path, rate, 2, int(seconds * rate),
                    [](int frame, int) { return int16_t((frame / 20) % 2 ? 24000 : -24000); });
}

// The times of the markers of every sound item of the saved show, in their order.
std::vector<double> savedMarkerTimes(const QString &packagePath)
{
    std::vector<double> times;
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return times;
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const auto isArray = [](plist_t node) { return node && plist_get_node_type(node) == PLIST_ARRAY; };
    const plist_t slides = root ? plist_dict_get_item(root, "slides") : nullptr;
    for (uint32_t s = 0; isArray(slides) && s < plist_array_get_size(slides); ++s) {
        const plist_t audio = plist_dict_get_item(plist_array_get_item(slides, s), "audioItems");
        for (uint32_t a = 0; isArray(audio) && a < plist_array_get_size(audio); ++a) {
            const plist_t markers = plist_dict_get_item(plist_array_get_item(audio, a), "markers");
            for (uint32_t m = 0; isArray(markers) && m < plist_array_get_size(markers); ++m) {
                const plist_t time = plist_dict_get_item(plist_array_get_item(markers, m), "time");
                double value = -1.0;
                if (time && plist_get_node_type(time) == PLIST_REAL)
                    plist_get_real_val(time, &value);
                times.push_back(value);
            }
        }
    }
    if (root)
        plist_free(root);
    return times;
}

} // namespace

// A show of four slides to which the user adds a song and on whose song the assistant is opened.
class AssistantJourney : public Journey {
protected:
    // Opens the show, inserts the song through Slideshow > Insert > Audio… (and saves the show with it, with
    // `saveWithSong`) and opens the assistant from the Slideshow menu; the sheet, or a failed assertion.
    void openAssistantOnSong(const QString &packagePath, const QString &songPath, std::optional<TopLevel> &sheet,
                             bool saveWithSong = false)
    {
        ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 4));

        start({packagePath});
        auto window = waitForDocumentWindow();
        ASSERT_TRUE(window) << "the package does not open";
        DocumentLayout layout(*window);
        ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
        const std::vector<QRect> cells = waitForStoryboardCells(layout, 4, QStringLiteral("opened"), 30s);
        ASSERT_GE(cells.size(), 4u);
        EXPECT_TRUE(desktop->focus(*window));
        ASSERT_TRUE(insertAudioFromMenu(songPath)) << "no file dialog for the song";
        const QColor selectedBlue(40, 140, 240);
        const QRect band(cells.front().left() + 4, cells.front().center().y(),
                         layout.storyboard.right() - cells.front().left(),
                         layout.storyboard.bottom() - cells.front().center().y());
        ASSERT_TRUE(waitUntil(
            [&] { return pixels::regionOf(desktop->screenshot(), selectedBlue, band, 30, 1).width() > 20; }, 20s))
            << "the song does not show in the storyboard";
        ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
        keep(QStringLiteral("with-song"));
        if (saveWithSong) {
            ASSERT_TRUE(save(packagePath)) << "the show with its song is not saved";
        }

        sheet = openAudioMarkerAssistant(window->id);
        ASSERT_TRUE(sheet) << "the assistant does not open";
    }

    // Whether the sheet is gone from the window manager's list within 10 s.
    bool waitForClosing(const TopLevel &sheet)
    {
        return waitUntil(
            [&] {
                for (const TopLevel &top : desktop->topLevels())
                    if (top.id == sheet.id)
                        return false;
                return true;
            },
            10s);
    }
};

// The columns of the row `y` of `within` that show a marker's red line, from left to right.
std::vector<int> redLinesAt(const QImage &shot, QRect within, int y)
{
    std::vector<int> columns;
    for (int x = within.left(); x <= within.right(); ++x)
        if (pixels::near(shot.pixel(x, y), QColor(255, 0, 0), 40))
            columns.push_back(x);
    return columns;
}

// A show with a song: the marker assistant opens from the Slideshow menu on the selected song, the user
// taps three markers with the arrow and m keys, drags the middle one a second to the right and clicks OK;
// the saved show keeps them where they were left.
TEST_F(AssistantJourney, MarkersTappedAndDraggedInTheAssistantAreSavedWithTheSong)
{
    const QString packagePath = workPath(QStringLiteral("Markers.svs"));
    const QString songPath = workPath(QStringLiteral("Markers.wav"));
    writeSong(songPath, 12.0);
    std::optional<TopLevel> sheet;
    ASSERT_NO_FATAL_FAILURE(openAssistantOnSong(packagePath, songPath, sheet));
    const QRect area = sheet->geometry;

    // Two seconds on and a marker, three times.
    EXPECT_TRUE(desktop->focus(*sheet));
    for (int i = 0; i < 3; ++i) {
        desktop->key(QStringLiteral("Right"));
        pause(300ms);
        desktop->key(QStringLiteral("m"));
        pause(300ms);
    }
    ASSERT_TRUE(waitForRest(area, 1s, 10s));
    const QImage tapped = keep(QStringLiteral("tapped"));

    // Halfway down the markers' red lines, below their numbers; the play position's white line covers the
    // last one, at 6 s.
    const int lineY = pixels::regionOf(tapped, QColor(255, 0, 0), area, 40, 1).center().y();
    const std::vector<int> lines = redLinesAt(tapped, area, lineY);
    ASSERT_EQ(lines.size(), 2u) << "the markers at 2 s and 4 s do not show";
    const int pointsPerSecond = (lines[1] - lines[0]) / 2;
    ASSERT_GT(pointsPerSecond, 20);
    desktop->drag(QPoint(lines[1], lineY), QPoint(lines[1] + pointsPerSecond, lineY));
    ASSERT_TRUE(waitForRest(area, 1s, 10s));
    const QImage dragged = keep(QStringLiteral("dragged"));
    const std::vector<int> after = redLinesAt(dragged, area, lineY);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], lines[0]) << "the marker at 2 s stays";
    EXPECT_NEAR(after[1], lines[1] + pointsPerSecond, 3) << "the dragged marker follows the pointer";

    desktop->click(assistantOk(*sheet));
    ASSERT_TRUE(waitForClosing(*sheet)) << "OK does not close the assistant";
    keep(QStringLiteral("closed"));

    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
    // Paused, the player moves by exactly the two seconds of each arrow; the drag moved the middle one by one.
    const std::vector<double> times = savedMarkerTimes(packagePath);
    ASSERT_EQ(times.size(), 3u) << "the saved song does not carry the three markers";
    const double expected[] = {2.0, 5.0, 6.0};
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.05) << i;
}

// The tutorial from the assistant's help menu: the user picks its second chapter, sees the chapter's card
// and the waveform framed in yellow, scrolls the waveform as asked, and the tutorial goes on to the playback
// buttons, framing them in turn.
TEST_F(AssistantJourney, TheTutorialFromTheHelpMenuAsksToScrollAndGoesOn)
{
    const QString packagePath = workPath(QStringLiteral("Tutorial.svs"));
    const QString songPath = workPath(QStringLiteral("Tutorial.wav"));
    writeSong(songPath, 60.0);
    std::optional<TopLevel> sheet;
    ASSERT_NO_FATAL_FAILURE(openAssistantOnSong(packagePath, songPath, sheet));
    const QRect area = sheet->geometry;
    const QColor yellow(255, 204, 0);
    const auto framed = [&] { return pixels::regionOf(desktop->screenshot(), yellow, area, 40, 1); };
    ASSERT_TRUE(framed().isEmpty());

    // The help button sits at the left end of the button row; the second chapter is three entries down
    // (the heading above the chapters cannot be chosen).
    EXPECT_TRUE(desktop->focus(*sheet));
    desktop->click(QPoint(area.left() + 20 + 12, area.bottom() - 20 - 12));
    pause(700ms);
    keep(QStringLiteral("help-menu"));
    for (int i = 0; i < 3; ++i) {
        desktop->key(QStringLiteral("Down"));
        pause(150ms);
    }
    keep(QStringLiteral("chapter-chosen"));
    desktop->key(QStringLiteral("Return"));

    // The title card, then the waveform in its frame: a wide frame, as tall as the waveform area.
    pause(1500ms);
    keep(QStringLiteral("title-card"));
    ASSERT_TRUE(waitUntil([&] { return framed().width() > area.width() / 2 && framed().height() > 150; }, 20s))
        << "the waveform is not framed";
    keep(QStringLiteral("waveform-framed"));

    // The user scrolls the waveform sideways with the wheel, as the voice asks.
    const QRect waveform = framed();
    for (int i = 0; i < 6; ++i) {
        desktop->click(waveform.center(), 7);
        pause(200ms);
    }
    keep(QStringLiteral("scrolled"));

    // A frame below the waveform no larger than the size given.
    const auto framedBelowWaveform = [&](QSize largest) {
        return waitUntil(
            [&] {
                const QRect frame = framed();
                return !frame.isEmpty() && frame.top() > waveform.bottom() && frame.width() < largest.width() &&
                       frame.height() < largest.height();
            },
            40s);
    };
    // Then the playback buttons: a small frame low in the sheet.
    ASSERT_TRUE(framedBelowWaveform(QSize(area.width(), 150))) << "the tutorial does not go on to the playback buttons";
    keep(QStringLiteral("playback-buttons-framed"));
    // Next it asks for the play button alone; the sheet takes clicks again while the voice goes on.
    ASSERT_TRUE(framedBelowWaveform(QSize(100, 100))) << "the tutorial does not go on to the play button";
    keep(QStringLiteral("play-button-framed"));

    // Closing the sheet stops the tutorial and takes its frames away.
    desktop->click(assistantCancel(*sheet));
    ASSERT_TRUE(waitForClosing(*sheet)) << "Cancel does not close the assistant";
    // Where the frames stood the show's pictures are seen again (the stage's own yellow labels sit above).
    const QRect framedArea(area.left(), waveform.top(), area.width(), area.bottom() - waveform.top());
    EXPECT_TRUE(
        waitUntil([&] { return pixels::regionOf(desktop->screenshot(), yellow, framedArea, 40, 1).isEmpty(); }, 10s))
        << "a frame stays after the sheet closed";
    keep(QStringLiteral("closed"));
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
}

// A click track of beeps at 120 bpm, as a tone generator makes it: the assistant's analysis puts a marker on
// the start of every beep, and the saved song keeps them.
TEST_F(AssistantJourney, AnalysedMarkersLieOnTheBeatsOfAClickTrack)
{
    const QString packagePath = workPath(QStringLiteral("Clicks.svs"));
    const QString songPath = workPath(QStringLiteral("Clicks.wav"));
    constexpr double beat = 0.5;
    writeBeeps(songPath, 12.0);
    std::optional<TopLevel> sheet;
    ASSERT_NO_FATAL_FAILURE(openAssistantOnSong(packagePath, songPath, sheet));
    EXPECT_TRUE(desktop->focus(*sheet));
    ASSERT_TRUE(analyseInAssistant(*sheet)) << "the analysis does not come to rest";
    desktop->click(assistantOk(*sheet));
    ASSERT_TRUE(waitForClosing(*sheet)) << "OK does not close the assistant";

    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
    const std::vector<double> times = savedMarkerTimes(packagePath);
    EXPECT_GE(times.size(), 20u) << "the analysis gives no marker for most beats";
    for (const double time : times)
        EXPECT_NEAR(time, beat * std::round(time / beat), 0.020) << "a marker off its beep";
}

// The user analyses the song's beats in the assistant, then thinks better of it and cancels: the show stays as
// it was saved, its window is not marked edited, and quitting asks nothing.
TEST_F(AssistantJourney, AnalysingAndCancellingLeavesTheSavedShowUnedited)
{
    const QString packagePath = workPath(QStringLiteral("Cancelled.svs"));
    const QString songPath = workPath(QStringLiteral("Cancelled.wav"));
    writeBeeps(songPath, 12.0);
    std::optional<TopLevel> sheet;
    ASSERT_NO_FATAL_FAILURE(openAssistantOnSong(packagePath, songPath, sheet, true));
    const QRect area = sheet->geometry;
    EXPECT_TRUE(desktop->focus(*sheet));
    const std::optional<QImage> shown = analyseInAssistant(*sheet);
    ASSERT_TRUE(shown) << "the analysis does not come to rest";
    const QImage &analysed = *shown;
    // The analysis put its markers on the waveform: every eighth beat an active one, in full red.
    const int lineY = pixels::regionOf(analysed, QColor(255, 0, 0), area, 40, 1).center().y();
    ASSERT_GE(redLinesAt(analysed, area, lineY).size(), 2u) << "the analysis shows no markers";
    desktop->click(assistantCancel(*sheet));
    ASSERT_TRUE(waitForClosing(*sheet)) << "Cancel does not close the assistant";
    pause(1s);
    keep(QStringLiteral("cancelled"));

    const auto window = desktop->waitForWindow([&](const TopLevel &w) { return w.id == document->id; }, 5s);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->title.endsWith(u'*')) << "the window is marked edited: " << window->title.toStdString();
    menuInDocument('f', -1); // File > Quit
    const bool asked = waitForPrompt(2s).has_value();
    EXPECT_FALSE(asked) << "quitting asks about changes the assistant's Cancel left behind";
    if (asked)
        answerDontSave();
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
    EXPECT_TRUE(savedMarkerTimes(packagePath).empty()) << "the saved song has markers";
}
