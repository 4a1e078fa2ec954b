#include "Journey.h"

#include <QFile>

using namespace journey;

// Edit > Preferences… opens the preferences window on its General tab, 620 wide with the tabs General,
// Authoring, Libraries and Playback; on Authoring a grid spacing of 30 is raised to the smallest, 60, which
// the field shows and the preferences keep; File > Quit then ends the program well.
TEST_F(Journey, PreferencesOpenOnGeneralAndKeepTheGridSpacingInRange)
{
    start();
    const auto window = createShow(QStringLiteral("Meadow"));
    ASSERT_TRUE(window) << "no document window after Create";
    pause(800ms);
    menuInDocument('e', -1); // Edit > Preferences…, the menu's last item
    const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 15s);
    ASSERT_TRUE(prefs) << "Preferences… opens no window";
    EXPECT_EQ(prefs->geometry.width(), 620);
    pause(1s);
    keep(QStringLiteral("general"));

    // The tab buttons are centred in the bar, one width each: Authoring is the second of the four.
    const QPoint origin = prefs->geometry.topLeft();
    desktop->click(origin + QPoint(273, 26));
    pause(1s);
    keep(QStringLiteral("authoring"));
    // The spacing field follows the grid type's picker in the first row.
    desktop->click(origin + QPoint(298, 96));
    pause(300ms);
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("30"));
    desktop->key(QStringLiteral("Tab"));
    pause(800ms);
    keep(QStringLiteral("spacing"));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
    QFile stored(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << "no preferences stored";
    EXPECT_TRUE(stored.readAll().contains("gridSpacing=60")) << "the spacing typed as 30 is not kept as 60";
}

namespace {

// How an area reads: the lightness most of its pixels have (its background's), and how many of its pixels
// are dark (text and marks on a light background) and light (the same on a dark one).
struct AreaLook {
    int background = 0;
    int dark = 0;
    int light = 0;
};

AreaLook lookOf(const QImage &screen, QRect area)
{
    area &= screen.rect();
    std::vector<int> levels;
    AreaLook look;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int level = QColor(screen.pixel(x, y)).lightness();
            levels.push_back(level);
            look.dark += level < 90;
            look.light += level > 200;
        }
    if (!levels.empty()) {
        std::nth_element(levels.begin(), levels.begin() + long(levels.size() / 2), levels.end());
        look.background = levels[levels.size() / 2];
    }
    return look;
}

::testing::AssertionResult readsLight(const QImage &screen, const QRect &area, int text)
{
    const AreaLook look = lookOf(screen, area);
    if (look.background < 150 || look.dark < text)
        return ::testing::AssertionFailure() << "its background's lightness is " << look.background << " and "
                                             << look.dark << " of its pixels are dark";
    return ::testing::AssertionSuccess();
}

} // namespace

// Edit > Preferences… > General, Appearance: Light, with a show open and its picture chosen on the stage:
// every area of the window turns light with dark text (the menu bar, the sidebar's list of libraries, the
// stage's Zoom and Rotation bar and the status bar among them). Started again, the start window is light
// too, the titles of its unselected segments dark on their light buttons.
TEST_F(Journey, TheLightAppearanceReachesEveryAreaAndTheStartWindow)
{
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Daylight"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QRect picture = pictureOnStage(editing, layout);
    ASSERT_GT(picture.width(), 200);
    desktop->click(QPoint(picture.left() + 60, picture.center().y())); // the picture, on the start stage
    pause(800ms);

    menuInDocument('e', -1); // Edit > Preferences…
    const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 15s);
    ASSERT_TRUE(prefs) << "Preferences… opens no window";
    pause(1s);
    desktop->click(prefs->geometry.topLeft() + QPoint(179, 103)); // the Appearance menu: Dark, Light, System
    pause(500ms);
    desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    pause(1s);
    keep(QStringLiteral("light-preferences"));
    desktop->click(QPoint(prefs->frame.right() - 10, prefs->frame.top() + 8)); // its close button
    ASSERT_TRUE(desktop->waitForWindowGone(prefs->id, 10s)) << "the preferences window does not close";
    pause(1s);
    const QImage light = keep(QStringLiteral("light"));

    const QPoint origin = window->geometry.topLeft();
    const int sidebar = origin.x() + layout.stagePane.width();
    const struct {
        const char *name;
        QRect area;
        int text;
    } areas[] = {
        {"the menu bar", QRect(origin, QSize(400, 18)), 60},
        {"the sidebar's list of libraries", QRect(sidebar + 8, origin.y() + 22, 150, 70), 40},
        {"the stage's Zoom and Rotation bar",
         QRect(origin.x() + layout.stagePane.width() / 2 - 150, layout.stagePane.bottom() - 48, 300, 40), 40},
        {"the status bar", layout.statusBar, 40},
        {"the toolbar", QRect(origin.x(), layout.playPause.y() - 24, 400, 48), 40},
    };
    for (const auto &area : areas)
        EXPECT_TRUE(readsLight(light, area.area, area.text)) << area.name << " is not light";
    // Around the stage the surround lies as a veil over the black of the show: a darker one on the dark
    // appearance, a lighter grey on the light one.
    const QRect surround(origin + QPoint(20, 120), QSize(20, 200));
    EXPECT_GT(lookOf(light, surround).background, lookOf(editing, surround).background + 20)
        << "the stage's surround keeps the dark appearance's veil";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
    program.reset();

    start();
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no start window after the restart";
    ASSERT_TRUE(waitForRest(chooser->frame, 1s, 20s));
    const QImage started = keep(QStringLiteral("start-window"));
    // The segments stand centred at the top of the panes right of the blue branding: the selected one blue,
    // the others light buttons whose titles must be dark.
    const QRect bar(chooser->geometry.left() + 270, chooser->geometry.top() + 8, chooser->geometry.width() - 280, 28);
    const QRect selected = pixels::regionOf(started, QColor(40, 140, 240), bar, 64);
    ASSERT_GT(selected.width(), 20) << "no selected segment";
    const QRect others(selected.right() + 4, bar.top(), bar.right() - selected.right() - 4, bar.height());
    EXPECT_TRUE(readsLight(started, others, 150)) << "the unselected segments' titles are not dark on light";
    EXPECT_TRUE(readsLight(started, QRect(chooser->geometry.left() + 300, chooser->geometry.top() + 60, 500, 100), 0))
        << "the start window's panes are not light";
    closeChooser(*chooser);
    expectCleanExit();
}
