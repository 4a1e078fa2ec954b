#include "Journey.h"

using namespace journey;

// The menus open by their Alt letters as on every desktop: Alt+H is Help (its last item, About Slidovia,
// shows the program's box), and Share has a letter of its own, A (its last item opens the Custom Movie
// assistant).
TEST_F(Journey, AltHOpensTheHelpMenuAndAltATheShareMenu)
{
    start();
    const auto window = createShow(QStringLiteral("Letters"));
    ASSERT_TRUE(window) << "no document window after Create";
    pause(800ms);

    menuInDocument('h', -1); // Help > About Slidovia
    const auto about = waitForTopLevel([](const TopLevel &top) { return top.title == u"About Slidovia"; }, 10s);
    EXPECT_TRUE(about) << "Alt+H does not open the Help menu (its last item is About Slidovia)";
    keep(QStringLiteral("about"));
    if (about) {
        desktop->focus(*about);
        desktop->key(QStringLiteral("Escape"));
        EXPECT_TRUE(desktop->waitForWindowGone(about->id, 10s));
    } else if (const auto other = waitForPrompt(2s)) {
        desktop->key(QStringLiteral("Escape"));
    }
    pause(500ms);

    menuInDocument('a', -1); // Share > Custom Movie…
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Custom Movie"), 20s);
    EXPECT_TRUE(sheet) << "Alt+A does not open the Share menu (its last item is Custom Movie…)";
    keep(QStringLiteral("share"));
    if (sheet) {
        desktop->focus(*sheet);
        desktop->key(QStringLiteral("Escape"));
        EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "Escape does not close the assistant";
    }

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}
