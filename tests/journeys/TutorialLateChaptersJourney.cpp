// The getting-started tutorial's later chapters from the real Help menu, with the fast silent voice: each
// step is done as its words ask, by synthetic input on the real window, once the panel shows the step and
// its frame stands around what it asks for.

#include "TutorialJourney.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <algorithm>

using namespace journey;

namespace {

// Where the titles of the Playback and Share menus start in the document window's menu bar.
constexpr int playbackMenuLeft = 152;
constexpr int shareMenuLeft = 217;
constexpr int connectMenuLeft = 334;

// The stored preferences of the program, as its settings file holds them.
QString storedPreferences(const QString &home)
{
    QFile file(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TutorialLateChaptersJourney : public TutorialJourney {
protected:
    void SetUp() override
    {
        // The tutorial's waits run four times as fast, not twenty: at twenty, chapter 11's menu opened while
        // the window manager still handed the keyboard back from the full-screen show, which closed the menu
        // again (at the tutorial's own pace that is seconds before); these chapters keep that pace.
        qputenv("SLIDOVIA_TUTORIAL_TIME_SCALE", "4");
        TutorialJourney::SetUp();
    }
    void TearDown() override
    {
        TutorialJourney::TearDown();
        qunsetenv("SLIDOVIA_TUTORIAL_TIME_SCALE");
    }

    // A show of `slides` slides with the test picture, the last chosen in the storyboard; answers its
    // document window.
    std::optional<TopLevel> showOfSlides(const QString &title, int slides)
    {
        start();
        const auto window = createShow(title);
        if (!window)
            return std::nullopt;
        QStringList pictures;
        for (int slide = 1; slide <= slides; ++slide) {
            pictures << workPath(QStringLiteral("%1 %2.png").arg(title).arg(slide));
            writeTestPicture(pictures.back(), {960, 540});
        }
        if (!insertImages(pictures))
            return std::nullopt;
        const DocumentLayout layout(*window);
        if (waitForPictureOnStage(layout).width() <= 200)
            return std::nullopt;
        const auto tiles = waitForTiles(layout, size_t(slides), QStringLiteral("slides"));
        if (tiles.size() != size_t(slides))
            return std::nullopt;
        desktop->click(tiles.back().center());
        pause(500ms);
        return window;
    }

    void quitWithoutSaving()
    {
        menuInDocument('f', -1); // File > Quit
        if (waitForPrompt(10s))
            answerDontSave();
        expectCleanExit();
    }

    // Waits for step `step` in the panel, then for the frame in `area` that `fits`, as a user waits for the
    // voice to ask before doing what it asks; empty (with the failure told) when either does not come.
    QRect waitForStepFramed(int step, int steps, const QRect &area, const std::function<bool(const QRect &)> &fits,
                            const char *what, std::chrono::milliseconds limit = 20s)
    {
        const auto reached = waitForStep(step, steps);
        EXPECT_TRUE(reached) << what;
        const QRect frame = reached ? waitForFrame(area, fits, limit) : QRect();
        EXPECT_FALSE(frame.isEmpty()) << what << " is not framed";
        return frame;
    }

    // Where the test picture shows now within `area` of the stage pane.
    QRect pictureIn(const DocumentLayout &layout, const QRect &area) const
    {
        DocumentLayout within = layout;
        within.stagePane = area;
        return pictureOnStage(desktop->screenshot(), within);
    }
};

// Chapters 10 to 12 on a show of one picture: Play > Play Full Screen… framed in its menu opens the
// playback assistant, whose option and Play the tutorial frames in turn; the show plays full screen until
// Escape. Share > TV… opens the sharing assistant, Continue, the save panel, Continue, the render page and
// Done end in a movie, and the closing chapter ends the tutorial by itself.
TEST_F(TutorialLateChaptersJourney, ChaptersTenToTwelvePlayFullScreenFromTheAssistantAndShareAMovie)
{
    // A short slide keeps the movie short.
    storePreferences("SVSlideObject-duration=1.0\n");
    const auto window = showOfSlides(QStringLiteral("Evening"), 1);
    ASSERT_TRUE(window) << "no show of one slide";
    const DocumentLayout layout(*window);
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));
    ASSERT_TRUE(frameIn(screenRect()).isEmpty()) << "yellow on the screen before the tutorial";

    ASSERT_TRUE(startChapter(10));
    // From chapter 10 on: 13 steps.
    constexpr int steps = 13;

    // Presenting: two sentences the window waits through, its content taking no clicks meanwhile; both sides
    // of the stage keep their picture all the while, up to the Playback menu.
    ASSERT_TRUE(waitForStep(2, steps));
    const QRect pane = layout.stagePane;
    const QRect startSide(pane.topLeft(), QSize(pane.width() / 2, pane.height()));
    const QRect finishSide(QPoint(pane.center().x(), pane.top()), pane.bottomRight());
    const QRect menuColumn(playbackMenuLeft - 12, 28, 420, 480);
    int shots = 0;
    int withoutPicture = 0;
    waitUntil(
        [&] {
            const QImage shot = shots == 0 ? keep(QStringLiteral("speaking")) : desktop->screenshot();
            if (!pixels::regionOf(shot, frameYellow, menuColumn, 40, 1).isEmpty())
                return true;
            ++shots;
            DocumentLayout within = layout;
            for (const QRect &side : {startSide, finishSide}) {
                within.stagePane = side;
                if (pictureOnStage(shot, within).width() <= 100 && withoutPicture++ == 0)
                    keep(QStringLiteral("stage-without-picture"));
            }
            return false;
        },
        10s, 100ms);
    EXPECT_GE(shots, 3) << "too few screenshots while the voice speaks";
    EXPECT_EQ(withoutPicture, 0) << "a side of the stage loses its picture while the voice speaks";
    const QRect playItem = waitForFramedMenuItem(playbackMenuLeft);
    keep(QStringLiteral("play-fullscreen-framed"));
    ASSERT_FALSE(playItem.isEmpty()) << "the menu item Play Full Screen… is not framed";
    desktop->click(playItem.center());
    const auto sheet = waitForTopLevel(
        [&](const TopLevel &candidate) {
            return candidate.id != window->id && candidate.geometry.width() >= 600 &&
                   candidate.geometry.height() >= 300;
        },
        20s);
    ASSERT_TRUE(sheet) << "Play Full Screen… opens no playback assistant";

    // Choose screen frames the screen picker; From beginning then frames the option (a row's height, under
    // the picker), and a click on its label ticks it.
    const QRect picker = waitForStepFramed(
        3, steps, sheet->geometry, [](const QRect &frame) { return frame.height() >= 60; }, "the screen picker");
    keep(QStringLiteral("screen-picker-framed"));
    ASSERT_FALSE(picker.isEmpty());
    const QRect option = waitForStepFramed(
        4, steps, sheet->geometry, [](const QRect &frame) { return frame.height() < 60; }, "the option From beginning");
    keep(QStringLiteral("from-beginning-framed"));
    ASSERT_FALSE(option.isEmpty());
    EXPECT_GT(option.top(), picker.bottom()) << "the option is not framed under the screen picker";
    desktop->click(option.center());

    // Start: Play is framed, at the bottom right of the sheet.
    const QRect play = waitForStepFramed(
        5, steps, sheet->geometry,
        [&](const QRect &frame) {
            return frame.center().x() > sheet->geometry.center().x() && frame.center().y() > option.bottom();
        },
        "Play, once the option is ticked,");
    keep(QStringLiteral("play-framed"));
    ASSERT_FALSE(play.isEmpty());
    desktop->click(play.center());

    // Stop: the show full screen until Escape.
    const QRect menuBar(0, 0, Desktop::width, layout.stagePane.top());
    const bool fullScreen = waitForTestPictureFullScreen(editing, menuBar, 20s);
    keep(QStringLiteral("full-screen"));
    ASSERT_TRUE(fullScreen) << "Play in the assistant does not play the show full screen";
    pause(1500ms);
    desktop->key(QStringLiteral("Escape"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(editing, desktop->screenshot(), menuBar) < 0.2; }, 10s, 200ms))
        << "Escape does not end full-screen playback";

