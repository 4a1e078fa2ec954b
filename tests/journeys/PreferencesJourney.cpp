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
