#include "Journey.h"
#include "PackageContents.h"

using namespace journey;

// A slide renamed by double-clicking the number above its cell and typing: the new name shows there and is
// in the saved package; Undo brings the number back, and the package saved again has no name.
TEST_F(Journey, ASlideIsRenamedByTypingOverItsLabelAndUndoTakesTheNameBack)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Harbour"), 3, picture);
    ASSERT_TRUE(window);
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));
    const DocumentLayout layout(*window);
    QImage opened;
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s, &opened);
    ASSERT_EQ(cells.size(), 3u) << "the storyboard does not show the three slides";

    // The second slide's number stands in the band along the storyboard's top, over its column.
    const QPoint label(cells[1].center().x(), layout.storyboard.top() + 9);
    const QRect labelArea(cells[1].left(), layout.storyboard.top() + 1, cells[1].width(), 17);
    const QRect cellArea(cells[1].left() + 4, layout.storyboard.top() + 30, cells[1].width() - 8, 60);
    // The slide selected first (a click on its label), so that the pictures before and after the edit differ
    // by the label alone.
    desktop->click(label);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage selected = keep(QStringLiteral("selected"));
    desktop->doubleClick(label);
    pause(800ms);
    keep(QStringLiteral("editing"));
    desktop->type(QStringLiteral("Harbour"));
    pause(300ms);
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage renamed = keep(QStringLiteral("renamed"));
    EXPECT_GT(pixels::changedShare(selected, renamed, labelArea), 0.02) << "the label does not show the new name";
    // The cells themselves stay as they were.
    EXPECT_LT(pixels::changedShare(selected, renamed, cellArea), 0.05);

    ASSERT_TRUE(save(packagePath));
    PackageContents saved = PackageContents::read(packagePath);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    ASSERT_EQ(saved.slides.size(), 3u);
    EXPECT_EQ(saved.slides[1].name, QStringLiteral("Harbour"));
    EXPECT_TRUE(saved.slides[0].name.isEmpty());

    keyInDocument(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(selected, undone, labelArea), 0.02) << "Undo does not bring the number back";

    ASSERT_TRUE(save(packagePath));
    saved = PackageContents::read(packagePath);
    ASSERT_EQ(saved.slides.size(), 3u);
    EXPECT_TRUE(saved.slides[1].name.isEmpty()) << "the undone name is still in the package";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
