// The getting-started tutorial from the real Help menu: a user with a slideshow of their own starts chapter
// 1, is asked for a new slideshow through File > New, gives it a title and creates it in the chooser the
// tutorial frames, and the tutorial goes on in the new slideshow's window, not in the user's own; Stop
// Tutorial takes the panel and every frame away.

#include "TutorialJourney.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace journey {

const QColor TutorialJourney::frameYellow(255, 204, 0);

namespace {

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

void TutorialJourney::SetUp()
{
    // The voice speaks each sentence for half a second and the tutorial's waits run twenty times as fast.
    qputenv("SLIDOVIA_TUTORIAL_FAST", "1");
    Journey::SetUp();
}

void TutorialJourney::TearDown()
{
    Journey::TearDown();
    qunsetenv("SLIDOVIA_TUTORIAL_FAST");
}

void TutorialJourney::storePreferences(const QByteArray &lines)
{
    QDir().mkpath(home.filePath(QStringLiteral(".config/Slidovia")));
    QFile preferences(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("[General]\nshowImageLayerPOI=false\n" + lines);
}

QRect TutorialJourney::frameIn(const QRect &area) const
{
    return pixels::regionOf(desktop->screenshot(), frameYellow, area, 40, 1);
}

QRect TutorialJourney::waitForFrame(const QRect &area, const std::function<bool(const QRect &)> &fits,
                                    std::chrono::milliseconds limit)
{
    // A frame flies in from 1.7 times its size (0.15 s), cut by the edges of its window on the way: it counts
    // once it has stood still for longer than that, or a click at its centre misses what it frames.
    constexpr auto still = 200ms;
    QRect found;
    QRect seen;
    std::chrono::steady_clock::time_point seenSince;
    waitUntil(
        [&] {
            const QRect frame = frameIn(area);
            const auto now = std::chrono::steady_clock::now();
            if (frame.isEmpty() || !fits(frame)) {
                seen = QRect();
                return false;
            }
            if (frame != seen) {
                seen = frame;
                seenSince = now;
                return false;
            }
            if (now - seenSince < still)
                return false;
            found = frame;
            return true;
        },
        limit, 50ms);
    return found;
}

QRect TutorialJourney::waitForFrameAcross(const QRect &area, std::chrono::milliseconds limit)
{
    return waitForFrame(
        area.adjusted(-10, -10, 10, 10),
        [&](const QRect &frame) { return frame.width() > area.width() / 2 && frame.height() < 60; }, limit);
}

QRect TutorialJourney::waitForFramedMenuItem(int menuLeft, std::chrono::milliseconds limit)
{
    return waitForFrame(
        QRect(menuLeft - 12, 28, 420, 480),
        [](const QRect &frame) { return frame.height() < 60 && frame.width() > 60; }, limit);
}

QRect TutorialJourney::subtitleStrip() const
{
    const QSize screen = desktop->screenshot().size();
    // It lets the clicks through, and so bypasses the window manager.
    for (const QRect &g : desktop->unmanagedWindows()) {
        if (g.height() >= 30 && g.height() <= 200 && g.width() > 100 && g.width() < screen.width() &&
            std::abs(g.center().x() - screen.width() / 2) <= 2 &&
            (g.top() < screen.height() / 6 || g.bottom() > screen.height() * 5 / 6))
            return g;
    }
    return {};
}

QRect TutorialJourney::expectSubtitleClearOf(const QRect &area, const char *what, std::chrono::milliseconds limit)
{
    QRect strip;
    waitUntil(
        [&] {
            strip = subtitleStrip();
            return !strip.isEmpty();
        },
        limit, 50ms);
    EXPECT_FALSE(strip.isEmpty()) << "no subtitle while " << what << " is asked for";
    if (!strip.isEmpty() && strip.intersects(area)) {
        keep(QStringLiteral("subtitle-over-%1").arg(QString::fromLatin1(what).section(u' ', -1)));
        ADD_FAILURE() << "the subtitle at " << strip.y() << ".." << strip.bottom() << " covers " << what << " at "
                      << area.y() << ".." << area.bottom();
    }
    return strip;
}

std::optional<TopLevel> TutorialJourney::panel() const
{
    const QSize screen = desktop->screenshot().size();
    for (const TopLevel &window : desktop->topLevels()) {
        const QRect g = window.geometry;
        // The message window waits far off the screen while no menu places it: it is not the panel.
        if (g.width() > 150 && g.width() < 450 && g.height() > 40 && g.height() < 160 &&
            g.right() > screen.width() - 120 && g.bottom() > screen.height() - 120 && g.right() < screen.width() &&
            g.bottom() < screen.height())
            return window;
    }
    return std::nullopt;
}

std::optional<int> TutorialJourney::panelStep(int stepCount) const
{
    const auto shown = panel();
    if (!shown)
        return std::nullopt;
    const QImage screen = desktop->screenshot();
    // The bar spans the panel within its margins of 12: light as far as it is filled, the rest a quarter of
    // that light over the panel's dark grey. The buttons' outlines below it are broken by their gaps.
    const QRect g = shown->geometry;
    const int left = g.left() + 12, right = g.right() - 12;
    for (int y = g.top() + 10; y < g.bottom() - 20; ++y) {
        int filledTo = -1;
        bool bar = true;
        for (int x = left + 2; x <= right - 2 && bar; ++x) {
            const int grey = qGray(screen.pixel(x, y));
            if (grey > 170)
                filledTo = x;
            else
                bar = grey > 60; // the rest, or the pixel where the fill ends part of the way
        }
        if (bar && filledTo >= 0)
            return int(std::lround(double(filledTo - left + 1) / double(right - left + 1) * stepCount));
    }
    return std::nullopt;
}

::testing::AssertionResult TutorialJourney::waitForStep(int step, int stepCount, std::chrono::milliseconds limit)
{
    std::optional<int> seen;
    if (waitUntil(
            [&] {
                seen = panelStep(stepCount);
                return seen && *seen >= step;
            },
            limit, 100ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the panel does not reach step " << step << "/" << stepCount
                                         << "; it shows "
                                         << (seen ? QString::number(*seen) : QStringLiteral("none")).toStdString();
}

std::vector<QRect> TutorialJourney::waitForTiles(const DocumentLayout &layout, size_t count, const QString &name,
                                                 std::chrono::milliseconds limit)
{
    std::vector<QRect> tiles;
    QImage screen;
    waitUntil(
        [&] {
            if (!waitForRest(layout.storyboard, 400ms, 5s))
                return false;
            screen = desktop->screenshot();
            tiles.clear();
            for (const QRect &cell : storyboardCells(screen, layout)) {
                if (cell.width() < 160)
                    tiles.push_back(cell);
            }
            return tiles.size() == count;
        },
        limit, 100ms);
    desktop->keepImage(screen, name);
    return tiles;
}

::testing::AssertionResult TutorialJourney::startChapter(int chapter)
{
    if (!document)
        return ::testing::AssertionFailure() << "no document window for the menu bar";
    // Help > Getting Started in the real menu bar: File opened by its title, Left to Help (the last menu),
    // two items up from either end of it to Getting Started, whose items are the chapters in order.
    EXPECT_TRUE(desktop->focus(*document));
    const DocumentLayout layout(*document);
    // The keys go to the menu only once it is open: on a busy machine that can take longer than a pause.
    const QImage closed = desktop->screenshot();
    const QRect underFile(layout.fileMenu + QPoint(-10, 12), QSize(160, 120));
    // A click the window takes while it still settles opens nothing: it is given again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        desktop->click(layout.fileMenu);
        opened = waitUntil([&] { return pixels::changedShare(closed, desktop->screenshot(), underFile) > 0.3; }, 4s);
    }
    if (!opened)
        return ::testing::AssertionFailure() << "the File menu does not open";
    pause(300ms);
    desktop->key(QStringLiteral("Left"));
    pause(300ms);
    for (int i = 0; i < 2; ++i) {
        desktop->key(QStringLiteral("Up"));
        pause(100ms);
    }
    desktop->key(QStringLiteral("Right"));
    pause(300ms);
    for (int i = 1; i < chapter; ++i) {
        desktop->key(QStringLiteral("Down"));
        pause(100ms);
    }
    keep(QStringLiteral("help-menu"));
    desktop->key(QStringLiteral("Return"));
    if (!waitUntil([&] { return panel().has_value(); }, 20s))
        return ::testing::AssertionFailure() << "no tutorial panel at the bottom right";
    return ::testing::AssertionSuccess();
}

void TutorialJourney::stopTutorial(const std::function<bool(const TopLevel &)> &kept, const std::vector<QRect> &watched)
{
    const auto shown = panel();
    ASSERT_TRUE(shown) << "no panel to stop the tutorial with";
    const QRect g = shown->geometry;
    const QImage shot = keep(QStringLiteral("panel-before-stop"));
    const auto runs = buttonRuns(shot, QRect(g.left() + 12, g.bottom() - 30, g.width() - 24, 14));
    ASSERT_GE(runs.size(), 3u) << "the panel's buttons are not found";
    desktop->click(QPoint((runs.back().first + runs.back().second) / 2, g.bottom() - 23));
    ASSERT_TRUE(waitUntil([&] { return !panel(); }, 10s)) << "the panel stays";
    expectNothingOfTheTutorialLeft(kept, watched, "after Stop Tutorial");
    keep(QStringLiteral("stopped"));
}

void TutorialJourney::expectNothingOfTheTutorialLeft(const std::function<bool(const TopLevel &)> &kept,
                                                     const std::vector<QRect> &watched, const char *when)
{
    const std::vector<QRect> areas = watched.empty() ? std::vector<QRect>{screenRect()} : watched;
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(areas.begin(), areas.end(), [&](const QRect &area) { return frameIn(area).isEmpty(); });
        },
        10s))
        << "a frame stays " << when;
    // No message window, subtitle strip or menu frame is left.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto windows = desktop->topLevels();
            return std::all_of(windows.begin(), windows.end(), kept);
        },
        10s))
        << "a window of the tutorial stays " << when;
}

