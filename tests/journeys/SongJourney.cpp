#include "Journey.h"
#include "PackageContents.h"

#include "../../bench/BenchWavFile.h"

#include <QFile>
#include <memory>
#include <plist/plist.h>

using namespace journey;

namespace {

// A song of `seconds` seconds: a loud square wave, so that its waveform fills the item.
void writeSong(const QString &path, double seconds)
{
    constexpr int rate = 8000;
    bench::writeWav(path, rate, 2, int(seconds * rate),
                    [](int frame, int) { return int16_t((frame / 20) % 2 ? 24000 : -24000); });
}

plist_t item(plist_t dictionary, const char *key)
{
    return dictionary && plist_get_node_type(dictionary) == PLIST_DICT ? plist_dict_get_item(dictionary, key) : nullptr;
}

using Plist = std::unique_ptr<void, void (*)(plist_t)>;

Plist readPlist(const QString &packagePath)
{
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    plist_t root = nullptr;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    }
    return Plist(root, plist_free);
}

// Every sound item of the show.
std::vector<plist_t> songsOf(plist_t root)
{
    std::vector<plist_t> songs;
    const plist_t slides = item(root, "slides");
    if (!slides || plist_get_node_type(slides) != PLIST_ARRAY)
        return songs;
    for (uint32_t s = 0; s < plist_array_get_size(slides); ++s) {
        const plist_t audio = item(plist_array_get_item(slides, s), "audioItems");
        if (!audio || plist_get_node_type(audio) != PLIST_ARRAY)
            continue;
        for (uint32_t a = 0; a < plist_array_get_size(audio); ++a)
            songs.push_back(plist_array_get_item(audio, a));
    }
    return songs;
}

// What the journey judges of a saved show: its slides' names and its songs.
struct SongFacts {
    QStringList names;
    std::vector<PackageContents::Song> songs;
    QString error;
};

SongFacts readFacts(const QString &packagePath)
{
    SongFacts facts;
    const PackageContents contents = PackageContents::read(packagePath);
    facts.error = contents.error;
    for (const PackageContents::Slide &slide : contents.slides) {
        facts.names << slide.name;
        facts.songs.insert(facts.songs.end(), slide.songs.begin(), slide.songs.end());
    }
    return facts;
}

// Gives every sound item of the saved show a fade-out of its own (not the automatic one) of `seconds`,
// starting `offset` seconds into the slide after it, as a show made with an earlier edit of the fade would
// have: only such a fade has a handle to drag. The songs loop, so that however long they last no warning
// stands over them, and the slides last `slideSeconds`, so that the timeline shows a song of a few slides
// whole.
bool prepareSongs(const QString &packagePath, double slideSeconds, double offset, double seconds)
{
    const Plist root = readPlist(packagePath);
    const auto songs = songsOf(root.get());
    const plist_t slides = item(root.get(), "slides");
    if (songs.empty() || !slides || plist_get_node_type(slides) != PLIST_ARRAY)
        return false;
    for (uint32_t s = 0; s < plist_array_get_size(slides); ++s)
        plist_dict_set_item(plist_array_get_item(slides, s), "duration", plist_new_real(slideSeconds));
    for (const plist_t song : songs) {
        plist_dict_set_item(song, "loops", plist_new_bool(1));
        plist_dict_set_item(song, "fadeoutAutomatic", plist_new_bool(0));
        plist_dict_set_item(song, "fadeoutOffset", plist_new_real(offset));
        plist_dict_set_item(song, "fadeoutDuration", plist_new_real(seconds));
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    const bool written =
        bytes && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes, length) == qint64(length);
    plist_to_bin_free(bytes);
    return written;
}

bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 150 && qGreen(pixel) < 235 && qBlue(pixel) < 90;
}

