#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>

using namespace journey;

namespace {

// The blue of the middle of each frame of the movie, 0 to 255.
std::vector<int> frameBlues(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                  QStringLiteral("crop=iw/4:ih/4,scale=1:1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    std::vector<int> blues;
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return blues;
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    for (qsizetype at = 0; at + 3 <= bytes.size(); at += 3)
        blues.push_back(uchar(bytes[at + 2]));
    return blues;
}

} // namespace

// Six photos of 8 s, red and blue by turns, and a click track of 30 s at 120 bpm under the first ones, put in
// through the menus: the marker assistant's Automatic, Analyze, Active Every = Bar and OK time the slides the
// song spans to its bars; Ctrl+A and Options > Slide > Continue = At Audiomarker, then the song selected and
// Slideshow > Match > Audio Duration to Slides: the song reaches over further slides, and those are timed to
// its bars at once. The movie at 29.97 frames a second changes picture on the first frame at or after each
// marker that ends a slide.
TEST_F(Journey, ASongsBarsTimeTheSlidesItComesToSpanAndTheMovieChangesOnEachMarker)
{
    QStringList photos;
    for (int index = 0; index < 6; ++index) {
        photos << workPath(QStringLiteral("photo-%1.png").arg(index + 1));
        QImage photo(1600, 900, QImage::Format_RGB32);
        photo.fill(index % 2 ? QColor(40, 60, 220) : QColor(220, 40, 40));
        ASSERT_TRUE(photo.save(photos.back()));
    }
    const QString song = workPath(QStringLiteral("Clicks.wav"));
    writeBeeps(song, 30.0);
    start();
    const auto window = createShow(QStringLiteral("Bars"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages(photos));
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 6, QStringLiteral("photos"), 30s);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(song)) << "no file dialog for the song";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    const QImage withSong = keep(QStringLiteral("with-song"));
    // The new song, selected, in the selection's blue under the slides' pictures.
    const QRect band(cells.front().left() + 4, cells.front().center().y(),
                     layout.storyboard.right() - cells.front().left(),
                     layout.storyboard.bottom() - cells.front().center().y());
    const QRect songItem = pixels::regionOf(withSong, QColor(40, 140, 240), band, 30, 1);
    ASSERT_GT(songItem.width(), 20) << "the song does not show in the storyboard";

    // The assistant: its beats analysed, every bar's marker active.
    const auto sheet = openAudioMarkerAssistant(window->id);
    ASSERT_TRUE(sheet) << "the assistant does not open";
    EXPECT_TRUE(desktop->focus(*sheet));
    ASSERT_TRUE(analyseInAssistant(*sheet)) << "the analysis does not come to rest";
    const QPoint activeEvery(sheet->geometry.center().x(), sheet->geometry.bottom() - 61);
    desktop->click(activeEvery);
    pause(800ms);
    keep(QStringLiteral("active-every"));
    desktop->click(activeEvery - QPoint(40, 21)); // Bar, above 2 Bars
    pause(1000ms);
    keep(QStringLiteral("every-bar"));
    desktop->click(assistantOk(*sheet));
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "OK does not close the assistant";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    keep(QStringLiteral("timed"));

    // Every slide goes on at an audio marker: Options, the slides all selected, Continue = At Audiomarker.
    const QPoint origin = window->geometry.topLeft();
    desktop->click(origin + QPoint(window->geometry.width() - 44, 716)); // the Options button
    pause(800ms);
    desktop->click(cells[3].center());
    pause(500ms);
    keyInDocument(QStringLiteral("ctrl+a"));
    pause(1000ms);
    desktop->click(origin + QPoint(1488, 105)); // the slide section's Continue
    pause(800ms);
    keep(QStringLiteral("continue-menu"));
    desktop->click(origin + QPoint(1478, 172)); // At Audiomarker, the third
    pause(1000ms);
    keep(QStringLiteral("at-audiomarker"));

    // The song selected, Slideshow > Match > Audio Duration to Slides.
    desktop->click(songItem.center());
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    EXPECT_TRUE(desktop->focus(*window));
    chooseSlideshowMatch(1);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    keep(QStringLiteral("matched"));
    const QString packagePath = workPath(QStringLiteral("Bars.svs"));
    ASSERT_TRUE(save(packagePath));

    // Each slide the song spans ends at the next of its bars: 2.5 s from the start, then 2 s each.
    const PackageContents contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 6u);
    ASSERT_EQ(contents.slides.front().songs.size(), 1u);
    const PackageContents::Song &bars = contents.slides.front().songs.front();
    // 30 s less the two first slides' 4.5 s lasts through three slides of 8 s.
    EXPECT_EQ(bars.lifetime, 5) << "the song does not reach over the slides its length lasts through";
    ASSERT_GE(bars.activeMarkerTimes.size(), 5u);
    double start = 0.0;
    for (size_t index = 0; index < 6; ++index) {
        const double expected = index < 5 ? bars.activeMarkerTimes[index] - start : 8.0;
        EXPECT_EQ(contents.slides[index].continueType, 2) << "slide " << index + 1;
        EXPECT_NEAR(contents.slides[index].duration, expected, 1.0 / 60.0) << "slide " << index + 1;
        start += contents.slides[index].duration;
    }

    // The movie: each marker that ends a slide of the song changes the picture on the first frame at or
    // after it.
    const QString moviePath = workPath(QStringLiteral("Bars.mov"));
    ASSERT_TRUE(shareCustomMovie(moviePath, {320, 180}, QStringLiteral("29"))) << "no movie was made";
    const std::vector<int> blues = frameBlues(moviePath);
    const double frame = 1001.0 / 30000.0;
    ASSERT_GT(blues.size(), size_t(18.0 / frame)) << "the movie is shorter than the show";
    for (size_t index = 0; index < 5; ++index) {
        const double marker = bars.activeMarkerTimes[index];
        // From a third of a second before the marker, where the slide's photo stands alone, to where the blue
        // has moved by more than the movie's noise.
        const int before = int((marker - 0.3) / frame);
        int changed = before;
        while (changed + 1 < int(blues.size()) && std::abs(blues[size_t(changed)] - blues[size_t(before)]) <= 3)
            ++changed;
        EXPECT_EQ(changed, int(std::ceil(marker / frame - 1e-9))) << "the change at the marker at " << marker << " s";
    }
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