QRect toolbarRow(const DocumentLayout &layout)
{
    return QRect(QPoint(layout.stagePane.left(), layout.stagePane.bottom() - 8),
                 QPoint(layout.storyboard.right(), layout.storyboard.top() + 8));
}

QRect sidebarOf(const TopLevel &window, const DocumentLayout &layout)
{
    return QRect(QPoint(layout.stagePane.right() + 1, layout.stagePane.top()),
                 QPoint(window.geometry.right(), layout.stagePane.bottom()));
}

void TutorialJourney::changeTheOptionsInChapter5(const DocumentLayout &layout, const QRect &sidebar)
{
    constexpr int steps = chapter5StepCount;
    ASSERT_TRUE(startChapter(5));
    const auto slides = waitForTiles(layout, 6, QStringLiteral("samples-added"));
    ASSERT_EQ(slides.size(), 6u) << "chapter 5 does not fill the empty show with the six sample photos";

    // The Options button is framed; a click on it shows the options.
    const QRect optionsButton = waitForFrame(toolbarRow(layout), isSmallFrame, 30s);
    ASSERT_FALSE(optionsButton.isEmpty()) << "the Options button is not framed";
    EXPECT_TRUE(waitForStep(2, steps));
    keep(QStringLiteral("options-button-framed"));
    desktop->click(optionsButton.center());
    // Unless all the slides are chosen already, the tutorial asks for Ctrl+A.
    pause(1s);
    keyInDocument(QStringLiteral("ctrl+a"));
    // The slide duration is framed in the sidebar: four seconds typed into its field.
    ASSERT_TRUE(waitForStep(3, steps));
    const QRect duration = waitForFrame(sidebar, [](const QRect &frame) { return frame.height() < 120; });
    ASSERT_FALSE(duration.isEmpty()) << "the slide duration is not framed";
    keep(QStringLiteral("duration-framed"));
    // The value field stands at the right end of the row.
    desktop->click(QPoint(duration.right() - 30, duration.center().y()));
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("4"));
    desktop->key(QStringLiteral("Return"));
    // The durations under the slides are framed: the strip of labels, as wide as the storyboard shows it.
    EXPECT_FALSE(waitForFrameAcross(layout.storyboard).isEmpty()) << "the slide durations are not framed";
    keep(QStringLiteral("durations-framed"));
    // The transition type is framed next: another type picked from its list.
    ASSERT_TRUE(waitForStep(4, steps));
    const QRect type = waitForFrame(sidebar, [](const QRect &frame) { return frame.height() < 120; });
    ASSERT_FALSE(type.isEmpty()) << "the transition type is not framed";
    keep(QStringLiteral("type-framed"));
    desktop->click(type.center());
    pause(500ms);
    desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    // A transition icon in the storyboard is framed.
    EXPECT_FALSE(
        waitForFrame(layout.storyboard, [](const QRect &frame) { return frame.width() < 80 && frame.height() < 80; })
            .isEmpty())
        << "no transition icon is framed";
    keep(QStringLiteral("transition-icon-framed"));
}

