// The getting-started tutorial's later chapters from the real Help menu, with the fast silent voice: each
// step is done as its words ask, by synthetic input on the real window, and each step is seen to move the
// panel on and to frame what the next one asks for.

#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>

using namespace journey;

namespace {

// The frames of the tutorial: the system yellow.
const QColor frameYellow(255, 204, 0);

// Where the titles of the Playback and Share menus start in the document window's menu bar.
constexpr int playbackMenuLeft = 152;
constexpr int shareMenuLeft = 217;

// The panel: a small undecorated window in the bottom right corner of the screen.
std::optional<TopLevel> panelIn(const std::vector<TopLevel> &windows, QSize screen)
{
    for (const TopLevel &window : windows) {
        const QRect g = window.geometry;
        if (g.width() > 150 && g.width() < 450 && g.height() > 40 && g.height() < 160 &&
            g.right() > screen.width() - 120 && g.bottom() > screen.height() - 120)
            return window;
    }
    return std::nullopt;
}

// The stored preferences of the program, as its settings file holds them.
QString storedPreferences(const QString &home)
{
    QFile file(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TutorialLateChaptersJourney : public Journey {
protected:
    void SetUp() override
    {
        // The voice ends each sentence at once and the tutorial's waits run four times as fast: faster, the
        // next chapter's menu opens while the window manager still hands the keyboard back from the
        // full-screen show, which closes the menu again (at the tutorial's own pace that is seconds before).
        qputenv("SLIDOVIA_TUTORIAL_FAST", "1");
        qputenv("SLIDOVIA_TUTORIAL_TIME_SCALE", "4");
        Journey::SetUp();
    }
    void TearDown() override
    {
        Journey::TearDown();
        qunsetenv("SLIDOVIA_TUTORIAL_FAST");
        qunsetenv("SLIDOVIA_TUTORIAL_TIME_SCALE");
    }

    QRect screenArea() const { return QRect(QPoint(0, 0), QSize(Desktop::width, Desktop::height)); }

    // A yellow frame within the area of the screen now; the stage, where pictures show their point of
    // interest as a yellow cross, is left out unless asked for (a sheet or a menu over it hides the cross).
    QRect frameIn(const QRect &area, bool withStage = false)
    {
        QImage screen = desktop->screenshot();
        if (!withStage && !stage.isEmpty())
            QPainter(&screen).fillRect(stage, Qt::black);
        return pixels::regionOf(screen, frameYellow, area, 40, 1);
    }
    // Waits for a frame in `area` that `fits`; empty when none comes.
    QRect waitForFrame(const QRect &area, const std::function<bool(const QRect &)> &fits,
                       std::chrono::milliseconds limit = 20s)
    {
        QRect frame;
        waitUntil(
            [&] {
                frame = frameIn(area, true);
                return !frame.isEmpty() && fits(frame);
            },
            limit, 100ms);
        return fits(frame) ? frame : QRect();
    }
    // A menu the tutorial opened with one item framed: a frame of an item's height in the column of the menu
    // whose title starts at `left` in the menu bar (the stage's crosses beside it are left out).
    QRect waitForFramedMenuItem(int left)
    {
        return waitForFrame(QRect(left - 12, 28, 420, 480),
                            [](const QRect &frame) { return frame.height() < 60 && frame.width() > 60; });
    }

    // Help > Getting Started > chapter `number` in the real menu bar: File opened by its title, Left to Help
    // (the last menu), two items up from its end to Getting Started, whose items are the chapters in order.
    // Answers once the panel has come, with its step shown.
    bool startChapter(const TopLevel &window, int number)
    {
        EXPECT_TRUE(desktop->focus(window));
        const DocumentLayout layout(window);
        const QImage closed = desktop->screenshot();
        const QRect underFile(layout.fileMenu + QPoint(-10, 12), QSize(160, 120));
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            desktop->click(layout.fileMenu);
            opened =
                waitUntil([&] { return pixels::changedShare(closed, desktop->screenshot(), underFile) > 0.3; }, 4s);
        }
        if (!opened)
            return false;
        pause(300ms);
        desktop->key(QStringLiteral("Left"));
        pause(300ms);
        for (int i = 0; i < 2; ++i) {
            desktop->key(QStringLiteral("Up"));
            pause(100ms);
        }
        desktop->key(QStringLiteral("Right"));
        pause(300ms);
        for (int i = 1; i < number; ++i) {
            desktop->key(QStringLiteral("Down"));
            pause(100ms);
        }
        keep(QStringLiteral("chapter-%1-item").arg(number));
        desktop->key(QStringLiteral("Return"));
        if (!waitUntil([&] { return (panel = panelIn(desktop->topLevels(), screenArea().size())).has_value(); }, 20s))
            return false;
        lastHeader = panelHeader();
        return true;
    }

    // The panel's step number and name, with the progress bar under them.
    QImage panelHeader()
    {
        const QRect g = panel ? panel->geometry : QRect();
        return desktop->screenshot().copy(QRect(g.left() + 8, g.top() + 2, g.width() - 60, 30));
    }
    // The panel shows another step than when last looked at.
    void expectPanelMovedOn(const QString &step)
    {
        const bool moved = waitUntil(
            [&] {
                const QImage now = panelHeader();
                return !now.isNull() &&
                       pixels::changedShare(lastHeader, now, QRect(QPoint(0, 0), now.size()), 40) > 0.005;
            },
            10s, 100ms);
        EXPECT_TRUE(moved) << "the panel does not move on to the step " << step.toStdString();
        lastHeader = panelHeader();
    }

    // The panel goes by itself at the tutorial's end, and with it every frame and every window of the
    // tutorial: only windows as large as a document window are left.
    void expectTheTutorialGone()
    {
        EXPECT_TRUE(waitUntil([&] { return !panelIn(desktop->topLevels(), screenArea().size()); }, 20s))
            << "the panel stays at the end";
        EXPECT_TRUE(waitUntil([&] { return frameIn(screenArea()).isEmpty(); }, 10s)) << "a frame stays at the end";
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto windows = desktop->topLevels();
                return std::all_of(windows.begin(), windows.end(),
                                   [](const TopLevel &window) { return window.geometry.width() > 800; });
            },
            10s))
            << "a window of the tutorial stays at its end";
    }

    void quitWithoutSaving()
    {
        menuInDocument('f', -1); // File > Quit
        if (waitForPrompt(10s))
            answerDontSave();
        expectCleanExit();
    }

    std::optional<TopLevel> panel;
    QImage lastHeader;
    // The stage of the document window.
    QRect stage;
};