    // Chapter 11, Exporting a Video: the Share menu opens with TV… framed.
    ASSERT_TRUE(waitForStep(8, steps));
    const QRect tvItem = waitForFramedMenuItem(shareMenuLeft);
    keep(QStringLiteral("share-tv-framed"));
    ASSERT_FALSE(tvItem.isEmpty()) << "the menu item TV… is not framed";
    desktop->click(tvItem.center());
    const auto share = desktop->waitForWindowTitled(QStringLiteral("TV"), 20s);
    ASSERT_TRUE(share) << "TV… opens no sharing assistant";

    // Render Size, then Continue framed at the bottom right of the sheet.
    const QRect forwardArea(share->geometry.right() - 200, share->geometry.bottom() - 80, 200, 80);
    const auto forwardFramed = [&](const QRect &frame) { return forwardArea.contains(frame.center()); };
    QRect forward = waitForStepFramed(9, steps, share->geometry, forwardFramed, "Continue in the sharing assistant");
    keep(QStringLiteral("continue-framed"));
    ASSERT_FALSE(forward.isEmpty());
    desktop->click(forward.center());
    ASSERT_TRUE(waitForStep(10, steps)) << "Continue does not lead to the destination";

    // Choose Destination: the save panel, then Continue framed again.
    const QString moviePath = workPath(QStringLiteral("Evening.mov"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    forward = waitForFrame(share->geometry, forwardFramed);
    keep(QStringLiteral("destination-chosen"));
    ASSERT_FALSE(forward.isEmpty()) << "Continue is not framed once the destination is chosen";
    desktop->click(forward.center());

    // Rendering, then Done framed on the finish page.
    ASSERT_TRUE(waitForStep(11, steps)) << "Continue does not start the rendering";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(moviePath); }, 120s, 500ms)) << "no movie was written";
    const QRect done = waitForStepFramed(12, steps, share->geometry, forwardFramed, "Done on the finish page", 60s);
    keep(QStringLiteral("done-framed"));
    ASSERT_FALSE(done.isEmpty());
    desktop->click(done.center());
    EXPECT_TRUE(desktop->waitForWindowGone(share->id, 10s)) << "the sharing assistant stays open after Done";

    // Chapter 12 ends the tutorial by itself.
    EXPECT_TRUE(waitUntil([&] { return !panel(); }, 20s)) << "the panel stays at the end";
    expectNothingOfTheTutorialLeft([](const TopLevel &shown) { return shown.geometry.width() > 800; }, {},
                                   "at the tutorial's end");
    keep(QStringLiteral("ended"));
    EXPECT_GT(QFileInfo(moviePath).size(), 0);
    // The option ticked in the assistant is the stored preference (the chapter had turned it off).
    EXPECT_TRUE(storedPreferences(home.path()).contains(QStringLiteral("playFromBeginning=true")));
    quitWithoutSaving();
}

