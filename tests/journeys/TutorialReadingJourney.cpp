// The getting-started tutorial as a user meets it on a machine without sound: every sentence shows as a
// subtitle and stays for the time it takes to read, the strip lets a click on the storyboard beneath it
// through, keeps clear of the panel and of the storyboard where a step asks for a click there, the playhead's
// step shows its bubble, and Space starts and stops the preview the tutorial asks for. A menu the tutorial opens and
// the user closes with Escape opens again.

#include "TutorialJourney.h"

#include <QFile>
#include <algorithm>

using namespace journey;

namespace {

// The real voice, with no sound device to speak into: no sound server is reachable and none is started.
class TutorialReadingJourney : public TutorialJourney {
protected:
    void SetUp() override
    {
        TutorialJourney::SetUp();
        qunsetenv("SLIDOVIA_TUTORIAL_FAST");
        const QString clientConfig = home.filePath(QStringLiteral("pulse-client.conf"));
        QFile config(clientConfig);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("autospawn = no\n");
        config.close();
        programEnvironment << QStringLiteral("PULSE_SERVER=unix:") + home.filePath(QStringLiteral("no-sound-server"))
                           << QStringLiteral("PULSE_CLIENTCONFIG=") + clientConfig;
    }

    // The subtitle strip: black (the rest of the screen is nowhere pure black there), centred across the
    // screen near its bottom or its top edge. Found by its rows of padding above and below the text, black
    // from edge to edge; a window left to the window system, it is in no window manager's list.
    std::optional<QRect> strip() const
    {
        const QImage screen = desktop->screenshot();
        const int middle = screen.width() / 2;
        std::optional<QRect> found;
        for (int y = 0; y < screen.height(); ++y) {
            // The black run through the middle of the row.
            const auto black = [&](int x) {
                const QRgb pixel = screen.pixel(x, y);
                return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) <= 4;
            };
            if (!black(middle))
                continue;
            int left = middle, right = middle;
            while (left > 0 && black(left - 1))
                --left;
            while (right < screen.width() - 1 && black(right + 1))
                ++right;
            // The strip stands clear of the screen's edges, below which the bare desktop is black too.
            if (right - left < 200 || left == 0 || right == screen.width() - 1 ||
                std::abs((left + right) / 2 - middle) > 3)
                continue;
            const QRect row(left, y, right - left + 1, 1);
            // Every clear row of one strip spans it edge to edge. Rows of another extent are something else:
            // where the strip stood a moment ago, say, before the window beneath has drawn itself again.
            if (found && (y - found->bottom() > 80 || row.left() != found->left() || row.right() != found->right()))
                break;
            found = found ? found->united(row) : row;
        }
        if (!found || found->height() < 30)
            return std::nullopt;
        return found;
    }

