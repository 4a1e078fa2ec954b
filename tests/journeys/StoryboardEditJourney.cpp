#include "Journey.h"
#include "PackageContents.h"

using namespace journey;

// Two slides copied and pasted at the end, one of them deleted and brought back, another cut, with the clicks
// and keys a user knows: each change shows on the storyboard at once, and the saved package holds what the
// storyboard showed.
TEST_F(Journey, SlidesAreCopiedPastedDeletedAndCutOnTheStoryboard)
{
    const QString packagePath = workPath(QStringLiteral("Edits.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 30s));
    const auto tilesNow = [&](const QString &name, size_t expected) {
        return waitForStoryboardCells(layout, expected, name);
    };
    auto cells = tilesNow(QStringLiteral("opened"), 3);
    ASSERT_EQ(cells.size(), 3u) << "the storyboard does not show the three slides";

    // The second and third slides copied and pasted after the last one: five slides.
    desktop->click(cells[1].center());
    pause(500ms);
    EXPECT_TRUE(desktop->focus(*window));
    desktop->clickHolding(QStringLiteral("ctrl"), cells[2].center(), 1);
    pause(500ms);
    keyInDocument(QStringLiteral("ctrl+c"));
    pause(300ms);
    // A click beyond the last slide puts the playhead after it.
    desktop->click(QPoint(cells[2].right() + 150, cells[2].center().y()));
    pause(500ms);
    keyInDocument(QStringLiteral("ctrl+v"));
    cells = tilesNow(QStringLiteral("pasted"), 5);
    ASSERT_EQ(cells.size(), 5u) << "the two pasted slides do not show";

    // One of them deleted, and brought back by Undo.
    desktop->click(cells[4].center());
    pause(500ms);
    keyInDocument(QStringLiteral("Delete"));
    cells = tilesNow(QStringLiteral("deleted"), 4);
    EXPECT_EQ(cells.size(), 4u) << "Delete did not remove the selected slide";
    keyInDocument(QStringLiteral("ctrl+z"));
    cells = tilesNow(QStringLiteral("undone"), 5);
    ASSERT_EQ(cells.size(), 5u) << "Undo did not bring the slide back";

    // The first slide cut: four slides stay.
    desktop->click(cells[0].center());
    pause(500ms);
    keyInDocument(QStringLiteral("ctrl+x"));
    cells = tilesNow(QStringLiteral("cut"), 4);
    EXPECT_EQ(cells.size(), 4u) << "Cut did not remove the slide";

    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();

    const PackageContents saved = PackageContents::read(packagePath);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    ASSERT_EQ(saved.slides.size(), 4u);
    for (const auto &slide : saved.slides)
        EXPECT_EQ(slide.layers.size(), 1u) << "each slide keeps its photo";
}
