#include "Journey.h"

using namespace journey;

namespace {

// Slideshow > Chapter > the item `downs` below its first one. The menu opens on its first item (Slideshow
// Settings…), Insert and Chapter follow; Return on Chapter opens the submenu on its first item.
void chapterMenu(Desktop &desktop, int downs)
{
    chooseFromMenu(desktop, 's', 2);
    pause(400ms);
    for (int step = 0; step < downs; ++step)
        desktop.key(QStringLiteral("Down"));
    pause(200ms);
    desktop.keepScreenshot(QStringLiteral("chapter-menu"));
    desktop.key(QStringLiteral("Return"));
    pause(800ms);
}

} // namespace

// A show of twelve slides looked at on the timeline, zoomed out with Ctrl and the wheel and with a chapter
// folded up: saved and opened again, its storyboard comes back as it was left.
TEST_F(Journey, TheStoryboardComesBackAsItWasLeft)
{
    const QString packagePath = workPath(QStringLiteral("Journal.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 12));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    QImage opened;
    const auto cells = waitForStoryboardCells(layout, 12, QStringLiteral("opened"), 30s, &opened);
    ASSERT_EQ(cells.size(), 12u) << "the storyboard does not show the twelve slides";
    // Each cell shows its slide's photo: its red upper and blue lower half, and the green corner at the top
    // left (the playhead's line runs through the first cell, so the corner tells the photo's way up).
    for (size_t index = 0; index < cells.size(); ++index) {
        const QRect red = pixels::regionOf(opened, pictureTop, cells[index]);
        const QRect blue = pixels::regionOf(opened, pictureBottom, cells[index]);
        const QRect green = pixels::regionOf(opened, pictureCorner, cells[index]);
        ASSERT_GT(red.width(), 20) << "no photo in cell " << index;
        ASSERT_GT(blue.width(), 20) << "no photo in cell " << index;
        ASSERT_GT(green.width(), 4) << "no photo in cell " << index;
        EXPECT_LT(green.bottom(), blue.top()) << "the photo in cell " << index << " stands upside down";
        EXPECT_LT(green.center().x(), blue.center().x()) << "the photo in cell " << index << " is mirrored";
    }

    // A chapter from the fourth slide on, folded up.
    desktop->click(cells[3].center());
    pause(700ms);
    EXPECT_TRUE(desktop->focus(*window));
    chapterMenu(*desktop, 0); // Add Chapter
    keep(QStringLiteral("chapter-added"));
    chapterMenu(*desktop, 2); // Collapse Chapter
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage collapsed = keep(QStringLiteral("collapsed"));
    // Where the last six tiles stood, the storyboard's background shows.
    const QRect lastTiles(cells[6].topLeft(), cells[11].bottomRight());
    EXPECT_GT(pixels::changedShare(opened, collapsed, lastTiles), 0.3) << "the chapter did not fold up";

    // The timeline, zoomed out by three steps of the wheel with Ctrl held.
    desktop->click(window->geometry.topLeft() + QPoint(120, 729));
    pause(1s);
    for (int step = 0; step < 3; ++step) {
        desktop->clickHolding(QStringLiteral("ctrl"), layout.storyboard.center(), 5);
        pause(300ms);
    }
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage left = keep(QStringLiteral("left"));
    EXPECT_GT(pixels::changedShare(collapsed, left, layout.storyboard), 0.05)
        << "neither the timeline nor the zoom shows";

    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    ASSERT_TRUE(program->waitForExit(60s));
    program.reset();

    start({packagePath});
    window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the saved package does not open";
    const DocumentLayout again(*window);
    ASSERT_GT(waitForPictureOnStage(again).width(), 200);
    // A storyboard that stands still may still be building ("Loading…" while a busy machine holds it up).
    waitUntil([&] { return pixels::changedShare(left, desktop->screenshot(), again.storyboard) < 0.03; }, 30s, 250ms);
    ASSERT_TRUE(waitForRest(again.storyboard, 1s, 30s));
    const QImage reopened = keep(QStringLiteral("reopened"));
    // The same tiles in the same places; the toolbar's mode buttons as they were.
    EXPECT_LT(pixels::changedShare(left, reopened, again.storyboard), 0.03)
        << "the storyboard does not come back as it was left";
    const QRect modeButtons(window->geometry.topLeft() + QPoint(0, 700), QSize(160, 45));
    EXPECT_LT(pixels::changedShare(left, reopened, modeButtons), 0.02) << "the view mode does not come back";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

// A show of twelve slides: to the timeline with Ctrl+Alt+2 and back with Ctrl+Alt+1, three times, the
// storyboard's tiles come back at the size and place they had, and no pass leaves an empty band where slides
// stand.
TEST_F(Journey, TheStoryboardKeepsItsOwnScaleAfterTheTimeline)
{
    const QString packagePath = workPath(QStringLiteral("Both Views.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 12));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    QImage opened;
    const auto shown = waitForStoryboardCells(layout, 12, QStringLiteral("views-opened"), 30s);
    ASSERT_EQ(shown.size(), 12u) << "the storyboard does not show the twelve slides";
    // The playhead on the tenth slide, which each view keeps in its place.
    desktop->click(shown[9].center());
    pause(700ms);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const auto cells = waitForStoryboardCells(layout, 12, QStringLiteral("views-tenth-chosen"), 10s, &opened);
    ASSERT_EQ(cells.size(), 12u);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        keyInDocument(QStringLiteral("ctrl+alt+2"));
        waitUntil([&] { return pixels::changedShare(opened, desktop->screenshot(), layout.storyboard) > 0.05; }, 10s);
        ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
        const QImage timeline = keep(QStringLiteral("timeline-%1").arg(round));
        EXPECT_GT(pixels::changedShare(opened, timeline, layout.storyboard), 0.05) << "the timeline does not show";
        EXPECT_GT(pixels::regionOf(timeline, pictureTop, layout.storyboard).width(), layout.storyboard.width() / 2)
            << "the timeline shows an empty band";

        keyInDocument(QStringLiteral("ctrl+alt+1"));
        const auto back = waitForStoryboardCells(layout, 12, QStringLiteral("storyboard-%1").arg(round), 10s);
        ASSERT_EQ(back.size(), cells.size()) << "the storyboard does not show the twelve slides again";
        for (size_t index = 0; index < cells.size(); ++index) {
            EXPECT_NEAR(back[index].width(), cells[index].width(), 2) << "tile " << index << " has another size";
            EXPECT_NEAR(back[index].left(), cells[index].left(), 2) << "tile " << index << " stands elsewhere";
        }
    }

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
