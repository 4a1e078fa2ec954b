// The getting-started tutorial's later chapters from the real Help menu, with the fast silent voice: each
// step is done as its words ask, by synthetic input on the real window, once the panel shows the step and
// its frame stands around what it asks for.

#include "TutorialJourney.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace journey;

namespace {

// Where the titles of the Playback and Share menus start in the document window's menu bar.
constexpr int playbackMenuLeft = 152;
constexpr int shareMenuLeft = 217;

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
        // The tutorial's waits run four times as fast: faster, the next chapter's menu opens while the window
        // manager still hands the keyboard back from the full-screen show, which closes the menu again (at
        // the tutorial's own pace that is seconds before).
        qputenv("SLIDOVIA_TUTORIAL_TIME_SCALE", "4");
        TutorialJourney::SetUp();
    }
    void TearDown() override
    {
        TutorialJourney::TearDown();
        qunsetenv("SLIDOVIA_TUTORIAL_TIME_SCALE");
    }

    // Preferences stored before the program starts, under [General]. The stage's marks of a picture's point
    // of interest are turned off in them, since they are drawn in the frames' yellow.
    void storePreferences(const QByteArray &lines)
    {
        QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
        QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write("[General]\nshowImageLayerPOI=false\n" + lines);
    }

    // A show of one slide with the test picture, chosen in the storyboard; answers its document window.
    std::optional<TopLevel> oneSlideShow(const QString &title)
    {
        start();
        const auto window = createShow(title);
        if (!window)
            return std::nullopt;
        const QString picture = workPath(title + QStringLiteral(".png"));
        writeTestPicture(picture, {960, 540});
        if (!insertImages({picture}))
            return std::nullopt;
        const DocumentLayout layout(*window);
        if (waitForPictureOnStage(layout).width() <= 200)
            return std::nullopt;
        const auto tiles = waitForTiles(layout, 1, QStringLiteral("one-slide"));
        if (tiles.size() != 1)
            return std::nullopt;
        desktop->click(tiles.front().center());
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
    const auto window = oneSlideShow(QStringLiteral("Evening"));
    ASSERT_TRUE(window) << "no show of one slide";
    const DocumentLayout layout(*window);
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));
    ASSERT_TRUE(frameIn(screenRect()).isEmpty()) << "yellow on the screen before the tutorial";

    ASSERT_TRUE(startChapter(10));
    // From chapter 10 on: 13 steps.
    constexpr int steps = 13;

    // Presenting: the Playback menu opens with Play Full Screen… framed; a click on it opens the assistant.
    ASSERT_TRUE(waitForStep(2, steps));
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
    const QRect option = waitForStepFramed(
        4, steps, sheet->geometry, [](const QRect &frame) { return frame.height() < 60; }, "the option From beginning");
    keep(QStringLiteral("from-beginning-framed"));
    ASSERT_FALSE(option.isEmpty());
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

    // Choose Destination: the save panel, then Continue framed again.
    ASSERT_TRUE(waitForStep(10, steps));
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

