#include "Journey.h"

#include <QFile>

using namespace journey;

// Ctrl+, opens the preferences as desktop programs do. On Authoring the grid spacing's range stands under
// the field, and a spacing typed outside it is told what it became there, not changed silently. On General
// a mouse user switches the Debug menu on, which brings the Debug tab into the window's bar; a click on it
// shows the Debug pane.
TEST_F(Journey, PreferencesOpenByCtrlCommaSayTheSpacingRangeAndReachTheDebugPaneByMouse)
{
    start();
    const auto window = createShow(QStringLiteral("Grid"));
    ASSERT_TRUE(window) << "no document window after Create";
    pause(800ms);
    keyInDocument(QStringLiteral("ctrl+comma"));
    const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 15s);
    ASSERT_TRUE(prefs) << "Ctrl+, opens no preferences window";
    pause(1s);
    keep(QStringLiteral("general"));
    const QPoint origin = prefs->geometry.topLeft();

    // Authoring, the second of the four tabs; the spacing field follows the grid type's picker.
    desktop->click(origin + QPoint(273, 26));
    pause(1s);
    const QImage authoring = keep(QStringLiteral("authoring"));
    // Beneath the grid row, across the pane's content column: where the range stands.
    const QRect note(origin + QPoint(95, 112), QSize(430, 14));
    desktop->click(origin + QPoint(298, 96));
    pause(300ms);
    desktop->key(QStringLiteral("ctrl+a"));
    desktop->type(QStringLiteral("30"));
    desktop->key(QStringLiteral("Tab"));
    pause(800ms);
    const QImage clipped = keep(QStringLiteral("spacing-clipped"));
    EXPECT_GT(pixels::changedShare(authoring, clipped, note, 30), 0.02)
        << "a spacing typed outside the range is changed without a word";

    // General: the Debug switch, then the Debug tab it brings, the last of the bar.
    desktop->click(origin + QPoint(197, 26));
    pause(1s);
    const QImage general = keep(QStringLiteral("general-again"));
    const QRect tabBar(origin, QSize(prefs->geometry.width(), 52));
    // The switch (its title) is the last row of the pane; the Debug tab, once there, the fifth of the
    // centred tabs.
    const QPoint debugCheckBox(246, 329);
    const QPoint debugTab(461, 26);
    desktop->click(origin + debugCheckBox);
    pause(1s);
    const QImage switched = keep(QStringLiteral("debug-switched-on"));
    EXPECT_GT(pixels::changedShare(general, switched, tabBar), 0.01) << "the Debug tab does not come into the bar";
    desktop->click(origin + debugTab);
    pause(1s);
    const auto debugWindow = desktop->waitForWindowTitled(QStringLiteral("Settings"), 5s);
    ASSERT_TRUE(debugWindow);
    keep(QStringLiteral("debug-pane"));
    EXPECT_NE(debugWindow->geometry.height(), prefs->geometry.height()) << "the Debug tab shows no pane of its own";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
    QFile stored(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << "no preferences stored";
    const QByteArray settings = stored.readAll();
    EXPECT_TRUE(settings.contains("gridSpacing=60"));
    EXPECT_TRUE(settings.contains("showDebugMenu=true"));
}