PackageContents TutorialJourney::stopSaveAndQuit(const std::vector<QRect> &watched, const QString &packageName)
{
    PackageContents contents;
    stopTutorial([](const TopLevel &shown) { return shown.geometry.width() >= 1200; }, watched);
    const QString packagePath = workPath(packageName);
    if (HasFatalFailure() || !save(packagePath)) {
        contents.error = QStringLiteral("the show was not saved");
        return contents;
    }
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
    return PackageContents::read(packagePath);
}

TEST_F(TutorialJourney, ChapterOneFromTheHelpMenuLeadsToANewShowAndStopLeavesNothing)
{
    const QString picturePath = workPath(QStringLiteral("Own.png"));
    writeTestPicture(picturePath, QSize(800, 450));
    // The finish side of the stage shows the picture's point of interest beside the File menu.
    storePreferences();
    start();
    const auto own = createShow(QStringLiteral("Own Show"));
    ASSERT_TRUE(own) << "no document window";
    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    ASSERT_TRUE(frameIn(screenRect()).isEmpty()) << "yellow on the screen before the tutorial";

    ASSERT_TRUE(startChapter(1));
    keep(QStringLiteral("panel"));
    // Chapter 1 alone and those after it: 62 steps in all.
    constexpr int steps = 62;

    // The show has a slide, so the tutorial asks for a new one: the File menu opens with New Slideshow
    // framed, at the second step.
    const QRect newItem =
        waitForFrame(screenRect(), [](const QRect &frame) { return frame.height() < 60 && frame.width() > 60; });
    ASSERT_FALSE(newItem.isEmpty()) << "the menu item New is not framed";
    EXPECT_TRUE(waitForStep(2, steps, 5s));
    keep(QStringLiteral("file-new-framed"));
    desktop->click(newItem.center());

    // File > New shows the chooser (undecorated, smaller than a document window), and the tutorial frames
    // its title field first.
    const auto chooser = waitForTopLevel(
        [](const TopLevel &window) {
            return window.frame == window.geometry && window.geometry.width() > 700 && window.geometry.width() < 1200 &&
                   window.geometry.height() > 400;
        },
        20s);
    ASSERT_TRUE(chooser) << "File > New shows no chooser";
    const QRect title = waitForFrame(
        chooser->geometry, [](const QRect &frame) { return frame.height() < 60 && frame.width() > 150; }, 20s);
    ASSERT_FALSE(title.isEmpty()) << "the chooser's title field is not framed";
    keep(QStringLiteral("title-framed"));
    desktop->click(title.center());
    desktop->type(QStringLiteral("Tutorial Show"));
    // Without an author stored, the author field below is framed next and the tutorial waits for it.
    const QRect author = waitForFrame(
        chooser->geometry,
        [&](const QRect &frame) {
            return frame.height() < 60 && frame.center().y() > title.center().y() + 15 &&
                   frame.center().y() < title.center().y() + 80;
        },
        10s);
    if (!author.isEmpty()) {
        keep(QStringLiteral("author-framed"));
        // It shows the user's name from the system until a name is stored: typed over.
        desktop->click(author.center());
        desktop->key(QStringLiteral("ctrl+a"));
        desktop->type(QStringLiteral("Ada"));
        // Leaving the field commits it; Return would press the default button.
        desktop->key(QStringLiteral("Tab"));
    }
    // Then the create button, well below the fields.
    const QRect create = waitForFrame(
        chooser->geometry,
        [&](const QRect &frame) { return frame.height() < 80 && frame.center().y() > title.center().y() + 100; }, 20s);
    ASSERT_FALSE(create.isEmpty()) << "the chooser's create button is not framed";
    keep(QStringLiteral("create-framed"));
    desktop->click(create.center());

    const auto fresh = waitForTopLevel(
        [&](const TopLevel &window) {
            return window.id != own->id && window.frame != window.geometry && window.geometry.width() >= 1200;
        },
        30s);
    ASSERT_TRUE(fresh) << "no window of the new show";
    EXPECT_TRUE(desktop->waitForWindowGone(chooser->id, 10s)) << "the chooser stays";

    // Chapter 2 frames the areas of the new show's window, the one the tutorial now follows.
    EXPECT_TRUE(waitForStep(3, steps));
    ASSERT_FALSE(waitForFrame(
                     fresh->geometry, [](const QRect &frame) { return frame.width() > 200; }, 30s)
                     .isEmpty())
        << "chapter 2 frames nothing in the new show's window";
    keep(QStringLiteral("chapter-2-framed"));

    // Only the two document windows are left once the tutorial is stopped.
    stopTutorial([](const TopLevel &window) { return window.geometry.width() >= 1200; });

    // The new show is saved and the program quit from its window, without keeping the user's own show.
    document = fresh;
    const QString packagePath = workPath(QStringLiteral("Tutorial.svs"));
    ASSERT_TRUE(save(packagePath)) << "the new show was not saved";
    menuInDocument('f', -1); // File > Quit
    for (int i = 0; i < 2; ++i) {
        if (waitForPrompt(5s))
            answerDontSave();
    }
    expectCleanExit();

    // The show was made with what was typed into the chooser's fields the tutorial framed.
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    EXPECT_EQ(contents.settings.title, QStringLiteral("Tutorial Show"));
    if (!author.isEmpty()) {
        EXPECT_EQ(contents.settings.author, QStringLiteral("Ada"));
    }
    EXPECT_TRUE(contents.slides.empty()) << "the new show took slides of the user's own";
}

