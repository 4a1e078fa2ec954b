#include "Journey.h"

#include <QDir>
#include <algorithm>

using namespace journey;

namespace {

// The share of the image's pixels near none of `colours`: what is neither the pictures nor the title.
double strayShare(const QImage &image, std::initializer_list<QColor> colours)
{
    qint64 stray = 0, all = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            ++all;
            stray += std::none_of(colours.begin(), colours.end(),
                                  [&](const QColor &colour) { return pixels::near(pixel, colour, 64); });
        }
    }
    return all > 0 ? double(stray) / double(all) : 0.0;
}

} // namespace

// A saved show as it is seen outside the editor: its QuickLook images and the standalone player, which
// plays the package full screen. Each shows the picture upright.
TEST_F(Journey, SavedShowUprightInQuickLookAndThePlayer)
{
    const QString packagePath = workPath(QStringLiteral("Lighthouse.svs"));
    makeShow(packagePath, 1);

    for (const QString &name : {QStringLiteral("Preview.jpg"), QStringLiteral("Thumbnail.jpg")}) {
        const QImage image(QDir(packagePath).filePath(QStringLiteral("QuickLook/") + name));
        ASSERT_FALSE(image.isNull()) << "no QuickLook/" << name.toStdString() << " in the package";
        EXPECT_TRUE(showsTestPictureUpright(image, {}, 1)) << "in QuickLook/" << name.toStdString();
    }

    program = std::make_unique<Program>(*desktop, QStringLiteral(SLIDOVIA_PLAYER),
                                        QStringList{packagePath, QStringLiteral("--quit-after"), QStringLiteral("120")},
                                        home.path(), QStringLiteral("player"));
    // The picture fills most of the screen once the player shows its first frame. A loaded machine (or the
    // program under the sanitizers, two journeys to a core) may take long for it: Escape ends the player once
    // the picture has been judged, with the same report as its time limit.
    QImage screen;
    const bool playing = waitUntil(
        [&] {
            screen = desktop->screenshot();
            const QRect picture =
                pixels::regionOf(screen, pictureTop, {}, 48, 8) | pixels::regionOf(screen, pictureBottom, {}, 48, 8);
            return picture.width() > Desktop::width * 9 / 10;
        },
        90s, 200ms);
    keep(QStringLiteral("player"));
    ASSERT_TRUE(playing) << "the player does not fill the screen with the show";
    EXPECT_TRUE(showsTestPictureUpright(screen, {}, 4)) << "in the standalone player";
    desktop->key(QStringLiteral("Escape"));
    expectCleanExit(30s);
    EXPECT_TRUE(program->standardOutput().contains(QStringLiteral("SlidoviaPlayer: played")))
        << "the player did not report";
}

