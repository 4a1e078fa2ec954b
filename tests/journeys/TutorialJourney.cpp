// The getting-started tutorial from the real Help menu: a user with a slideshow of their own starts chapter
// 1, is asked for a new slideshow through File > New, and the tutorial goes on in the new slideshow's
// window, not in the user's own; Stop Tutorial takes the panel and every frame away.

#include "Journey.h"

#include <QDir>
#include <QImage>
#include <algorithm>

using namespace journey;

namespace {

// The frames of the tutorial: the system yellow.
const QColor frameYellow(255, 204, 0);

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

// The light marks (symbols and titles) along a row of the panel's buttons, gathered into one run per button;
// the last run is Stop Tutorial.
std::vector<std::pair<int, int>> buttonRuns(const QImage &screen, const QRect &band)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = band.left(); x <= band.right(); ++x) {
        bool light = false;
        for (int y = band.top(); y <= band.bottom() && !light; ++y)
            light = qGray(screen.pixel(x, y)) > 170;
        if (!light)
            continue;
        if (!runs.empty() && x - runs.back().second <= 9)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

} // namespace

class TutorialJourney : public Journey {
protected:
    void SetUp() override
    {
        // The voice ends each sentence at once and the tutorial's waits run twenty times as fast.
        qputenv("SLIDOVIA_TUTORIAL_FAST", "1");
        Journey::SetUp();
    }
    void TearDown() override
    {
        Journey::TearDown();
        qunsetenv("SLIDOVIA_TUTORIAL_FAST");
    }

    // A yellow frame within the area of the screen now.
    QRect frameIn(const QRect &area) { return pixels::regionOf(desktop->screenshot(), frameYellow, area, 40, 1); }
};

TEST_F(TutorialJourney, ChapterOneFromTheHelpMenuLeadsToANewShowAndStopLeavesNothing)
{
    const QString picturePath = workPath(QStringLiteral("Own.png"));
    writeTestPicture(picturePath, QSize(800, 450));
    start();
    const auto own = createShow(QStringLiteral("Own Show"));
    ASSERT_TRUE(own) << "no document window";
    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    const QSize screen = desktop->screenshot().size();
    ASSERT_TRUE(frameIn(QRect(QPoint(0, 0), screen)).isEmpty()) << "yellow on the screen before the tutorial";

    // Help > Getting Started > 1. Welcome in the real menu bar: File opened by its title, Left to Help (the
    // last menu), two items up from either end of it to Getting Started, whose first item is chapter 1.
    EXPECT_TRUE(desktop->focus(*own));
    const DocumentLayout layout(*own);
    // The keys go to the menu only once it is open: on a busy machine that can take longer than a pause.
    const QImage closed = desktop->screenshot();
    const QRect underFile(layout.fileMenu + QPoint(-10, 12), QSize(160, 120));
    // A click the window takes while it still settles after the import opens nothing: it is given again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        desktop->click(layout.fileMenu);
        opened = waitUntil([&] { return pixels::changedShare(closed, desktop->screenshot(), underFile) > 0.3; }, 4s);
    }
    ASSERT_TRUE(opened) << "the File menu does not open";
    pause(300ms);
    desktop->key(QStringLiteral("Left"));
    pause(300ms);
    for (int i = 0; i < 2; ++i) {
        desktop->key(QStringLiteral("Up"));
        pause(100ms);
    }
    desktop->key(QStringLiteral("Right"));
    pause(300ms);
    keep(QStringLiteral("help-menu"));
    desktop->key(QStringLiteral("Return"));

    // The panel comes at the bottom right.
    std::optional<TopLevel> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = panelIn(desktop->topLevels(), screen)).has_value(); }, 20s))
        << "no tutorial panel at the bottom right";
    keep(QStringLiteral("panel"));

    // The show has a slide, so the tutorial asks for a new one: the File menu opens with New Slideshow
    // framed.
    QRect newItem;
    ASSERT_TRUE(waitUntil(
        [&] {
            newItem = frameIn(QRect(QPoint(0, 0), screen));
            return !newItem.isEmpty() && newItem.height() < 60 && newItem.width() > 60;
        },
        20s))
        << "the menu item New is not framed";
    keep(QStringLiteral("file-new-framed"));
    desktop->click(newItem.center());

    // File > New of this program makes the new show at once, without the chooser.
    const auto fresh = waitForTopLevel(
        [&](const TopLevel &window) { return window.id != own->id && window.geometry.width() > 800; }, 30s);
    ASSERT_TRUE(fresh) << "no window of the new show";

    // Chapter 2 frames the areas of the new show's window, the one the tutorial now follows.
    ASSERT_TRUE(waitUntil([&] { return frameIn(fresh->geometry).width() > 200; }, 30s))
        << "chapter 2 frames nothing in the new show's window";
    keep(QStringLiteral("chapter-2-framed"));

    // Stop Tutorial: the last button of the panel's bottom row.
    panel = panelIn(desktop->topLevels(), screen);
    ASSERT_TRUE(panel);
    const QRect g = panel->geometry;
    const QImage shot = keep(QStringLiteral("panel-before-stop"));
    const auto runs = buttonRuns(shot, QRect(g.left() + 12, g.bottom() - 30, g.width() - 24, 14));
    ASSERT_GE(runs.size(), 3u) << "the panel's buttons are not found";
    desktop->click(QPoint((runs.back().first + runs.back().second) / 2, g.bottom() - 23));
    ASSERT_TRUE(waitUntil([&] { return !panelIn(desktop->topLevels(), screen); }, 10s)) << "the panel stays";
    EXPECT_TRUE(waitUntil([&] { return frameIn(QRect(QPoint(0, 0), screen)).isEmpty(); }, 10s))
        << "a frame stays after Stop Tutorial";
    // Only the two document windows are left: no message window, subtitle strip or menu frame.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto windows = desktop->topLevels();
            return std::all_of(windows.begin(), windows.end(),
                               [](const TopLevel &window) { return window.geometry.width() > 800; });
        },
        10s))
        << "a window of the tutorial stays after Stop Tutorial";
    keep(QStringLiteral("stopped"));

    // Quit from the new show's window, in front, without keeping either show.
    document = fresh;
    menuInDocument('f', -1); // File > Quit
    for (int i = 0; i < 2; ++i) {
        if (waitForPrompt(5s))
            answerDontSave();
    }
    expectCleanExit();
}