// Chapters 10 to 12 on a show of one picture: Play > Play Full Screen… framed in its menu opens the
// playback assistant, whose option and Play the tutorial frames in turn; the show plays full screen until
// Escape. Share > TV… opens the sharing assistant, Continue, the save panel, Continue, the render page and
// Done end in a movie, and the closing chapter ends the tutorial by itself.
TEST_F(TutorialLateChaptersJourney, ChaptersTenToTwelvePlayFullScreenFromTheAssistantAndShareAMovie)
{
    // A short slide keeps the movie short.
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("[General]\nSVSlideObject-duration=1.0\n");
    preferences.close();
    start();
    const auto window = createShow(QStringLiteral("Evening"));
    ASSERT_TRUE(window) << "no document window after Create";
    const QString picture = workPath(QStringLiteral("Evening.png"));
    writeTestPicture(picture, {960, 540});
    ASSERT_TRUE(insertImages({picture}));
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    desktop->click(layout.emptyStageMargin);
    pause(500ms);
    const QImage editing = keep(QStringLiteral("editing"));
    stage = layout.stageCanvas;
    ASSERT_TRUE(frameIn(screenArea()).isEmpty()) << "yellow on the screen before the tutorial";

    ASSERT_TRUE(startChapter(*window, 10)) << "Help > Getting Started > 10. starts no tutorial panel";

    // Presenting: the Playback menu opens with Play Full Screen… framed; a click on it opens the assistant.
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
    expectPanelMovedOn(QStringLiteral("Choose screen"));

    // From beginning: the option is framed (a row's height, under the screen picker); a click ticks it.
    const QRect option = waitForFrame(sheet->geometry, [](const QRect &frame) { return frame.height() < 60; });
    keep(QStringLiteral("from-beginning-framed"));
    ASSERT_FALSE(option.isEmpty()) << "the option to play from the beginning is not framed";
    expectPanelMovedOn(QStringLiteral("From beginning"));
    // On its label, which the frame's middle falls on whatever the frame's pulse.
    desktop->click(option.center());

    // Start: Play is framed, at the bottom right of the sheet.
    const QRect play = waitForFrame(sheet->geometry, [&](const QRect &frame) {
        return frame.center().x() > sheet->geometry.center().x() && frame.center().y() > option.bottom();
    });
    keep(QStringLiteral("play-framed"));
    ASSERT_FALSE(play.isEmpty()) << "Play is not framed once the option is ticked";
    expectPanelMovedOn(QStringLiteral("Start"));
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
    const QRect tvItem = waitForFramedMenuItem(shareMenuLeft);
    keep(QStringLiteral("share-tv-framed"));
    ASSERT_FALSE(tvItem.isEmpty()) << "the menu item TV… is not framed";
    expectPanelMovedOn(QStringLiteral("Exporting a Video"));
    desktop->click(tvItem.center());
    const auto share = desktop->waitForWindowTitled(QStringLiteral("TV"), 20s);
    ASSERT_TRUE(share) << "TV… opens no sharing assistant";

    // Render Size, then Continue framed at the bottom right of the sheet.
    const QRect forwardArea(share->geometry.right() - 200, share->geometry.bottom() - 80, 200, 80);
    const auto forwardFramed = [&](const QRect &frame) { return forwardArea.contains(frame.center()); };
    QRect forward = waitForFrame(share->geometry, forwardFramed);
    keep(QStringLiteral("continue-framed"));
    ASSERT_FALSE(forward.isEmpty()) << "Continue is not framed in the sharing assistant";
    expectPanelMovedOn(QStringLiteral("Render Size"));
    desktop->click(forward.center());

    // Choose Destination: the save panel, then Continue framed again.
    const QString moviePath = workPath(QStringLiteral("Evening.mov"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    expectPanelMovedOn(QStringLiteral("Choose Destination"));
    forward = waitForFrame(share->geometry, forwardFramed);
    keep(QStringLiteral("destination-chosen"));
    ASSERT_FALSE(forward.isEmpty()) << "Continue is not framed once the destination is chosen";
    desktop->click(forward.center());

    // Rendering, then Done framed on the finish page.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(moviePath); }, 120s, 500ms)) << "no movie was written";
    const QRect done = waitForFrame(share->geometry, forwardFramed, 60s);
    keep(QStringLiteral("done-framed"));
    ASSERT_FALSE(done.isEmpty()) << "Done is not framed on the finish page";
    expectPanelMovedOn(QStringLiteral("Rendering and then Done"));
    desktop->click(done.center());
    EXPECT_TRUE(desktop->waitForWindowGone(share->id, 10s)) << "the sharing assistant stays open after Done";

    // Chapter 12 ends the tutorial.
    expectTheTutorialGone();
    keep(QStringLiteral("ended"));
    EXPECT_GT(QFileInfo(moviePath).size(), 0);
    // The option ticked in the assistant is the stored preference (the chapter had turned it off).
    EXPECT_TRUE(storedPreferences(home.path()).contains(QStringLiteral("playFromBeginning=true")));
    quitWithoutSaving();
}
