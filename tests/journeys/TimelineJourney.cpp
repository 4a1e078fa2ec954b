#include "Journey.h"
#include "PackageContents.h"

#include "../../bench/BenchWavFile.h"

#include <algorithm>

using namespace journey;

namespace {

constexpr int slideCount = 15;
constexpr double slideSeconds = 7.0; // fifteen of them: a show of 1:45

int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

// The right ends of the slide columns: each tile's divider is a line lighter than the tile after it, at the
// tile's last pixel; `y` runs through the tiles beneath the layer cells.
std::vector<int> columnEnds(const QImage &screen, const QRect &storyboard, int y)
{
    std::vector<int> ends;
    // The vertical scroll bar stands at the right.
    for (int x = storyboard.left(); x < storyboard.right() - 16; ++x)
        if (grey(screen.pixel(x, y)) - grey(screen.pixel(x + 1, y)) > 8)
            ends.push_back(x);
    return ends;
}

std::vector<double> durationsOf(const QString &packagePath)
{
    std::vector<double> durations;
    for (const auto &slide : PackageContents::read(packagePath).slides)
        durations.push_back(slide.duration);
    return durations;
}

} // namespace

// A show of fifteen slides lasting 1:45 in all, on the timeline: a slide is lengthened at its right edge in
// the strip of thumbnails, by a press in the strip's upper half (where the cell runs on over the next
// slide's transition) and again in its lower half; the status bar's total follows each. Edit > Undo takes
// each back as one step, and the total with it. At the scale slider's smallest scale the whole show then
// stands in the window.
TEST_F(Journey, ASlideIsLengthenedAtItsEdgeOnTheTimelineAndTheWholeShowFitsAtTheSmallestScale)
{
    const QString packagePath = workPath(QStringLiteral("Timeline.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, slideCount));
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, slideSeconds));
    const std::vector<double> made = durationsOf(packagePath);
    ASSERT_EQ(made, std::vector<double>(slideCount, slideSeconds));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    keyInDocument(QStringLiteral("ctrl+alt+2"));
    // A slow program (under the sanitizers, on two cores) can rest a second before it takes the key: the
    // timeline is there once its columns' ends show.
    const int tileRow = layout.storyboard.top() + 127;
    waitUntil([&] { return columnEnds(desktop->screenshot(), layout.storyboard, tileRow).size() >= 2; }, 30s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage timeline = keep(QStringLiteral("timeline"));
    const std::vector<int> ends = columnEnds(timeline, layout.storyboard, tileRow);
    ASSERT_GE(ends.size(), 2u) << "no two columns' ends show on the timeline";
    // A column a slide long: points per second on the screen.
    const double perSecond = (ends[1] - ends[0]) / slideSeconds;
    ASSERT_GT(perSecond, 10.0);

    // A press at the edge in the upper half of the strip of thumbnails (where the thumbnails' red halves
    // run), dragged a second on: the slide grows, nothing moves.
    const QRect red = pixels::regionOf(timeline, pictureTop, layout.storyboard);
    ASSERT_GT(red.width(), 10) << "no thumbnail shows on the timeline";
    const QPoint upper(ends[0] - 1, red.center().y());
    desktop->drag(upper, upper + QPoint(int(std::lround(perSecond)), 0), 12);
    waitUntil([&] { return pixels::changedShare(timeline, desktop->screenshot(), layout.statusBar) > 0.0002; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage fromUpper = keep(QStringLiteral("lengthened-from-the-upper-half"));
    EXPECT_GT(pixels::changedShare(timeline, fromUpper, layout.statusBar), 0.0002)
        << "a press at the edge in the strip's upper half does not lengthen the slide";
    ASSERT_TRUE(save(packagePath));
    const std::vector<double> once = durationsOf(packagePath);
    ASSERT_EQ(once.size(), made.size());
    EXPECT_NEAR(once[0], slideSeconds + 1.0, 0.3) << "the slide did not grow by the drag in the upper half";
    EXPECT_EQ(std::count(once.begin(), once.end(), slideSeconds), slideCount - 1)
        << "more than the dragged slide changed";

    // Then the slide's right edge in the lower half of the strip (where the thumbnails' blue halves run),
    // dragged a second on.
    const std::vector<int> endsNow = columnEnds(fromUpper, layout.storyboard, tileRow);
    ASSERT_FALSE(endsNow.empty());
    const QRect blue = pixels::regionOf(fromUpper, pictureBottom, layout.storyboard);
    const QPoint edge(endsNow[0] - 1, blue.center().y());
    desktop->drag(edge, edge + QPoint(int(std::lround(perSecond)), 0), 12);
    waitUntil([&] { return pixels::changedShare(fromUpper, desktop->screenshot(), layout.statusBar) > 0.0002; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage lengthened = keep(QStringLiteral("lengthened"));
    EXPECT_GT(pixels::changedShare(fromUpper, lengthened, layout.statusBar), 0.0002)
        << "the status bar's total does not follow the slide's new duration";

    // The Edit menu names the step; it is kept to be looked at.
    const QPoint editMenu = layout.fileMenu + QPoint(38, 0);
    desktop->click(editMenu);
    ASSERT_TRUE(waitUntil(
        [&] {
            return pixels::changedShare(lengthened, desktop->screenshot(), layout.menuDrop.translated(38, 0)) > 0.3;
        },
        5s))
        << "the Edit menu does not open";
    keep(QStringLiteral("edit-menu"));
    desktop->key(QStringLiteral("Escape"));
    pause(300ms);

    ASSERT_TRUE(save(packagePath));
    const std::vector<double> dragged = durationsOf(packagePath);
    ASSERT_EQ(dragged.size(), made.size());
    EXPECT_NEAR(dragged[0], slideSeconds + 2.0, 0.5) << "the slide did not grow by the second drag";
    EXPECT_EQ(std::count(dragged.begin(), dragged.end(), slideSeconds), slideCount - 1)
        << "more than the dragged slide changed";

    keyInDocument(QStringLiteral("ctrl+z"));
    keyInDocument(QStringLiteral("ctrl+z"));
    waitUntil([&] { return pixels::changedShare(timeline, desktop->screenshot(), layout.statusBar) < 0.0001; }, 10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(timeline, undone, layout.statusBar), 0.0001)
        << "after two Undos the status bar does not show the show's total as before";
    ASSERT_TRUE(save(packagePath));
    EXPECT_EQ(durationsOf(packagePath), made) << "two Undos do not give the slide its duration back";

    // The scale slider of the status bar to its smallest value: a click on it, then Home.
    desktop->click(window->geometry.topLeft() + QPoint(120, 966));
    pause(300ms);
    desktop->key(QStringLiteral("Home"));
    waitUntil(
        [&] { return columnEnds(desktop->screenshot(), layout.storyboard, tileRow).size() >= size_t(slideCount); },
        10s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage smallest = keep(QStringLiteral("smallest-scale"));
    // From the first thumbnail to the last, inside the window, and every column's end with them.
    const QRect thumbnails = pixels::regionOf(smallest, pictureTop, layout.storyboard);
    ASSERT_GT(thumbnails.width(), 10) << "no thumbnail shows at the smallest scale";
    EXPECT_GT(thumbnails.left(), layout.storyboard.left()) << "the show's start lies before the window";
    EXPECT_LT(thumbnails.right(), layout.storyboard.right() - 40) << "the show's end lies beyond the window";
    EXPECT_GE(columnEnds(smallest, layout.storyboard, tileRow).size(), size_t(slideCount))
        << "the ends of the show's columns do not all show";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

namespace {

// A song of `seconds` seconds: a loud square wave, so that its waveform fills the item.
void writeFreeSong(const QString &path, double seconds)
{
    constexpr int rate = 8000;
    bench::writeWav(path, rate, 2, int(seconds * rate),
                    [](int frame, int) { return int16_t((frame / 20) % 2 ? 24000 : -24000); });
}

// The first pixel from the left of the row, within `area`, that is coloured rather than grey: where an audio
// item's bar begins on its track, its fade-in's tint included; -1 when none is.
int firstColouredPixel(const QImage &screen, const QRect &area, int y)
{
    for (int x = area.left(); x <= area.right(); ++x) {
        const QColor colour(screen.pixel(x, y));
        if (std::abs(colour.red() - colour.green()) + std::abs(colour.green() - colour.blue()) > 30)
            return x;
    }
    return -1;
}

// Where the show's one song starts: its slide and the seconds into it.
struct SongStart {
    int slide = -1;
    bool automatic = true;
    double offset = 0;
};

SongStart songStartOf(const QString &packagePath)
{
    SongStart found;
    const auto contents = PackageContents::read(packagePath);
    for (size_t index = 0; index < contents.slides.size(); ++index)
        for (const auto &song : contents.slides[index].songs)
            found = {int(index), song.fadeinAutomatic, song.fadeinOffset};
    return found;
}

} // namespace

// A song under the first slides of a show of ten six-second slides, its Linked to Slides and Locked Timing
// switched off in its context menu (Options): on the timeline its bar, dragged a slide and a half on, starts
// where it was let go, three seconds into the second slide; the slides keep their durations and the show its
// 1:00. Edit > Undo puts it back under the first slide.
TEST_F(Journey, AFreeSongIsMovedByADragOfItsBarOnTheTimeline)
{
    constexpr int slides = 10;
    constexpr double seconds = 6.0;
    const QString packagePath = workPath(QStringLiteral("Free.svs"));
    const QString songPath = workPath(QStringLiteral("Free Song.wav"));
    writeFreeSong(songPath, 9.0);
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, slides));
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, seconds));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const std::vector<QRect> cells = waitForStoryboardCells(layout, slides, QStringLiteral("opened"), 30s);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(songPath)) << "no file dialog for the song";
    // The song selected, in the selection's blue, under the slides' thumbnails in either mode; the vertical
    // scroll bar left out.
    const QColor selectedBlue(40, 140, 240);
    const QRect band(layout.storyboard.left(), layout.storyboard.top() + layout.storyboard.height() / 4,
                     layout.storyboard.width() - 20, layout.storyboard.height() * 3 / 4);
    const auto songArea = [&](const QImage &screen) { return pixels::regionOf(screen, selectedBlue, band, 30, 1); };
    ASSERT_TRUE(waitUntil([&] { return songArea(desktop->screenshot()).width() > 20; }, 20s))
        << "the song does not show in the storyboard";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    const QRect song = songArea(keep(QStringLiteral("with-song")));

    // Options > Linked to Slides, then Options > Locked Timing, in the song's context menu.
    for (int item = 1; item <= 2; ++item) {
        desktop->rightClick(song.center());
        pause(600ms);
        desktop->key(QStringLiteral("Down"));
        desktop->key(QStringLiteral("Down"));
        desktop->key(QStringLiteral("Right"));
        pause(300ms);
        for (int step = 0; step < item; ++step)
            desktop->key(QStringLiteral("Down"));
        pause(300ms);
        keep(item == 1 ? QStringLiteral("menu-linked-to-slides") : QStringLiteral("menu-locked-timing"));
        desktop->key(QStringLiteral("Return"));
        pause(500ms);
    }
    ASSERT_TRUE(save(packagePath));
    const SongStart before = songStartOf(packagePath);
    ASSERT_EQ(before.slide, 0);
    const std::vector<double> made = durationsOf(packagePath);
    ASSERT_EQ(made, std::vector<double>(slides, seconds));

    keyInDocument(QStringLiteral("ctrl+alt+2"));
    const int tileRow = layout.storyboard.top() + 127;
    waitUntil([&] { return columnEnds(desktop->screenshot(), layout.storyboard, tileRow).size() >= 2; }, 30s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage timeline = keep(QStringLiteral("timeline"));
    const std::vector<int> ends = columnEnds(timeline, layout.storyboard, tileRow);
    ASSERT_GE(ends.size(), 2u) << "no two columns' ends show on the timeline";
    const int column = ends[1] - ends[0];
    ASSERT_GT(column, 60);
    const QRect bar = songArea(timeline);
    ASSERT_GT(bar.width(), 20) << "the song does not show on the timeline";

    // Its bar, away from its edges and handles, a slide and a half (nine seconds) on.
    const QPoint grip(bar.left() + bar.width() / 2, bar.center().y());
    const int distance = column * 3 / 2;
    ASSERT_LT(grip.x() + distance, layout.storyboard.right() - 20);
    // In small steps: the last movement before the release may not reach the drop.
    desktop->drag(grip, grip + QPoint(distance, 0), 90);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage moved = keep(QStringLiteral("dragged"));
    ASSERT_TRUE(save(packagePath));
    const SongStart after = songStartOf(packagePath);
    EXPECT_EQ(after.slide, 1) << "the song does not start under the second slide";
    EXPECT_FALSE(after.automatic) << "the song's start is not where it was let go";
    EXPECT_NEAR(after.offset, (before.automatic ? 0.0 : before.offset) + 9.0 - seconds, 0.3)
        << "the song does not start three seconds into the second slide";
    // On the screen too: its bar begins that far right of the first slide's end.
    const std::vector<int> endsNow = columnEnds(moved, layout.storyboard, tileRow);
    ASSERT_FALSE(endsNow.empty());
    EXPECT_NEAR(firstColouredPixel(moved, band, bar.center().y()), endsNow[0] + after.offset * column / seconds,
                column / 20.0)
        << "the bar does not show where the song starts";
    EXPECT_EQ(durationsOf(packagePath), made) << "the drag retimes the slides";
    // The Edit menu names the step; it is kept to be looked at.
    desktop->click(layout.fileMenu + QPoint(38, 0));
    pause(800ms);
    keep(QStringLiteral("edit-menu"));
    desktop->key(QStringLiteral("Escape"));
    pause(300ms);

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    keep(QStringLiteral("undone"));
    ASSERT_TRUE(save(packagePath));
    EXPECT_EQ(songStartOf(packagePath).slide, 0) << "one Undo does not put the song back";
    EXPECT_EQ(durationsOf(packagePath), made);

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