// The rightmost solid yellow in the area, where a selected sound item's fade-out handle stands on its top
// edge in the timeline (the fade ramps are a translucent yellow): its topmost pixel at that x.
std::optional<QPoint> rightmostYellow(const QImage &screen, QRect area)
{
    area &= screen.rect();
    for (int x = area.right(); x >= area.left(); --x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (isYellow(screen.pixel(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

// A show with a song under its first slides: the song's end dragged two slides further in the storyboard,
// its fade-out handle dragged in the timeline, a slide renamed over its label; each shows in the saved show,
// and three Undos give back the show as it was.
TEST_F(Journey, ASongIsLengthenedAndFadedAndThreeUndosGiveTheShowBack)
{
    const QString packagePath = workPath(QStringLiteral("Song.svs"));
    const QString songPath = workPath(QStringLiteral("Song.wav"));
    writeSong(songPath, 9.0);
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 7));

    // The song goes in as a user puts it there: Slideshow > Insert > Audio…
    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    QImage withoutSong;
    const std::vector<QRect> cells =
        waitForStoryboardCells(layout, 7, QStringLiteral("without-song"), 30s, &withoutSong);
    ASSERT_GE(cells.size(), 7u) << "the storyboard does not show the seven slides";
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(songPath)) << "no file dialog for the song";
    // The song's item shows under the slides' pictures, selected, in the selection's blue; right of the
    // playhead's line.
    const QColor selectedBlue(40, 140, 240);
    const QRect band(cells.front().left() + 4, cells.front().center().y(),
                     layout.storyboard.right() - cells.front().left(),
                     layout.storyboard.bottom() - cells.front().center().y());
    const auto songArea = [&](const QImage &screen) { return pixels::regionOf(screen, selectedBlue, band, 30, 1); };
    ASSERT_TRUE(waitUntil([&] { return songArea(desktop->screenshot()).width() > 20; }, 20s))
        << "the song does not show in the storyboard";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    const QImage withSong = keep(QStringLiteral("with-song"));
    const QRect songItem = songArea(withSong);
    ASSERT_GT(songItem.width(), cells.front().width() / 2) << "the song's item is not where it should be";
    ASSERT_LT(songItem.height(), cells.front().height() / 3) << "the song's item is not where it should be";
    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();

    ASSERT_TRUE(prepareSongs(packagePath, 3.0, 1.0, 0.5));
    const SongFacts before = readFacts(packagePath);
    ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
    ASSERT_EQ(before.songs.size(), 1u);
    const PackageContents::Song song = before.songs.front();
    ASSERT_FALSE(song.fadeoutAutomatic);
    ASSERT_TRUE(song.loops);

    start({packagePath});
    window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the show with the song does not open";
    layout = DocumentLayout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    keep(QStringLiteral("opened"));

    // The song stands where it stood when it went in (the window and the storyboard open as they were). It is
    // selected first, with a click into its middle; then its right end is dragged two slides on.
    desktop->click(songItem.center());
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage selected = keep(QStringLiteral("selected"));
    // Onto the middle of the slide two after the last one the song spans.
    size_t last = 0;
    while (last + 1 < cells.size() && cells[last + 1].left() < songItem.right())
        ++last;
    ASSERT_LT(last + 2, cells.size());
    const QPoint end(songItem.right() - 1, songItem.center().y());
    const QPoint further(cells[last + 2].center().x(), end.y());
    desktop->drag(end, further, 16);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage lengthened = keep(QStringLiteral("lengthened"));
    EXPECT_GT(pixels::changedShare(selected, lengthened, QRect(end + QPoint(8, -2), further + QPoint(0, 2))), 0.3)
        << "the song's item does not reach two slides further";

    // In the timeline the selected song shows the fade-out handle on its top edge; the handle is dragged a
    // little to the left, so that the fade-out starts earlier and lasts longer.
    keyInDocument(QStringLiteral("ctrl+alt+2"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage timeline = keep(QStringLiteral("timeline"));
    const auto handle = rightmostYellow(timeline, layout.storyboard);
    ASSERT_TRUE(handle) << "the selected song shows no fade-out handle in the timeline";
    const QPoint grip(handle->x() - 2, handle->y() + 1);
    desktop->drag(grip, grip - QPoint(40, 0), 10);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage faded = keep(QStringLiteral("faded"));
    EXPECT_GT(pixels::changedShare(timeline, faded, QRect(grip - QPoint(44, 16), grip + QPoint(4, 16))), 0.05)
        << "the fade-out does not follow its handle";

    // Back in the storyboard, the third slide renamed over its label.
    keyInDocument(QStringLiteral("ctrl+alt+1"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage back = keep(QStringLiteral("storyboard-again"));
    const auto tiles = storyboardCells(back, layout);
    ASSERT_GE(tiles.size(), 3u);
    const QPoint label(tiles[2].center().x(), layout.storyboard.top() + 9);
    desktop->click(label);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    desktop->doubleClick(label);
    pause(800ms);
    desktop->type(QStringLiteral("Chorus"));
    pause(300ms);
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    keep(QStringLiteral("renamed"));

    // Each edit is in the saved show.
    ASSERT_TRUE(save(packagePath));
    const SongFacts edited = readFacts(packagePath);
    ASSERT_TRUE(edited.error.isEmpty()) << edited.error.toStdString();
    ASSERT_EQ(edited.songs.size(), 1u);
    EXPECT_EQ(edited.songs.front().lifetime, song.lifetime + 2) << "the song does not span two slides more";
    EXPECT_GT(edited.songs.front().fadeoutDuration, song.fadeoutDuration + 0.05) << "the fade-out is no longer";
    EXPECT_NEAR(edited.songs.front().fadeoutOffset + edited.songs.front().fadeoutDuration,
                song.fadeoutOffset + song.fadeoutDuration, 0.001)
        << "the song's end moved with its fade-out handle";
    ASSERT_GE(edited.names.size(), 3);
    EXPECT_EQ(edited.names[2], QStringLiteral("Chorus"));

    // Three Undos: the name, the fade and the song's length go back, and the show is as it was.
    for (int undo = 0; undo < 3; ++undo) {
        keyInDocument(QStringLiteral("ctrl+z"));
        ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    }
    keep(QStringLiteral("undone"));
    ASSERT_TRUE(save(packagePath));
    const SongFacts after = readFacts(packagePath);
    ASSERT_TRUE(after.error.isEmpty()) << after.error.toStdString();
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.songs, before.songs);

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
