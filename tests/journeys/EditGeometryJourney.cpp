#include "Journey.h"

#include <cstdlib>

using namespace journey;

// Exact geometry typed into the "Edit Geometry" sheet, opened from the photo's context menu: a zoom of 50 %
// confirmed with OK shrinks the photo about its centre on the stage, Undo gives it its size back, and a position typed
// and then cancelled with Escape leaves the photo where it was.
TEST_F(Journey, EditGeometryByNumbers)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Geometry"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    const QPoint onPhoto(picture.left() + picture.width() / 8, picture.center().y());
    // The start keyframe's stage, the left half of the pane, and the photo's red half on it.
    const QRect startStage(layout.stagePane.topLeft(), QSize(layout.stagePane.width() / 2, layout.stagePane.height()));
    const auto redOnStart = [&](const QImage &screen) { return pixels::regionOf(screen, pictureTop, startStage); };
    const QRect before = redOnStart(keep(QStringLiteral("before")));
    // The same place, but for the few pixels that the selection's handles cover at its edges.
    const auto samePlace = [&before](const QRect &now) {
        return std::abs(now.left() - before.left()) <= 4 && std::abs(now.right() - before.right()) <= 4 &&
               std::abs(now.top() - before.top()) <= 4 && std::abs(now.bottom() - before.bottom()) <= 4;
    };
    ASSERT_GT(before.width(), 200);
    // The sheet opens from the layer's context menu: Edit Geometry… is the first item under the five
    // submenus (Animation, Zoom, Layer, Mask, File).
    const auto openSheet = [&]() -> std::optional<TopLevel> {
        desktop->click(onPhoto);
        pause(600ms);
        desktop->rightClick(onPhoto);
        pause(800ms);
        for (int down = 0; down < 6; ++down)
            desktop->key(QStringLiteral("Down"));
        pause(200ms);
        keep(QStringLiteral("context-menu"));
        desktop->key(QStringLiteral("Return"));
        return waitForPrompt(5s);
    };

    auto sheet = openSheet();
    ASSERT_TRUE(sheet) << "Edit Geometry opens no sheet";
    pause(600ms);
    EXPECT_TRUE(desktop->focus(*sheet)) << "the sheet does not take the keyboard";
    keep(QStringLiteral("sheet"));
    // The fields from the top: X, Y, Zoom; the focus starts in the first, and Tab selects the next one's text.
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Tab"));
    desktop->type(QStringLiteral("50"));
    pause(300ms);
    keep(QStringLiteral("zoom-typed"));
    // OK, the last button at the lower right of the sheet.
    desktop->click(sheet->geometry.bottomRight() - QPoint(11 + 36, 11 + 12));
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 5s)) << "OK does not close the sheet";
    pause(1200ms);
    const QImage shrunk = keep(QStringLiteral("zoom-applied"));
    // The photo filled the stage at its zoom of 240 %; at 50 % it is a small picture in the stage's middle.
    const QRect small = redOnStart(shrunk);
    EXPECT_GT(small.width(), 40) << "the photo is gone from the stage";
    EXPECT_LT(small.width() * 3, before.width()) << "the zoom typed is not applied";
    EXPECT_NEAR(small.center().x(), before.center().x(), 12) << "the photo does not keep its place";

    keyInDocument(QStringLiteral("ctrl+z"));
    pause(1200ms);
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_TRUE(samePlace(redOnStart(undone))) << "Undo does not restore the zoom";

    sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet does not open a second time";
    pause(600ms);
    EXPECT_TRUE(desktop->focus(*sheet)) << "the sheet does not take the keyboard";
    desktop->type(QStringLiteral("-3000"));
    pause(300ms);
    keep(QStringLiteral("x-typed"));
    desktop->key(QStringLiteral("Escape"));
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 5s)) << "Escape does not close the sheet";
    pause(1200ms);
    const QImage cancelled = keep(QStringLiteral("cancelled"));
    EXPECT_TRUE(samePlace(redOnStart(cancelled))) << "Escape moved the photo";

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}
