#include "Journey.h"
#include "PackageContents.h"

#include "../../bench/BenchWavFile.h"

using namespace journey;

namespace {

// A song of `seconds` seconds: a loud square wave, so that its waveform fills the item.
void writeSong(const QString &path, double seconds)
{
    constexpr int rate = 8000;
    bench::writeWav(path, rate, 2, int(seconds * rate),
                    [](int frame, int) { return int16_t((frame / 20) % 2 ? 24000 : -24000); });
}

std::vector<PackageContents::Song> songsOf(const QString &packagePath)
{
    std::vector<PackageContents::Song> songs;
    for (const PackageContents::Slide &slide : PackageContents::read(packagePath).slides)
        songs.insert(songs.end(), slide.songs.begin(), slide.songs.end());
    return songs;
}

} // namespace

// A song put under the first slides of a show spans the slides it lasts through then; once the slides are
// shorter it still spans as many. Slideshow > Match > Audio Duration to Slides, with the song selected,
// stretches it over the slides its length now lasts through, as one step of Undo.
TEST_F(Journey, MatchAudioDurationToSlidesSpansTheSongOverTheSlidesItLastsThrough)
{
    const QString packagePath = workPath(QStringLiteral("Music.svs"));
    const QString songPath = workPath(QStringLiteral("Song.wav"));
    writeSong(songPath, 13.0);
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 8));
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, 5.0));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 8, QStringLiteral("without-song"), 30s);
    ASSERT_GE(cells.size(), 8u) << "the storyboard does not show the eight slides";
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(songPath)) << "no file dialog for the song";
    // The new song is selected, in the selection's blue, under the slides' pictures.
    const QColor selectedBlue(40, 140, 240);
    const QRect band(cells.front().left() + 4, cells.front().center().y(),
                     layout.storyboard.right() - cells.front().left(),
                     layout.storyboard.bottom() - cells.front().center().y());
    const auto songArea = [&](const QImage &screen) { return pixels::regionOf(screen, selectedBlue, band, 30, 1); };
    ASSERT_TRUE(waitUntil([&] { return songArea(desktop->screenshot()).width() > 20; }, 20s))
        << "the song does not show in the storyboard";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    const QRect songItem = songArea(keep(QStringLiteral("with-song")));
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();
    const auto inserted = songsOf(packagePath);
    ASSERT_EQ(inserted.size(), 1u);
    ASSERT_GE(inserted.front().lifetime, 2);
    ASSERT_LE(inserted.front().lifetime, 3);

    // The slides made shorter, as a show retimed after the music went in.
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, 2.0));
    start({packagePath});
    window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the retimed show does not open";
    layout = DocumentLayout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    desktop->click(songItem.center());
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage selected = keep(QStringLiteral("selected"));
    ASSERT_GT(songArea(selected).width(), 20) << "the song is not selected by a click on it";

    // Slideshow > Match (the ninth item) > Audio Duration to Slides (its last).
    EXPECT_TRUE(desktop->focus(*window));
    chooseSlideshowMatch(1);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage matched = keep(QStringLiteral("matched"));
    const QRect stretched = songArea(matched);
    EXPECT_GT(stretched.width(), songItem.width() * 3 / 2) << "the song does not reach over more slides";

    ASSERT_TRUE(save(packagePath));
    const auto songs = songsOf(packagePath);
    ASSERT_EQ(songs.size(), 1u);
    // 13 s over slides of 2 s (the first second goes to the transition into the song).
    EXPECT_GE(songs.front().lifetime, 5) << "the song spans " << songs.front().lifetime << " slides";
    EXPECT_LE(songs.front().lifetime, 7) << "the song spans " << songs.front().lifetime << " slides";

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    keep(QStringLiteral("undone"));
    ASSERT_TRUE(save(packagePath));
    EXPECT_EQ(songsOf(packagePath).front().lifetime, inserted.front().lifetime) << "one Undo does not take it back";
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