// Chapter 7 on a show of one animated slide, its first, chosen: the stage is framed, then its two sides (the
// start left, the finish right). The zoom wheel under the stage is framed for the start, with the left picture
// clicked; the right side asks for a click on its picture and the wheel for the finish's zoom; each side's
// picture is dragged as asked; the preview is played and stopped, and chapter 8 follows. The saved
// show has the picture zoomed out at its start, zoomed in at its finish and moved.
TEST_F(TutorialLateChaptersJourney, ChapterSevenAnimatesThePictureOnTheSplitStage)
{
    // A slide long enough that the preview does not end by itself before it is stopped.
    storePreferences("SVSlideObject-duration=20.0\n");
    const auto window = showOfSlides(QStringLiteral("Motion"), 1);
    ASSERT_TRUE(window) << "no show of one slide";
    const DocumentLayout layout(*window);
    const QString packagePath = workPath(QStringLiteral("Motion.svs"));
    ASSERT_TRUE(save(packagePath));
    const auto before = PackageContents::read(packagePath);
    ASSERT_EQ(before.error, QString());
    ASSERT_EQ(before.slides.size(), 1u);
    ASSERT_FALSE(before.slides.front().layers.empty());
    const auto was = before.slides.front().layers.front();
    ASSERT_TRUE(frameIn(screenRect()).isEmpty()) << "yellow on the screen before the tutorial";

    ASSERT_TRUE(startChapter(7));
    // From chapter 7 on: 36 steps.
    constexpr int steps = 36;
    const QRect pane = layout.stagePane;
    const QRect leftHalf(pane.topLeft(), QSize(pane.width() / 2, pane.height()));
    const QRect rightHalf(QPoint(pane.center().x(), pane.top()), pane.bottomRight());
    EXPECT_FALSE(waitForFrame(pane.adjusted(-10, -10, 10, 10),
                              [](const QRect &frame) { return frame.width() > 900 && frame.height() > 400; })
                     .isEmpty())
        << "the stage is not framed";
    keep(QStringLiteral("stage-framed"));

    // The slide is animated and chosen, and the start side is the one edited: the chapter goes on to the
    // zoom wheel, framed under the stage (the wheels show once the start's picture is clicked).
    const auto zoomFramed = [&](const QRect &frame) { return frame.width() < 300 && frame.height() < 120; };
    const QRect wheelArea(pane.left(), pane.bottom() - 120, pane.width(), 140);
    ASSERT_FALSE(waitForStepFramed(3, steps, wheelArea, zoomFramed, "the zoom wheel").isEmpty());
    keep(QStringLiteral("zoom-framed"));
    const QRect left = pictureIn(layout, leftHalf);
    ASSERT_GT(left.width(), 100) << "the start's picture does not show on the left side";
    desktop->click(left.center());
    pause(600ms);
    // The wheel's strip: the control bar sits centred at the foot of the stage pane, the zoom wheel left of
    // its middle, its strip at its foot.
    const QPoint strip(pane.center().x() - 60, pane.bottom() - 18);
    desktop->drag(strip, strip - QPoint(60, 0));

    // The right side is framed: a click on its picture chooses the finish, and the wheel is framed again.
    const QRect finish = waitForFrame(rightHalf.adjusted(-10, -10, 10, 10), [&](const QRect &frame) {
        return frame.width() > 300 && frame.height() > 300 && frame.left() > pane.left() + pane.width() / 3;
    });
    keep(QStringLiteral("finish-framed"));
    ASSERT_FALSE(finish.isEmpty()) << "the finish side is not framed after the start's zoom";
    const QRect right = pictureIn(layout, finish);
    ASSERT_GT(right.width(), 100) << "the finish's picture does not show on the right side";
    desktop->click(right.center());
    ASSERT_FALSE(waitForFrame(wheelArea, zoomFramed).isEmpty()) << "the zoom wheel is not framed for the finish";
    keep(QStringLiteral("finish-zoom-framed"));
    pause(300ms);
    desktop->drag(strip, strip + QPoint(60, 0));

    // Position: the left picture dragged, then the right one.
    const auto sideFramed = [](const QRect &frame) { return frame.width() > 300 && frame.height() > 300; };
    const QRect startSide =
        waitForStepFramed(4, steps, leftHalf.adjusted(-10, -10, 10, 10), sideFramed, "the start side for its position");
    keep(QStringLiteral("start-position-framed"));
    ASSERT_FALSE(startSide.isEmpty());
    const QRect startPicture = pictureIn(layout, startSide);
    ASSERT_GT(startPicture.width(), 50);
    desktop->drag(startPicture.center(), startPicture.center() + QPoint(-60, -40), 20);
    const QRect finishSide = waitForFrame(rightHalf.adjusted(-10, -10, 10, 10), [&](const QRect &frame) {
        return sideFramed(frame) && frame.left() > pane.left() + pane.width() / 3;
    });
    keep(QStringLiteral("finish-position-framed"));
    ASSERT_FALSE(finishSide.isEmpty()) << "the finish side is not framed for its position";
    const QRect finishPicture = pictureIn(layout, finishSide);
    ASSERT_GT(finishPicture.width(), 50);
    desktop->drag(finishPicture.center(), finishPicture.center() + QPoint(50, 30), 20);

    // Preview: the slide played and, once the voice asks again (a wait and a sentence later), stopped, and
    // chapter 8 begins. The voice asks for the space bar, which the document window does not take for
    // playback: the play and stop buttons under the stage do it.
    ASSERT_TRUE(waitForStep(5, steps));
    pause(1s);
    desktop->click(layout.playPause);
    pause(3s);
    keep(QStringLiteral("previewing"));
    desktop->click(layout.stop);
    EXPECT_TRUE(waitForStep(7, steps)) << "chapter 8 does not follow the stopped preview";
    keep(QStringLiteral("chapter-8"));

    const auto contents = stopSaveAndQuit({}, QStringLiteral("Motion.svs"));
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 1u);
    ASSERT_FALSE(contents.slides.front().layers.empty());
    const auto &is = contents.slides.front().layers.front();
    EXPECT_LT(is.startZoom, was.startZoom) << "the start's zoom is not smaller";
    EXPECT_GT(is.endZoom, was.endZoom) << "the finish's zoom is not larger";
    EXPECT_GT(QLineF(is.position, was.position).length(), 0.01) << "the start's position did not move";
}