// A user shares a show of three pictures, a title on the first, as a player (Share > Player Application…, the player
// info page, a folder, the save) and starts the player made there, as a file manager starts it: without arguments. It
// plays each slide's picture full screen and, at the end of the show, ends by itself, as full-screen
// playback in the program closes its window, instead of leaving a black screen that only Escape ends.
TEST_F(Journey, APlayerOfThreeSlidesPlaysEachPictureAndEndsWithTheShow)
{
    const QColor pictureCyan{0, 255, 255};
    // Named so that the dialog hands them over in the order of the show.
    const QString first = workPath(QStringLiteral("1-Harbour.png"));
    writeTestPicture(first);
    const QStringList plain{workPath(QStringLiteral("2-Sun.png")), workPath(QStringLiteral("3-Sea.png"))};
    for (int index = 0; index < 2; ++index) {
        QImage picture(1600, 900, QImage::Format_RGB32);
        picture.fill(index == 0 ? pictureYellow : pictureCyan);
        ASSERT_TRUE(picture.save(plain[index]));
    }
    start();
    const auto window = createShow(QStringLiteral("Voyage"));
    ASSERT_TRUE(window) << "no document window after Create";
    ASSERT_TRUE(insertImages({first, plain[0], plain[1]}));
    const DocumentLayout layout(*window);
    const QRect picture = waitForPictureOnStage(layout);
    ASSERT_GT(picture.width(), 200);
    waitForStoryboardCells(layout, 3, QStringLiteral("three-slides"));
    // A title on the first slide, as Add Text makes it.
    desktop->click(layout.emptyStageMargin);
    pause(300ms);
    const QImage beforeText = desktop->screenshot();
    desktop->click(layout.addText);
    EXPECT_TRUE(waitUntil(
        [&] {
            return pixels::changedRegion(beforeText, desktop->screenshot(), layout.stageCanvas & picture).width() > 20;
        },
        15s, 200ms))
        << "Add Text shows nothing new on the stage";
    desktop->click(layout.emptyStageMargin);
    pause(600ms);
    keep(QStringLiteral("title-added"));
    ASSERT_TRUE(save(workPath(QStringLiteral("Voyage.svs"))));

    menuInDocument('a', 0); // Share > Player Application… (the first item)
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Player Application"), 20s);
    ASSERT_TRUE(sheet) << "the sharing assistant did not open";
    pause(800ms);
    keep(QStringLiteral("share-player-info"));
    desktop->key(QStringLiteral("Return"));
    const QString folder = workPath(QStringLiteral("Players"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The destination step opens the folder chooser by itself.
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), folder))
        << "no folder chooser for the player";
    pause(500ms);
    keep(QStringLiteral("share-destination"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));
    const QString playerFolder = QDir(folder).filePath(QStringLiteral("Voyage.app"));
    const QString player = QDir(playerFolder).filePath(QStringLiteral("SlidoviaPlayer"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return QFile::exists(player) &&
                   QFile::exists(QDir(playerFolder).filePath(QStringLiteral("Slideshow.plist")));
        },
        60s, 500ms))
        << "no player in " << folder.toStdString();
    pause(1500ms);
    keep(QStringLiteral("share-finish"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Done";
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();

    program = std::make_unique<Program>(*desktop, player, QStringList{}, home.path(), QStringLiteral("player"));
    // A loaded machine (or the player under the sanitizers) may take long for the first picture.
    ASSERT_TRUE(waitUntil(
        [&] {
            return showsTestPictureUpright(desktop->screenshot(), {}, 8) &&
                   fillsScreen(desktop->screenshot(), pictureTop);
        },
        90s, 200ms))
        << "the player does not show the first slide's picture full screen";
    const QImage firstSlide = keep(QStringLiteral("player-first"));
    EXPECT_TRUE(showsTestPictureUpright(firstSlide, {}, 4)) << "in the player";
    // The title's light letters over the picture, and nothing else: no band of noise where it lies.
    EXPECT_GT(lightPixels(firstSlide, firstSlide.rect()), 500) << "the title does not show in the player";
    EXPECT_LT(
        strayShare(firstSlide, {pictureTop, pictureBottom, pictureCorner, QColor(255, 255, 255), QColor(0, 0, 0)}),
        0.02)
        << "the player shows more than the picture and its title";
    EXPECT_TRUE(waitUntil([&] { return fillsScreen(desktop->screenshot(), pictureYellow); }, 30s, 200ms))
        << "the player does not show the second slide's picture";
    keep(QStringLiteral("player-second"));
    ASSERT_TRUE(waitUntil([&] { return fillsScreen(desktop->screenshot(), pictureCyan); }, 30s, 200ms))
        << "the player does not show the third slide's picture";
    keep(QStringLiteral("player-third"));
    // The end: the player goes by itself, well, and its window with it.
    expectCleanExit(40s);
    pause(500ms);
    const QImage end = keep(QStringLiteral("player-ended"));
    EXPECT_FALSE(fillsScreen(end, pictureCyan)) << "the screen still shows the last slide after the player ended";
    EXPECT_TRUE(desktop->topLevels().empty()) << "a window of the player stays on the screen";
}