    // The seconds until the panel shows `step` of `stepCount`; none when it does not within `limit`.
    std::optional<double> secondsUntilStep(int step, int stepCount, std::chrono::milliseconds limit)
    {
        const auto begin = std::chrono::steady_clock::now();
        if (!waitForStep(step, stepCount, limit))
            return std::nullopt;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

} // namespace

// Chapter 4 without sound: the subtitles come on by themselves and each sentence holds its step for its
// reading time; a click on the storyboard under the strip reaches it; the playhead's step shows its bubble
// over the storyboard; while the strip shows the ask to click a slide, it stands clear of the storyboard and
// of the panel's buttons, and a click on a slide moves the playhead; Space starts the preview and Space stops
// it, each moving the tutorial on.
TEST_F(TutorialReadingJourney, WithoutSoundChapterFourIsReadAndDoneThroughTheStrip)
{
    storePreferences();
    start();
    const auto window = createShow(QStringLiteral("Reading"));
    ASSERT_TRUE(window) << "no document window";
    const DocumentLayout layout(*window);

    // Above the storyboard's first slide, where the playhead's bubble will stand.
    const QRect overPlayhead(layout.storyboard.left(), layout.storyboard.top() - 90, 420, 88);
    const QImage beforeBubble = desktop->screenshot();
    ASSERT_TRUE(startChapter(4));
    // From chapter 4 on: 53 steps.
    constexpr int steps = 53;
    const auto tiles = waitForTiles(layout, 6, QStringLiteral("samples-added"));
    ASSERT_EQ(tiles.size(), 6u) << "chapter 4 does not fill the empty show with the six sample photos";

    // The chapter's title, then "The toolbar contains the playback controls.", shown in the strip.
    ASSERT_TRUE(waitUntil([&] { return strip().has_value(); }, 20s))
        << "no subtitle shows the sentences that cannot be heard";
    keep(QStringLiteral("strip-shown"));
    // That sentence (43 characters, read in 3.9 s) and the second after it hold the step "Playback
    // Controls".
    ASSERT_TRUE(waitForStep(2, steps, 20s));
    const auto reading = secondsUntilStep(3, steps, 30s);
    ASSERT_TRUE(reading) << "the playhead's step does not come";
    EXPECT_GE(*reading, 3.5) << "the sentence of the playback controls was not left to be read";

    // The playhead's step: its bubble stands over the storyboard beside the playhead.
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(beforeBubble, desktop->screenshot(), overPlayhead) > 0.08; }, 5s))
        << "the playhead's step shows no bubble";
    keep(QStringLiteral("playhead-bubble"));

    // "Playback always starts …", then the longer ask to click a slide: the strip grows wider.
    const auto first = strip();
    ASSERT_TRUE(first) << "no strip in the playhead's step";
    std::optional<QRect> ask;
    // Judged at rest: the same strip in two screenshots a moment apart.
    ASSERT_TRUE(waitUntil(
        [&] {
            ask = strip();
            if (!ask || ask->width() <= first->width() + 20)
                return false;
            pause(300ms);
            return strip() == ask;
        },
        20s))
        << "the ask to click a slide does not show";
    keep(QStringLiteral("ask-to-click"));
    // The strip, the panel and the storyboard the step asks for stand apart.
    const auto controls = panel();
    ASSERT_TRUE(controls);
    EXPECT_FALSE(ask->intersects(controls->geometry)) << "the strip covers the panel's buttons";
    EXPECT_FALSE(ask->intersects(layout.storyboard)) << "the strip covers the slides the step asks to click";
    // A slide, but not the first (the playhead stands there already).
    desktop->click(tiles[2].center());
    EXPECT_TRUE(waitForStep(4, steps, 15s)) << "the click on the slide did not reach it";
    keep(QStringLiteral("slide-clicked"));
    // The ask to go back to the start frames a button above the storyboard: the strip stands over the
    // storyboard again, and a click on its background under the strip, right of the slides, reaches it: it
    // chooses no slide then (the status bar tells so). A slide chosen again gives the panel's click below
    // something to take away.
    std::optional<QRect> startAsk;
    ASSERT_TRUE(waitUntil(
        [&] {
            startAsk = strip();
            return startAsk && startAsk->intersects(layout.storyboard) && startAsk->right() > tiles.back().right() + 80;
        },
        20s))
        << "the ask to go back to the start does not stand over the storyboard";
    ASSERT_TRUE(waitForRest(layout.statusBar, 500ms, 5s));
    const QImage beforeStripClick = keep(QStringLiteral("start-asked"));
    desktop->click(QPoint(tiles.back().right() + 60, startAsk->center().y()));
    EXPECT_TRUE(waitUntil(
        [&] { return pixels::changedShare(beforeStripClick, desktop->screenshot(), layout.statusBar) > 0.0003; }, 5s))
        << "the click on the storyboard under the strip did not reach it";
    keep(QStringLiteral("strip-clicked"));
    desktop->click(tiles[1].center());
    pause(500ms);
    // A click on the panel beside its buttons (on the step's name) reaches the storyboard's background
    // beneath it, which chooses no slide: the status bar tells so.
    ASSERT_TRUE(waitForRest(layout.statusBar, 500ms, 5s));
    const QImage chosen = desktop->screenshot();
    ASSERT_TRUE(layout.storyboard.contains(QPoint(controls->geometry.center().x(), controls->geometry.top() + 12)))
        << "the panel does not stand over the storyboard";
    desktop->click(QPoint(controls->geometry.center().x(), controls->geometry.top() + 12));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(chosen, desktop->screenshot(), layout.statusBar) > 0.0003; }, 5s))
        << "the click on the panel beside its buttons did not reach the storyboard";
    keep(QStringLiteral("panel-clicked"));

    // Back to the start by the framed button, then Space for the preview, and Space again to stop it.
    const QRect toolbar(QPoint(layout.stagePane.left(), layout.stagePane.bottom() - 8),
                        QPoint(layout.storyboard.right(), layout.storyboard.top() + 8));
    const QRect startButton = waitForFrame(
        toolbar, [](const QRect &frame) { return frame.width() < 160 && frame.height() < 100; }, 20s);
    ASSERT_FALSE(startButton.isEmpty()) << "the start button is not framed";
    desktop->click(startButton.center());
    ASSERT_TRUE(waitForStep(5, steps, 20s));
    pause(500ms);
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(waitForStep(6, steps, 40s)) << "Space does not start the preview";
    keep(QStringLiteral("preview-by-space"));
    pause(500ms);
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(waitForStep(7, steps, 40s)) << "Space does not stop the preview";
    keep(QStringLiteral("stopped-by-space"));

    stopTutorial([](const TopLevel &shown) { return shown.geometry.width() >= 1200; }, {toolbar, layout.storyboard});
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// Chapter 10 frames Play Full Screen in the opened Playback menu; Escape closes the menu, and the chapter
// does not go on without the playback assistant: it opens the menu again, and once the item is chosen the
// assistant's sheet shows and the next step asks there.
TEST_F(TutorialJourney, EscapeOnTheTutorialsMenuAsksAgainInsteadOfGoingOnWithoutTheSheet)
{
    storePreferences();
    start();
    const auto window = createShow(QStringLiteral("Presenting"));
    ASSERT_TRUE(window) << "no document window";
    ASSERT_TRUE(startChapter(10));
    // From chapter 10 on: 13 steps.
    constexpr int steps = 13;
    const auto framedItem = [&] {
        return waitForFrame(screenRect(), [](const QRect &frame) { return frame.height() < 60 && frame.width() > 60; });
    };
    const QRect item = framedItem();
    ASSERT_FALSE(item.isEmpty()) << "the menu item Play Full Screen is not framed";
    keep(QStringLiteral("menu-framed"));
    desktop->key(QStringLiteral("Escape"));
    pause(2s);
    keep(QStringLiteral("after-escape"));
    const auto stepShown = panelStep(steps);
    ASSERT_TRUE(stepShown);
    EXPECT_EQ(*stepShown, 2) << "the chapter went on without the playback assistant";
    const QRect again = framedItem();
    ASSERT_FALSE(again.isEmpty()) << "the menu does not open again";
    keep(QStringLiteral("menu-again"));
    desktop->click(again.center());
    // The playback assistant's sheet on the document window, and the step that asks in it.
    EXPECT_TRUE(waitForStep(3, steps, 20s));
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto windows = desktop->topLevels();
            return std::any_of(windows.begin(), windows.end(), [&](const TopLevel &shown) {
                return shown.id != window->id && shown.geometry.width() > 300 && shown.geometry.height() > 200 &&
                       window->geometry.contains(shown.geometry.center());
            });
        },
        10s))
        << "the playback assistant does not show";
    keep(QStringLiteral("assistant-shown"));
    // Stopping the tutorial leaves the show's window and the assistant's sheet.
    stopTutorial([&](const TopLevel &shown) {
        return shown.geometry.width() >= 1200 || window->geometry.contains(shown.geometry.center());
    });
    desktop->key(QStringLiteral("Escape"));
    pause(1s);
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
