#include "Journey.h"

#include <QDir>
#include <QFile>

using namespace journey;

// Files that are not what their names say, inserted into a saved show through the Slideshow menu's own file
// dialogs: a letter named as a movie, a track cut off and an empty song. Each is named in a message that
// says why; the show keeps its one slide, is not marked changed and its package stays as it was. Then a
// show whose photos have all gone opens, offers to locate them, and its sheet lists them in a list that
// scrolls to the last one.
TEST_F(Journey, InsertingALetterACutTrackAndAnEmptySongIsRefusedInWordsAndAShowMissingItsPhotosOffersThem)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Kept"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const auto plist = [this] {
        QFile file(workPath(QStringLiteral("Kept.svs/Slideshow.plist")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray stored = plist();
    ASSERT_FALSE(stored.isEmpty());

    const QString letter = workPath(QStringLiteral("Letter.mp4"));
    const QString song = workPath(QStringLiteral("Silence.mp3"));
    {
        QFile file(letter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Dear friends, the holiday was lovely.\n");
        QFile empty(song);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // The import's progress window is small and decorated too; the message comes after it.
    const auto waitForMessage = [this] {
        return waitForTopLevel(
            [](const TopLevel &w) {
                return w.frame != w.geometry && w.geometry.width() < 800 && w.geometry.height() < 400 &&
                       !w.title.contains(QStringLiteral("Importing"));
            },
            30s);
    };

    // Slideshow > Insert > Videos….
    openSlideshowInsertSubmenu();
    desktop->key(QStringLiteral("Down"));
    pause(200ms);
    keep(QStringLiteral("menu-insert-videos"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Open"), letter)) << "no file dialog for Videos…";
    const auto refusedLetter = waitForMessage();
    EXPECT_TRUE(refusedLetter) << "the letter is refused without a word";
    keep(QStringLiteral("letter-refused"));
    // The message the box shows goes to the program's log too: there it can be read.
    EXPECT_TRUE(program->log().contains(QStringLiteral("cannot be read as a picture, movie, text or route and were "
                                                       "not inserted: Letter.mp4")))
        << "the letter is not named with why";
    if (refusedLetter) {
        desktop->key(QStringLiteral("Return"));
        EXPECT_TRUE(desktop->waitForWindowGone(refusedLetter->id, 5s));
    }

    // Slideshow > Insert > Map… with a track cut off in the middle: named, and why.
    const QString track = workPath(QStringLiteral("Cut off.gpx"));
    {
        QFile file(track);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n<trkpt lat=\"46.5\" lon=\"7.9\"");
    }
    openSlideshowInsertSubmenu();
    for (int down = 0; down < 3; ++down) // Images…, Videos…, Text…, Map…
        desktop->key(QStringLiteral("Down"));
    pause(200ms);
    keep(QStringLiteral("menu-insert-map"));
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Open"), track)) << "no file dialog for Map…";
    const auto refusedTrack = waitForMessage();
    EXPECT_TRUE(refusedTrack) << "the track is refused without a word";
    keep(QStringLiteral("track-refused"));
    EXPECT_TRUE(program->log().contains(QStringLiteral("not inserted: Cut off.gpx"))) << "the track is not named";
    EXPECT_TRUE(program->log().contains(QStringLiteral("Cut off.gpx: The GPX file is not well-formed")))
        << "the track is named without why";
    if (refusedTrack) {
        desktop->key(QStringLiteral("Return"));
        EXPECT_TRUE(desktop->waitForWindowGone(refusedTrack->id, 5s));
    }

    ASSERT_TRUE(insertAudioFromMenu(song)) << "no file dialog for Audio…";
    const auto refusedSong = waitForMessage();
    EXPECT_TRUE(refusedSong) << "the empty song is refused without a word";
    keep(QStringLiteral("song-refused"));
    EXPECT_TRUE(program->log().contains(QStringLiteral("“Silence.mp3” holds no sound that can be played")))
        << "the empty song is not named with why";
    if (refusedSong) {
        desktop->key(QStringLiteral("Return"));
        EXPECT_TRUE(desktop->waitForWindowGone(refusedSong->id, 5s));
    }

    EXPECT_EQ(waitForStoryboardCells(layout, 1, QStringLiteral("one-slide")).size(), 1u)
        << "something came into the show";
    // Nothing changed: File > Quit asks nothing, and the package is as it was.
    menuInDocument('f', -1);
    const auto asked = waitForPrompt(3s);
    EXPECT_FALSE(asked) << "the show is marked changed";
    if (asked)
        answerDontSave();
    expectCleanExit();
    EXPECT_EQ(plist(), stored);

    // 24 slides whose photos and their copies in the package are gone.
    const QString lost = workPath(QStringLiteral("Lost.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(lost, 24));
    ASSERT_TRUE(QDir(lost + QStringLiteral("/Files")).removeRecursively());
    for (const QString &name : QDir(work.path()).entryList({QStringLiteral("picture-*.png")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(workPath(name)));
    start({lost});
    const auto lostWindow = waitForDocumentWindow();
    ASSERT_TRUE(lostWindow) << "the show missing its photos does not open";
    const auto offer = waitForPrompt(30s);
    ASSERT_TRUE(offer) << "the missing photos are not offered to be located";
    keep(QStringLiteral("missing-files-offered"));
    desktop->key(QStringLiteral("Return")); // Locate Missing Files
    const auto sheet = waitForTopLevel(
        [&](const TopLevel &w) {
            return w.id != lostWindow->id && w.geometry.width() >= 800 && w.geometry.height() >= 600;
        },
        20s);
    ASSERT_TRUE(sheet) << "no sheet of the missing files";
    pause(1s);
    const QImage top = keep(QStringLiteral("missing-files-sheet"));
    const QPoint overList = sheet->geometry.center();
    for (int turn = 0; turn < 40; ++turn)
        desktop->click(overList, 5);
    pause(1s);
    const QImage end = keep(QStringLiteral("missing-files-sheet-end"));
    EXPECT_FALSE(pixels::changedRegion(top, end, sheet->geometry).isEmpty()) << "the list does not scroll";
    desktop->key(QStringLiteral("Return"));
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 5s));
    menuInDocument('f', -1);
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