// Chapters 8 and 9 on a show of three pictures, offline, with no sound output and nothing downloaded before, as
// a fresh install meets them: the Audio button;
// Connect > Download Snippets… framed in its menu opens the downloads page of the content folder that ships
// with the program, where the Base Music Pack is framed; Download installs it (with the intro snippets it
// depends on) and Done closes the page. Its Cheerful songs are listed, one is previewed, and dragged to the
// music track under the first slide it lies under the show's slides, which go on at its audio markers. The
// preview plays and stops; chapter 9 lists the Intros, Simple Intro and Paramount are dragged to the show's
// start, the preview plays and stops, and chapter 10 follows. The saved show starts with the mountain and the
// title card, and holds the song over the three pictures.
TEST_F(TutorialLateChaptersJourney, ChaptersEightAndNineDownloadTheMusicPackAndUseItsSongAndIntros)
{
    // The subtitles on, as without sound.
    storePreferences("HVSubtitleWindowController.displaySubtitles=true\n");
    // No sound server answers, whatever the environment the journeys run in holds.
    programEnvironment << QStringLiteral("PULSE_SERVER=unix:") + home.filePath(QStringLiteral("no-sound-server"));
    const auto window = showOfSlides(QStringLiteral("Holiday"), 3);
    ASSERT_TRUE(window) << "no show of three slides";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(startChapter(8));
    // From chapter 8 on: 30 steps.
    constexpr int steps = 30;
    // The toolbar's Audio and Snippets buttons, and the places of the sidebar's libraries and objects.
    const QPoint audioButton(1448, 749);
    const QPoint snippetsButton(1502, 749);
    const QPoint firstCategory(1456, 90);
    const QPoint firstObject(1394, 326);
    const QPoint secondObject(1394, 520);
    const QRect objects(1312, 240, 288, 440);
    // The left half of the first slide's transition icon, left of the slide itself.
    const QPoint showStart(14, 835);
    const QPoint musicTrackOfTheFirstSlide(71, 908);

    // ---- Chapter 8 ----
    ASSERT_TRUE(waitForStep(2, steps));
    pause(1s);
    desktop->click(audioButton);
    ASSERT_TRUE(waitForStep(4, steps));
    const QRect item = waitForFramedMenuItem(connectMenuLeft);
    keep(QStringLiteral("download-item-framed"));
    ASSERT_FALSE(item.isEmpty()) << "Download Snippets… is not framed";
    desktop->click(item.center());
    // The downloads page: the onboarding window, undecorated, larger than the tutorial's panel.
    const auto downloadsPage = [&] {
        return waitForTopLevel(
            [](const TopLevel &w) {
                return w.frame == w.geometry && w.geometry.width() > 800 && w.geometry.height() > 400;
            },
            20s);
    };
    auto page = downloadsPage();
    ASSERT_TRUE(page) << "no downloads page";
    // The music pack's row is framed at the top of the list; the page stands where it is then.
    const QRect row = waitForFrame(page->frame, [](const QRect &frame) { return frame.width() > 400; });
    keep(QStringLiteral("music-pack-framed"));
    ASSERT_FALSE(row.isEmpty()) << "the Base Music Pack is not framed";
    page = downloadsPage();
    ASSERT_TRUE(page);
    desktop->click(page->frame.topLeft() + QPoint(825, 116)); // its Download
    const QString snippets = home.filePath(QStringLiteral(".local/share/Slidovia/Snippets"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return QFileInfo::exists(snippets + QStringLiteral("/Music/Cheerful/Bright Day.svs/Slideshow.plist")) &&
                   QFileInfo::exists(snippets + QStringLiteral("/Intros/Simple Intro.svs/Slideshow.plist"));
        },
        30s))
        << "the music pack and its intros are not among the snippets";
    ASSERT_TRUE(waitForRest(page->frame, 1s, 20s));
    keep(QStringLiteral("installed"));
    desktop->click(page->frame.topLeft() + QPoint(836, 483)); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(page->id, 20s)) << "Done leaves the downloads page";

    // Cheerful, under Royalty Free Music, lists the pack's songs; one is previewed and paused.
    ASSERT_TRUE(waitForStep(5, steps));
    pause(2s);
    const QImage noSongs = desktop->screenshot();
    desktop->click(firstCategory);
    ASSERT_TRUE(waitForStep(6, steps));
    pause(2s);
    EXPECT_GT(pixels::changedShare(noSongs, keep(QStringLiteral("songs")), objects), 0.05) << "Cheerful lists no songs";
    desktop->doubleClick(firstObject);
    const QRect pauseButton =
        waitForFrame(QRect(1300, 600, 120, 100), [](const QRect &frame) { return frame.width() < 80; });
    keep(QStringLiteral("previewing"));
    ASSERT_FALSE(pauseButton.isEmpty()) << "no preview to pause";
    desktop->click(pauseButton.center());

    // The three tracks are named one after the other, each marked along the storyboard under the slides
    // (the show has no sound yet, so no track shows anything of its own), and the subtitles keep clear of
    // them.
    ASSERT_TRUE(waitForStep(7, steps, 60s));
    expectSubtitleClearOf(layout.storyboard, "the audio tracks");
    // A track's mark, as far below the slides' thumbnails (their green corners) as its track lies: the
    // storyboard may scroll to show the last one.
    std::vector<int> marked;
    waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            const QRect corners = pixels::regionOf(screen, pictureCorner, layout.storyboard);
            int sum = 0, count = 0;
            for (int y = corners.bottom(); y <= layout.storyboard.bottom(); ++y)
                for (int x = layout.storyboard.left(); x < layout.storyboard.left() + 300; x += 3) {
                    const QColor pixel = screen.pixelColor(x, y);
                    if (pixel.red() > 170 && pixel.green() > 130 && pixel.blue() < 110 &&
                        pixel.red() - pixel.blue() > 90) {
                        sum += y;
                        ++count;
                    }
                }
            const int below = count > 50 && !corners.isEmpty() ? sum / count - corners.top() : -1;
            if (below >= 0 &&
                std::none_of(marked.begin(), marked.end(), [&](int y) { return std::abs(y - below) < 12; })) {
                marked.push_back(below);
                keep(QStringLiteral("track-%1-marked").arg(marked.size()));
            }
            return marked.size() >= 3;
        },
        20s, 50ms);
    EXPECT_EQ(marked.size(), 3u) << "not every track is marked in turn";

    // The song dragged to the music track under the first slide: its slides take the song's timing, and the
    // credits slide the music snippet brings follows.
    ASSERT_TRUE(waitForStep(8, steps, 60s));
    pause(2s);
    const QImage beforeDrop = keep(QStringLiteral("drag-asked"));
    desktop->drag(firstObject, musicTrackOfTheFirstSlide, 30);
    ASSERT_TRUE(waitForStep(9, steps, 30s)) << "the song dropped under the first slide does not go on";
    const QImage dropped = keep(QStringLiteral("song-dropped"));
    // The labels under the slides, music notes now, are framed.
    EXPECT_FALSE(waitForFrameAcross(layout.storyboard).isEmpty())
        << "the labels synchronized via audio markers are not framed";
    keep(QStringLiteral("markers-framed"));
    EXPECT_GT(pixels::changedShare(beforeDrop, dropped, QRect(layout.storyboard.left(), 895, 500, 25)), 0.3)
        << "no song on the music track under the slides";
    ASSERT_TRUE(waitForStep(10, steps, 30s));
    pause(1s);
    desktop->click(layout.playPause);
    ASSERT_TRUE(waitForStep(11, steps, 30s)) << "the preview does not play";
    pause(1s);
    keep(QStringLiteral("playing"));
    desktop->click(layout.stop);

    // ---- Chapter 9 ----
    ASSERT_TRUE(waitForStep(13, steps, 30s)) << "chapter 9 does not follow";
    pause(1s);
    desktop->click(snippetsButton);
    ASSERT_FALSE(
        waitForFrame(QRect(1304, 27, 304, 221), [](const QRect &frame) { return frame.height() > 150; }).isEmpty())
        << "the snippet categories are not framed";
    pause(3s);
    desktop->click(firstCategory); // Intros
    ASSERT_TRUE(waitForStep(14, steps, 30s)) << "the Intros are not taken for the category asked for";
    pause(2s);
    keep(QStringLiteral("intros"));
    // In name order: Paramount, Simple Intro, Sunrise.
    desktop->drag(secondObject, showStart, 30);
    ASSERT_TRUE(waitForStep(15, steps, 30s)) << "Simple Intro dropped at the start does not go on";
    keep(QStringLiteral("simple-intro-dropped"));
    pause(2s);
    desktop->drag(firstObject, showStart, 30);
    ASSERT_TRUE(waitForStep(16, steps, 30s)) << "Paramount dropped at the start does not go on";
    keep(QStringLiteral("paramount-dropped"));
    const QRect play = waitForFrame(QRect(layout.playPause - QPoint(40, 40), QSize(80, 80)),
                                    [](const QRect &frame) { return frame.width() < 80; });
    ASSERT_FALSE(play.isEmpty()) << "Play is not framed";
    desktop->click(layout.playPause);
    ASSERT_TRUE(waitForStep(17, steps, 30s)) << "the preview does not play";
    pause(1s);
    desktop->click(layout.stop);
    EXPECT_TRUE(waitForStep(18, steps, 30s)) << "chapter 10 does not follow the stopped preview";
    keep(QStringLiteral("chapter-10"));

    const auto contents = stopSaveAndQuit({}, QStringLiteral("Holiday.svs"));
    ASSERT_EQ(contents.error, QString());
    ASSERT_GE(contents.slides.size(), 6u);
    // The two intros first (Paramount dropped last, before Simple Intro), then the three pictures with the
    // song from the first of them on.
    const auto firstPicture = std::find_if(contents.slides.begin(), contents.slides.end(),
                                           [](const PackageContents::Slide &slide) { return !slide.songs.empty(); });
    ASSERT_NE(firstPicture, contents.slides.end()) << "the saved show holds no song";
    EXPECT_EQ(firstPicture - contents.slides.begin(), 2) << "the song does not start under the first picture";
    EXPECT_GE(firstPicture->songs.front().lifetime, 3) << "the song does not lie under the three pictures";
    for (size_t index = 0; index < 2; ++index)
        EXPECT_EQ(contents.slides[index].layers.size(), 1u) << "intro slide " << index;
}