// While the tutorial holds the File menu open for the user (chapter 1 asks for a new show through File >
// New), its panel's buttons still work: Pause closes the menu and the tutorial waits, without opening it
// again, until Pause is pressed once more; Stop Tutorial then ends it with the menu open. Started again
// and holding the menu open, Ctrl+Q quits the program.
TEST_F(TutorialJourney, WhileTheTutorialHoldsAMenuOpenItsPanelAndQuitStillWork)
{
    const QString picturePath = workPath(QStringLiteral("Own.png"));
    writeTestPicture(picturePath, QSize(800, 450));
    storePreferences();
    start();
    const auto own = createShow(QStringLiteral("Own Show"));
    ASSERT_TRUE(own) << "no document window";
    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    ASSERT_TRUE(frameIn(screenRect()).isEmpty()) << "yellow on the screen before the tutorial";
    const auto menuItemFramed = [](const QRect &frame) { return frame.height() < 60 && frame.width() > 60; };
    // The panel's three buttons along its lower edge, Repeat, Pause and Stop Tutorial: where to click each.
    const auto panelButtons = [&]() -> std::vector<QPoint> {
        const auto shown = panel();
        if (!shown)
            return {};
        const QRect g = shown->geometry;
        std::vector<QPoint> centres;
        for (const auto &[from, to] :
             buttonRuns(desktop->screenshot(), QRect(g.left() + 12, g.bottom() - 30, g.width() - 24, 14)))
            centres.emplace_back((from + to) / 2, g.bottom() - 23);
        return centres;
    };

    ASSERT_TRUE(startChapter(1));
    ASSERT_FALSE(waitForFrame(screenRect(), menuItemFramed).isEmpty()) << "the menu item New is not framed";
    keep(QStringLiteral("file-new-framed"));

    // Pause: the menu closes and stays closed while the tutorial waits.
    std::vector<QPoint> buttons = panelButtons();
    ASSERT_EQ(buttons.size(), 3u) << "the panel's buttons are not found";
    desktop->click(buttons[1]);
    EXPECT_TRUE(waitUntil([&] { return frameIn(screenRect()).isEmpty(); }, 5s)) << "the menu stays framed";
    keep(QStringLiteral("paused"));
    const bool reopened = waitUntil([&] { return !frameIn(screenRect()).isEmpty(); }, 4s, 100ms);
    keep(QStringLiteral("paused-later"));
    EXPECT_FALSE(reopened) << "the paused tutorial opens its menu again";
    ASSERT_TRUE(panel()) << "the panel went with Pause";

    // Pause again: the tutorial goes on and asks through the menu once more.
    desktop->click(buttons[1]);
    EXPECT_FALSE(waitForFrame(screenRect(), menuItemFramed).isEmpty()) << "the tutorial does not go on after Pause";
    keep(QStringLiteral("going-on"));

    // Stop Tutorial, with the menu open: the panel, the menu and every frame go.
    buttons = panelButtons();
    ASSERT_EQ(buttons.size(), 3u) << "the panel's buttons are not found";
    desktop->click(buttons[2]);
    EXPECT_TRUE(waitUntil([&] { return !panel(); }, 10s)) << "Stop Tutorial does not end the tutorial";
    expectNothingOfTheTutorialLeft([](const TopLevel &shown) { return shown.geometry.width() >= 1200; }, {},
                                   "after Stop Tutorial with the menu open");
    keep(QStringLiteral("stopped"));

    // Once more, and Ctrl+Q while the menu is open: the program asks about the unsaved show and quits.
    ASSERT_TRUE(startChapter(1));
    ASSERT_FALSE(waitForFrame(screenRect(), menuItemFramed).isEmpty()) << "the menu item New is not framed again";
    desktop->key(QStringLiteral("ctrl+q"));
    const bool asked = bool(waitForPrompt(10s));
    keep(QStringLiteral("quitting"));
    EXPECT_TRUE(asked) << "Ctrl+Q does not quit while the tutorial holds its menu open";
    if (asked)
        answerDontSave();
    expectCleanExit();
}

} // namespace journey
